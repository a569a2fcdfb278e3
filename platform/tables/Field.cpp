/*
 * Gives typed access to one column of a Table's current row. Each getter reads the stored Value
 * through the table and converts it from its storage kind. setValue converts with toStorage and
 * writes back through the table, which owns the row values. The optional onChange callback runs
 * after a successful set, and onGetText replaces asString in displayText.
 */
#include "Field.h"

#include "Table.h"
#include "Value.h"

#include <QLocale>

namespace tables {

Field::Field(Table* table, int index, const FieldDef& def)
    : m_table(table)
    , m_index(index)
    , m_def(def)
{
}

bool Field::isNull() const
{
    return m_table->valueAt(m_index).isNull();
}

QVariant Field::value() const
{
    return fromStorage(m_def, m_table->valueAt(m_index));
}

QString Field::asString() const
{
    const Value& v = m_table->valueAt(m_index);
    if (v.isNull())
        return {};
    switch (m_def.type) {
    case FieldType::Boolean:
        return v.i ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::BCD: {
        // asAmount is in hundredths and the sign is handled apart, so -5 gives -0.05 and 12345
        // gives 123,45 under a comma locale.
        const qint64 h = asAmount();
        const qint64 a = h < 0 ? -h : h;
        return QStringLiteral("%1%2%3%4")
            .arg(h < 0 ? QStringLiteral("-") : QString())
            .arg(a / 100)
            .arg(QLocale().decimalPoint())
            .arg(a % 100, 2, 10, QLatin1Char('0'));
    }
    case FieldType::Float:
        return QString::number(asFloat());
    case FieldType::Date:
        return asDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Time:
        return asTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime:
        return asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        break;
    }
    if (v.kind == Value::Int)
        return QString::number(v.i);
    if (v.kind == Value::Real)
        return QString::number(v.d);
    return QString::fromUtf8(v.bytes);
}

int Field::asInteger() const
{
    return int(asLargeInt());
}

qint64 Field::asLargeInt() const
{
    const Value& v = m_table->valueAt(m_index);
    switch (v.kind) {
    case Value::Int:
        // BCD is stored as an integer scaled by 10^decimals, and the division truncates: 12345
        // with 2 decimals gives 123.
        return m_def.type == FieldType::BCD ? v.i / pow10(m_def.decimals) : v.i;
    case Value::Real:
        return qint64(v.d);
    case Value::Text:
        // Text is parsed as a whole number, and any text that does not parse gives 0.
        return QString::fromUtf8(v.bytes).trimmed().toLongLong();
    default:
        return 0;
    }
}

bool Field::asBoolean() const
{
    const Value& v = m_table->valueAt(m_index);
    switch (v.kind) {
    case Value::Int:
        return v.i != 0;
    case Value::Real:
        return v.d != 0;
    case Value::Text: {
        const QByteArray b = v.bytes.trimmed().toUpper();
        return b == "TRUE" || b == "1";
    }
    default:
        return false;
    }
}

qint64 Field::asAmount() const
{
    const Value& v = m_table->valueAt(m_index);
    if (v.isNull())
        return 0;
    if (m_def.type == FieldType::BCD)
        return fromStorage(m_def, v).toLongLong();
    // Amounts are in hundredths: a Real 1.234 rounds to 123, and an Int 5 gives 500.
    if (v.kind == Value::Real)
        return qint64(std::llround(v.d * 100.0));
    if (v.kind == Value::Int)
        return v.i * 100;
    // Text is parsed as a 2-decimal BCD, and invalid text gives 0.
    FieldDef amount = makeField(m_def.name, FieldType::BCD, 2);
    bool ok = true;
    const Value parsed = toStorage(amount, QString::fromUtf8(v.bytes), &ok);
    return ok ? parsed.i : 0;
}

double Field::asFloat() const
{
    const Value& v = m_table->valueAt(m_index);
    switch (v.kind) {
    case Value::Int:
        return m_def.type == FieldType::BCD ? double(v.i) / double(pow10(m_def.decimals)) : double(v.i);
    case Value::Real:
        return v.d;
    case Value::Text:
        return QString::fromUtf8(v.bytes).toDouble();
    default:
        return 0;
    }
}

QDate Field::asDate() const
{
    const QVariant v = value();
    // A DateTime value yields its date part; asDateTime below turns a plain date into the start of
    // that day.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

QByteArray Field::asBytes() const
{
    const Value& v = m_table->valueAt(m_index);
    if (v.kind == Value::Text || v.kind == Value::Blob)
        return v.bytes;
    return asString().toUtf8();
}

bool Field::setValue(const QVariant& value)
{
    // A negative index means the field is not in the table. The message is recorded on the table,
    // not returned.
    if (m_index < 0) {
        m_table->setError(QStringLiteral("Campo non trovato nella tabella %1").arg(m_table->tableName()));
        return false;
    }
    bool ok = true;
    const Value stored = toStorage(m_def, value, &ok);
    if (!ok) {
        m_table->setError(QStringLiteral("Valore non valido per il campo %1: %2").arg(m_def.name, value.toString()));
        return false;
    }
    if (!m_table->setValueAt(m_index, stored))
        return false;
    // onChange runs only after the table has accepted the value.
    if (onChange)
        onChange(*this);
    return true;
}

QString Field::displayText() const
{
    return onGetText ? onGetText(*this) : asString();
}

} // namespace tables
