#pragma once
// One stored value as the file holds it, and its conversions from and to the
// program's types according to a field definition.

#include "FieldDefs.h"

#include <QByteArray>
#include <QVariant>

struct sqlite3_stmt;
struct sqlite3_value;

namespace tables {

struct Value {
    enum Kind : unsigned char { Null, Int, Real, Text, Blob };
    Kind kind = Null;
    qint64 i = 0;
    double d = 0;
    QByteArray bytes; // UTF-8 for Text

    bool isNull() const { return kind == Null; }
    static Value integer(qint64 v);
    static Value real(double v);
    static Value text(const QString& s);
    static Value blob(const QByteArray& b);
    bool operator==(const Value& o) const;
};

Value columnValue(sqlite3_stmt* stmt, int column);
Value sqlValue(sqlite3_value* value);
int bindValue(sqlite3_stmt* stmt, int index, const Value& value);

// The stored form of a program value for the field: text cut to the
// field's width, amounts scaled by the decimals, dates as ISO text.
// A value that cannot be converted gives Null and sets *ok false.
Value toStorage(const FieldDef& field, const QVariant& value, bool* ok = nullptr);
// The program value of a stored one (amounts as hundredths, qint64).
QVariant fromStorage(const FieldDef& field, const Value& value);

// A value without a field to go by: Booleans as 0/1, numbers, texts, bytes.
Value plainValue(const QVariant& value);
// The program value of a stored one without a field to go by.
QVariant plainVariant(const Value& value);

// Cuts a text to a width in characters (0 = no limit).
QString cutToWidth(const QString& text, int width);

qint64 pow10(int n);

// Stored text forms of dates and times.
inline constexpr const char* kDateFormat = "yyyy-MM-dd";
inline constexpr const char* kTimeFormat = "HH:mm:ss.zzz";
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss.zzz";

} // namespace tables
