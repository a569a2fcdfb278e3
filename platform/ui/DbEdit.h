#pragma once
// Data-aware one-line editor bound to a field of a table cursor. Out of
// focus it shows the field's display text (the field's onGetText), in focus
// its edit text; leaving it or pressing Enter writes a changed value back
// and posts it. A text that is not a value of the field (an amount with a
// second decimal separator or three decimals, a letter in a number) is
// refused with a message and the previous value comes back.

#include "FieldBinding.h"

#include <QLineEdit>

namespace ui {

class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbEdit(QWidget* parent = nullptr);

    void setField(tables::Table* table, const QString& field);
    tables::Table* table() const { return m_binding.table(); }
    const QString& fieldName() const { return m_binding.fieldName(); }
    tables::Field* field() const { return m_binding.field(); }
    // BCD or floating point: "." typed here becomes the decimal separator.
    bool isDecimalField() const;
    void setUpperCase(bool on) { m_upperCase = on; }

    // Shows the field's value again, dropping what was typed.
    void refresh();
    // Writes the text when it differs from the field's edit text; false
    // when the value was refused (the field's value is shown again).
    bool commit();
    // The user typed since the field's value was last shown.
    bool hasPendingEdit() const { return text() != m_shown; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void configure();

    FieldBinding m_binding;
    bool m_upperCase = false;
    bool m_committing = false;
    bool m_configured = false; // validator and width set for the open field
    QString m_shown;           // the text refresh() put in
};

} // namespace ui
