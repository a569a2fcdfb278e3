#include "FieldBinding.h"

#include "AmountText.h"
#include "DateCompletion.h"
#include "Dialogs.h"
#include "TestiComponenti.h"

#include <QDate>
#include <QLocale>

#include <limits>

namespace ui {

void FieldBinding::bind(tables::Table* table, const QString& field, std::function<void()> changed)
{
    unbind();
    m_table = table;
    m_field = field;
    if (m_table)
        m_observer = m_table->addObserver([this, changed = std::move(changed)](tables::Table&, tables::Table::Change) {
            if (!m_writing && changed)
                changed();
        });
}

void FieldBinding::unbind()
{
    if (m_table && m_observer)
        m_table->removeObserver(m_observer);
    m_observer = 0;
    m_table = nullptr;
}

tables::Field* FieldBinding::field() const
{
    return m_table && m_table->isOpen() ? m_table->findField(m_field) : nullptr;
}

bool FieldBinding::write(const QVariant& value)
{
    if (!field())
        return false;
    m_writing = true;
    const bool ok = writeFieldValue(*m_table, m_field, value);
    m_writing = false;
    return ok;
}

bool writeFieldValue(tables::Table& table, const QString& name, const QVariant& value)
{
    tables::Field* f = table.isOpen() ? table.findField(name) : nullptr;
    if (!f)
        return false;
    const auto editing = [&table] {
        return table.state() == tables::DataSetState::Edit || table.state() == tables::DataSetState::Insert;
    };
    bool ok = editing() || table.edit();
    ok = ok && f->setValue(value);
    QString error;
    if (ok && editing())
        ok = table.post(&error);
    if (!ok) {
        if (error.isEmpty())
            error = table.lastError();
        table.cancel();
        showFieldError(error);
    }
    return ok;
}

void showFieldError(const QString& text)
{
    MessageRequest r;
    r.caption = QStringLiteral("Errore");
    r.text = text;
    r.icon = Icon::Error;
    r.buttons = {Button::Ok};
    dialogs().message(r);
}

QString fieldEditText(const tables::Field& field)
{
    if (field.isNull())
        return {};
    switch (field.type()) {
    case tables::FieldType::BCD:
        return amountEditText(field.asAmount());
    case tables::FieldType::Float:
        return QLocale().toString(field.asFloat(), 'g', 15);
    default:
        return field.asString();
    }
}

FieldParse parseFieldText(const tables::Field& field, const QString& text, QVariant* value, QString* message)
{
    *value = QVariant();
    const QString t = text.trimmed();
    if (t.isEmpty() && !tables::isTextType(field.type()))
        return FieldParse::Ok;
    switch (field.type()) {
    case tables::FieldType::BCD: {
        qint64 hundredths = 0;
        switch (parseAmountEditText(t, &hundredths)) {
        case AmountParse::Ok:
            *value = QVariant::fromValue(hundredths);
            return FieldParse::Ok;
        case AmountParse::TooLarge:
            *message = QStringLiteral("Importo troppo grande per il campo %1: il valore massimo consentito è "
                                      "9.999.999.999.999.999,99.")
                           .arg(field.name());
            return FieldParse::TooLarge;
        default:
            *message = QStringLiteral("Importo non valido");
            return FieldParse::Invalid;
        }
    }
    case tables::FieldType::Smallint:
    case tables::FieldType::Integer:
    case tables::FieldType::AutoInc: {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        const qint64 limit = field.type() == tables::FieldType::Smallint ? 32767 : std::numeric_limits<qint32>::max();
        if (!ok) {
            *message = QStringLiteral("%1 non è un numero intero valido.").arg(t);
            return FieldParse::Invalid;
        }
        if (n > limit || n < -limit - 1) {
            *message = QStringLiteral("Numero troppo grande per il campo %1.").arg(field.name());
            return FieldParse::TooLarge;
        }
        *value = QVariant::fromValue(n);
        return FieldParse::Ok;
    }
    case tables::FieldType::Float: {
        bool ok = false;
        double d = QLocale().toDouble(t, &ok);
        if (!ok)
            d = QString(t).replace(u',', u'.').toDouble(&ok);
        if (!ok) {
            *message = QStringLiteral("%1 non è un numero valido.").arg(t);
            return FieldParse::Invalid;
        }
        *value = d;
        return FieldParse::Ok;
    }
    case tables::FieldType::Date: {
        QDate date;
        const DateCompletion completed = dateCompleter() ? dateCompleter()(t, date) : DateCompletion::NotHandled;
        if (completed == DateCompletion::NotHandled) {
            date = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
            if (!date.isValid())
                date = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
        }
        if (completed == DateCompletion::Rejected || !date.isValid()) {
            *message = testoComponente(QStringLiteral("Invalid Date"));
            return FieldParse::Invalid;
        }
        *value = date;
        return FieldParse::Ok;
    }
    case tables::FieldType::Boolean:
        *value = t == QLatin1String("1") || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        return FieldParse::Ok;
    default:
        *value = text;
        return FieldParse::Ok;
    }
}

} // namespace ui
