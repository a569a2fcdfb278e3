#pragma once
// The catalogue kept beside the rows of every table: its field definitions,
// its named indexes and a few numbers (next auto-increment value, version).
// A database (file or MEMORY) holds "_fields", "_indexes" and "_info",
// keyed by the rows table's name.

#include "FieldDefs.h"
#include "Value.h"

#include <QSet>

struct sqlite3;

namespace tables {

class Store;

// "schema" is the SQL schema of the database ("main" or an attached name).
bool createCatalogue(sqlite3* db, const QString& schema, QString* error);
bool hasCatalogue(sqlite3* db, const QString& schema);
bool readDefinition(sqlite3* db, const QString& schema, const QString& rows, TableDef* def, QString* error);
bool writeDefinition(sqlite3* db, const QString& schema, const QString& rows, const TableDef& def, QString* error);
bool deleteDefinition(sqlite3* db, const QString& schema, const QString& rows, QString* error);

// The rows table (without catalogue) and its SQLite indexes.
QString createRowsSql(const QString& schema, const QString& rows, const TableDef& def);
bool createIndexes(sqlite3* db, const QString& schema, const QString& rows, const TableDef& def, QString* error);
QString sqliteIndexName(const QString& rows, const IndexDef& index);
// ORDER BY terms of an index (without "ORDER BY"), the rowid last.
QString orderTerms(const IndexDef* index);
QString sqlType(FieldType type);

// Numbers of the table kept in "_info" (0 when absent).
qint64 readInfo(sqlite3* db, const QString& schema, const QString& rows, const QString& key);
bool writeInfo(sqlite3* db, const QString& schema, const QString& rows, const QString& key, qint64 value,
               QString* error);
// The same on the store's own tables through statements it keeps prepared,
// so that a run of appends costs its rows and not a parse per row.
qint64 readInfo(Store& store, const QString& rows, const QString& key);
bool writeInfo(Store& store, const QString& rows, const QString& key, qint64 value, QString* error);

// A column of a rows table as the file declares it.
struct DeclaredColumn {
    QString name;
    QString type; // the declared type, as written
};
// The rows table's columns in the file's order.
bool declaredColumns(sqlite3* db, const QString& schema, const QString& rows, QList<DeclaredColumn>* columns,
                     QString* error);
// The names of the rows table's columns, upper case.
bool tableColumns(sqlite3* db, const QString& schema, const QString& rows, QSet<QString>* columns, QString* error);
// The columns of the rows table match the catalogue's fields.
bool checkColumns(sqlite3* db, const QString& schema, const QString& rows, const TableDef& def, QString* error);

inline const QString kInfoAutoInc = QStringLiteral("autoinc");
inline const QString kInfoMajor = QStringLiteral("major");
inline const QString kInfoMinor = QStringLiteral("minor");

} // namespace tables
