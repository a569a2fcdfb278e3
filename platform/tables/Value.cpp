/*
 * Converts a field's value between three forms: the QVariant that callers use, the Value union
 * (null, integer, real, UTF-8 text or blob, after SQLite's storage classes) and the parameters and
 * columns of SQLite statements. toStorage turns a QVariant into the stored form that a field type
 * needs, and fromStorage reads a stored Value back as that type's QVariant. plainValue and
 * plainVariant do the same without a field definition. bindValue moves Values into statements, and
 * columnValue and sqlValue read them out. Dates and times are stored as text in the kDateFormat,
 * kTimeFormat and kDateTimeFormat formats, and BCD amounts as scaled integers.
 */
#include "Value.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

#include <cmath>

namespace tables {

Value Value::integer(qint64 v)
{
    Value r;
    r.kind = Int;
    r.i = v;
    return r;
}

Value Value::real(double v)
{
    Value r;
    r.kind = Real;
    r.d = v;
    return r;
}

// Text is kept as UTF-8 in the same byte array as a blob, and kind tells them apart.
Value Value::text(const QString& s)
{
    Value r;
    r.kind = Text;
    r.bytes = s.toUtf8();
    return r;
}

Value Value::blob(const QByteArray& b)
{
    Value r;
    r.kind = Blob;
    r.bytes = b;
    return r;
}

// Equal values must have the same kind, so integer 1 and real 1.0 differ. Reals compare with ==,
// so a NaN never equals itself.
bool Value::operator==(const Value& o) const
{
    if (kind != o.kind)
        return false;
    switch (kind) {
    case Null:
        return true;
    case Int:
        return i == o.i;
    case Real:
        return d == o.d;
    default:
        return bytes == o.bytes;
    }
}

Value columnValue(sqlite3_stmt* stmt, int column)
{
    return sqlValue(sqlite3_column_value(stmt, column));
}

// The bytes are copied, so the Value stays valid after the statement steps or resets. A NULL or
// any other type gives a null Value.
Value sqlValue(sqlite3_value* v)
{
    Value r;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        r.kind = Value::Int;
        r.i = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        r.kind = Value::Real;
        r.d = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT: {
        r.kind = Value::Text;
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        r.bytes = QByteArray(p, sqlite3_value_bytes(v));
        break;
    }
    case SQLITE_BLOB: {
        r.kind = Value::Blob;
        const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
        r.bytes = QByteArray(p, sqlite3_value_bytes(v));
        break;
    }
    default:
        break;
    }
    return r;
}

// SQLITE_TRANSIENT makes SQLite take its own copy, so the Value may go away before the step. The
// SQLite result code is returned.
int bindValue(sqlite3_stmt* stmt, int index, const Value& value)
{
    switch (value.kind) {
    case Value::Int:
        return sqlite3_bind_int64(stmt, index, value.i);
    case Value::Real:
        return sqlite3_bind_double(stmt, index, value.d);
    case Value::Text:
        return sqlite3_bind_text(stmt, index, value.bytes.constData(), int(value.bytes.size()), SQLITE_TRANSIENT);
    case Value::Blob:
        return sqlite3_bind_blob(stmt, index, value.bytes.constData(), int(value.bytes.size()), SQLITE_TRANSIENT);
    default:
        return sqlite3_bind_null(stmt, index);
    }
}

// Converts without a field definition. Bools become 0 or 1, dates become text in kDateFormat, and
// any other valid type goes through toString.
Value plainValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Value::integer(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Value::integer(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value::real(value.toDouble());
    case QMetaType::QByteArray:
        return Value::blob(value.toByteArray());
    case QMetaType::QDate:
        return Value::text(value.toDate().toString(QLatin1String(kDateFormat)));
    default:
        return !value.isValid() || value.isNull() ? Value() : Value::text(value.toString());
    }
}

QVariant plainVariant(const Value& value)
{
    switch (value.kind) {
    case Value::Int:
        return value.i;
    case Value::Real:
        return value.d;
    case Value::Text:
        return QString::fromUtf8(value.bytes);
    case Value::Blob:
        return value.bytes;
    default:
        return {};
    }
}

// At most 18 multiplications, so 10^18 still fits in qint64. Zero or a negative n gives 1.
qint64 pow10(int n)
{
    qint64 r = 1;
    for (int k = 0; k < n && k < 18; ++k)
        r *= 10;
    return r;
}

// Width counts UTF-16 units, and a trailing high surrogate is dropped so a pair is never split.
// For example, "ab😀c" at width 3 gives "ab". A width of zero or less means no limit.
QString cutToWidth(const QString& text, int width)
{
    if (width <= 0 || text.size() <= width)
        return text;
    QString cut = text.left(width);
    if (cut.at(width - 1).isHighSurrogate())
        cut.chop(1);
    return cut;
}

namespace {

// Only an empty string or byte array counts as empty. The number 0 does not.
bool isEmptyText(const QVariant& v)
{
    return (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) && v.toString().isEmpty();
}

// Doubles are rounded to the nearest integer, halves away from zero, so 2.5 gives 3. Texts are
// trimmed and must parse whole.
Value toInteger(const QVariant& value, bool* ok)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Value::integer(value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return Value::integer(qint64(std::llround(value.toDouble())));
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool good = false;
        const qint64 v = value.toString().trimmed().toLongLong(&good);
        if (!good) {
            *ok = false;
            return {};
        }
        return Value::integer(v);
    }
    default:
        return Value::integer(value.toLongLong(ok));
    }
}

} // namespace

