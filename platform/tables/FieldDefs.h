#pragma once
// Field, index and table definitions of the table engine, and the names of
// the field types as the program spells them ("ftString" ... "ftGraphic").

#include <QList>
#include <QString>
#include <QStringList>

namespace tables {

enum class FieldType {
    Unknown,
    String,   // text of a fixed maximum width
    Boolean,
    Smallint, // 16-bit integer
    Integer,  // 32-bit integer
    Float,
    BCD,      // fixed-point amount; size = number of decimals
    AutoInc,  // assigned by the engine on the first post
    Date,
    Time,
    DateTime,
    Blob,
    Memo,     // plain long text
    FmtMemo,  // long text holding RTF
    Graphic,  // picture bytes
};

QString fieldTypeName(FieldType type);
FieldType fieldTypeFromName(const QString& name); // Unknown for any other text

// How a value of the type is kept in the file.
enum class Storage { Text, Integer, Real, Blob };
Storage storageOf(FieldType type);
bool isTextType(FieldType type);    // String, Memo, FmtMemo
bool isIntegerType(FieldType type); // Smallint, Integer, AutoInc

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;     // width of a String; decimals of a BCD
    int decimals = 0; // BCD only
};

// A field as the program defines it; a BCD takes its size as its decimals
// (2 when none is given).
FieldDef makeField(const QString& name, FieldType type, int size = 0);

enum IndexOption {
    IndexPrimary = 1,
    IndexUnique = 2,
    IndexDescending = 4,
    IndexCaseInsensitive = 8,
};

struct IndexDef {
    QString name;       // empty for the primary index
    QStringList fields; // in key order
    int options = 0;
    bool isPrimary() const { return options & IndexPrimary; }
};

// Index from a field list written as "PADRE;ORDINE;IDUNICO".
IndexDef makeIndex(const QString& name, const QString& fields, int options);

struct TableDef {
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    int fieldIndex(const QString& name) const; // -1 when absent; ignores case
    const FieldDef* field(const QString& name) const;
    const IndexDef* index(const QString& name) const; // empty name = primary
    const IndexDef* primaryIndex() const;
    bool hasAutoInc() const;
    // Checks names, types and index fields; false with a message otherwise.
    bool validate(QString* error) const;
};

// Identifier in SQL double quotes.
QString quoted(const QString& identifier);
// A table, field or index name the engine accepts: printable, no quotes,
// not empty, at most 128 characters.
bool validName(const QString& name);

} // namespace tables
