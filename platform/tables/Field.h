#pragma once
// A field of an open cursor. Reads give the current row's value (or the
// edit buffer's while editing); writes need the Edit or Insert state.
// Null reads: empty text, 0, false, invalid date, empty bytes.

#include "FieldDefs.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>

namespace tables {

class Table;

class Field {
public:
    Field(Table* table, int index, const FieldDef& def);

    const QString& name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int size() const { return m_def.size; }
    int decimals() const { return m_def.decimals; }
    int index() const { return m_index; } // 0-based position
    const FieldDef& def() const { return m_def; }
    bool isValid() const { return m_table != nullptr; }

    bool isNull() const;
    QVariant value() const; // null QVariant for null; amounts as qint64 hundredths
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    bool asBoolean() const;
    qint64 asAmount() const; // hundredths
    double asFloat() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    bool setValue(const QVariant& value); // null QVariant clears
    bool setString(const QString& value) { return setValue(value); }
    bool setInteger(qint64 value) { return setValue(QVariant::fromValue(value)); }
    bool setBoolean(bool value) { return setValue(value); }
    bool setAmount(qint64 hundredths) { return setValue(QVariant::fromValue(hundredths)); }
    bool setFloat(double value) { return setValue(value); }
    bool setDate(const QDate& value) { return setValue(value); }
    bool setTime(const QTime& value) { return setValue(value); }
    bool setDateTime(const QDateTime& value) { return setValue(value); }
    bool setBytes(const QByteArray& value) { return setValue(value); }
    bool clear() { return setValue(QVariant()); }

    // The text shown for the field: onGetText when set, else asString().
    QString displayText() const;
    std::function<QString(const Field&)> onGetText;
    // Runs after every successful write to the field.
    std::function<void(Field&)> onChange;

private:
    Table* m_table;
    int m_index;
    FieldDef m_def;
};

} // namespace tables