// ok may be null. A null or invalid input gives a null Value with ok true. Strings are cut to the
// field's size.
Value toStorage(const FieldDef& field, const QVariant& value, bool* ok)
{
    bool dummy = true;
    if (!ok)
        ok = &dummy;
    *ok = true;
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.type) {
    case FieldType::String:
        return Value::text(cutToWidth(value.toString(), field.size));
    case FieldType::Memo:
    case FieldType::FmtMemo:
        if (value.typeId() == QMetaType::QByteArray)
            return Value::text(QString::fromUtf8(value.toByteArray()));
        return Value::text(value.toString());
    case FieldType::Blob:
    case FieldType::Graphic:
        return Value::blob(value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray());
    case FieldType::Boolean:
        // Text is read ignoring case and surrounding spaces: TRUE or 1 and FALSE or 0. Empty text
        // gives null, and any other text fails.
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed().toUpper();
            if (s == QLatin1String("TRUE") || s == QLatin1String("1"))
                return Value::integer(1);
            if (s == QLatin1String("FALSE") || s == QLatin1String("0"))
                return Value::integer(0);
            if (s.isEmpty())
                return {};
            *ok = false;
            return {};
        }
        return Value::integer(value.toBool() ? 1 : 0);
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (isEmptyText(value))
            return {};
        return toInteger(value, ok);
    case FieldType::Float:
        if (isEmptyText(value))
            return {};
        return Value::real(value.toDouble(ok));
    case FieldType::BCD: {
        // Integers are hundredths; doubles and texts are amounts.
        const int dec = field.decimals;
        if (isEmptyText(value))
            return {};
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return Value::integer(qint64(std::llround(value.toDouble() * double(pow10(dec)))));
        if (value.typeId() == QMetaType::QString) {
            QString s = value.toString().trimmed();
            s.replace(QLatin1Char(','), QLatin1Char('.'));
            bool good = false;
            const double d = s.toDouble(&good);
            if (!good) {
                *ok = false;
                return {};
            }
            return Value::integer(qint64(std::llround(d * double(pow10(dec)))));
        }
        const qint64 hundredths = value.toLongLong(ok);
        if (dec >= 2)
            return Value::integer(hundredths * pow10(dec - 2));
        return Value::integer(hundredths / pow10(2 - dec));
    }
    case FieldType::Date: {
        // A QDateTime gives its date. A string is parsed with kDateFormat only when the plain
        // conversion yields no valid date.
        QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!d.isValid() && value.typeId() == QMetaType::QString)
            d = QDate::fromString(value.toString(), QLatin1String(kDateFormat));
        if (!d.isValid()) {
            *ok = false;
            return {};
        }
        return Value::text(d.toString(QLatin1String(kDateFormat)));
    }
    case FieldType::Time: {
        const QTime t = value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
        if (!t.isValid()) {
            *ok = false;
            return {};
        }
        return Value::text(t.toString(QLatin1String(kTimeFormat)));
    }
    case FieldType::DateTime: {
        QDateTime dt = value.toDateTime();
        // A QDate becomes the start of that day.
        if (!dt.isValid() && value.typeId() == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        if (!dt.isValid()) {
            *ok = false;
            return {};
        }
        return Value::text(dt.toString(QLatin1String(kDateTimeFormat)));
    }
    case FieldType::Unknown:
        break;
    }
    *ok = false;
    return {};
}

QVariant fromStorage(const FieldDef& field, const Value& value)
{
    if (value.isNull())
        return {};
    const QString text = value.kind == Value::Text ? QString::fromUtf8(value.bytes) : QString();
    // iv is derived from any kind: a real is truncated and a text is parsed, giving 0 when it is
    // not numeric.
    const qint64 iv = value.kind == Value::Int ? value.i : value.kind == Value::Real ? qint64(value.d) : text.toLongLong();
    switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        if (value.kind == Value::Int)
            return QString::number(value.i);
        if (value.kind == Value::Real)
            return QString::number(value.d);
        return QString::fromUtf8(value.bytes);
    case FieldType::Blob:
    case FieldType::Graphic:
        return value.bytes;
    case FieldType::Boolean:
        return iv != 0;
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return iv;
    case FieldType::Float:
        return value.kind == Value::Real ? value.d : double(iv);
    case FieldType::BCD: {
        const int dec = field.decimals;
        // The result is hundredths, the inverse of toStorage's integer branch: with decimals 4, a
        // stored 125000 gives 1250. A stored real is read as an amount, so 12.5 gives 1250.
        if (value.kind == Value::Real)
            return qint64(std::llround(value.d * 100.0));
        return dec >= 2 ? iv / pow10(dec - 2) : iv * pow10(2 - dec);
    }
    case FieldType::Date:
        // Only the first ten characters are parsed, so anything stored after them is ignored.
        return QDate::fromString(text.left(10), QLatin1String(kDateFormat));
    case FieldType::Time:
        return QTime::fromString(text, QLatin1String(kTimeFormat));
    case FieldType::DateTime:
        return QDateTime::fromString(text, QLatin1String(kDateTimeFormat));
    case FieldType::Unknown:
        break;
    }
    return {};
}

} // namespace tables
