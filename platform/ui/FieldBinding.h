#pragma once
// The link of a data-aware control to one field of a table cursor: it
// follows the cursor's changes and writes the control's value back
// (edit, set, post), showing the engine's refusal in an error box.

#include "tables/Table.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace ui {

class FieldBinding {
public:
    FieldBinding() = default;
    ~FieldBinding() { unbind(); }
    FieldBinding(const FieldBinding&) = delete;
    FieldBinding& operator=(const FieldBinding&) = delete;

    // changed runs whenever the cursor moves or its current row changes,
    // except while this binding itself writes.
    void bind(tables::Table* table, const QString& field, std::function<void()> changed);
    void unbind();

    tables::Table* table() const { return m_table; }
    const QString& fieldName() const { return m_field; }
    // The field of the open cursor, or null.
    tables::Field* field() const;
    bool writing() const { return m_writing; }

    // Puts the row in edit state when it is browsed, sets the field and
    // posts. On failure the row's edit is cancelled, the reason shown, and
    // false returned.
    bool write(const QVariant& value);

private:
    tables::Table* m_table = nullptr;
    QString m_field;
    int m_observer = 0;
    bool m_writing = false;
};

// Edit state when the row is browsed, set, post; on failure the row's edit
// is cancelled, the reason shown and false returned. The field's change
// handler may post the row itself.
bool writeFieldValue(tables::Table& table, const QString& field, const QVariant& value);

// The error box of the data-aware controls.
void showFieldError(const QString& text);

// The text a field is edited in: amounts without thousands separators,
// dates as dd/MM/yyyy, texts as they are; empty for null.
QString fieldEditText(const tables::Field& field);

enum class FieldParse { Ok, Invalid, TooLarge };
// The value an edit text stands for (null for an empty text); with the
// reason in *message when it cannot be written.
FieldParse parseFieldText(const tables::Field& field, const QString& text, QVariant* value, QString* message);

} // namespace ui
