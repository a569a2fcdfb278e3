/*
 * Implements the line editor that is bound through FieldBinding to a field. refresh shows the
 * field's edit text while the editor has focus and is editable, and its display text otherwise.
 * commit parses the typed text and writes it through the binding. Focus changes, Enter and Escape
 * drive these two methods.
 */
#include "DbEdit.h"

#include "AmountText.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace ui {

DbEdit::DbEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_upperCase && text != text.toUpper()) {
            // Keeps the cursor where it was, because setText would move it to the end.
            const int pos = cursorPosition();
            setText(text.toUpper());
            setCursorPosition(pos);
        }
    });
}

void DbEdit::setField(tables::Table* table, const QString& field)
{
    // Forces configure to run again for the newly bound field; the binding calls refresh whenever
    // the field's value changes.
    m_configured = false;
    m_binding.bind(table, field, [this] { refresh(); });
    refresh();
}

bool DbEdit::isDecimalField() const
{
    const tables::Field* f = field();
    return f && (f->type() == tables::FieldType::BCD || f->type() == tables::FieldType::Float);
}

void DbEdit::configure()
{
    const tables::Field* f = field();
    m_configured = f != nullptr;
    if (!f)
        return;
    // Deletes the previous validator, which is a child of this editor, before a new one is chosen
    // for the field's type.
    delete validator();
    setProperty("decimalField", isDecimalField());
    switch (f->type()) {
    case tables::FieldType::Smallint:
    case tables::FieldType::Integer:
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?\\d{0,10}")), this));
        break;
    case tables::FieldType::String:
        // A size of 0 or less falls back to 32767 characters.
        setMaxLength(f->size() > 0 ? f->size() : 32767);
        break;
    default:
        break;
    }
}

void DbEdit::refresh()
{
    const tables::Field* f = field();
    if (f && !m_configured)
        configure();
    // The new text has no comma standing for a typed ".", so the marker is cleared.
    setProperty(kCommaFromDotProperty, false);
    if (!f) {
        m_configured = false;
        setText(QString());
    } else {
        setText(hasFocus() && !isReadOnly() ? fieldEditText(*f) : f->displayText());
    }
    // Records the text just shown, so hasPendingEdit can tell whether the user has typed since.
    m_shown = text();
}

bool DbEdit::commit()
{
    tables::Field* f = field();
    // A commit started while another is running returns true at once, as does a missing or
    // read-only field.
    if (!f || isReadOnly() || m_committing)
        return true;
    // An unchanged text is not written, so merely leaving the editor never posts.
    if (text() == fieldEditText(*f))
        return true;
    m_committing = true;
    QVariant value;
    QString message;
    // For an amount, a comma that came from a typed "." is given back as "." so the parser can
    // judge it.
    const QString typed = f->type() == tables::FieldType::BCD ? typedAmountText(this) : text();
    bool ok = parseFieldText(*f, typed, &value, &message) == FieldParse::Ok;
    if (!ok)
        showFieldError(message);
    else
        ok = m_binding.write(value);
    m_committing = false;
    // Runs in every case, showing either the stored value or, after a refusal, the previous value
    // again.
    refresh();
    return ok;
}

void DbEdit::focusInEvent(QFocusEvent* event)
{
    refresh();
    QLineEdit::focusInEvent(event);
}

void DbEdit::focusOutEvent(QFocusEvent* event)
{
    // Runs after the base handler, so hasFocus is false and refresh shows the display text.
    QLineEdit::focusOutEvent(event);
    commit();
    refresh();
}

void DbEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        refresh();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace ui
