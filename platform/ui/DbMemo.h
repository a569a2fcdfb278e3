#pragma once
// Data-aware memo without line breaks, bound to a text or memo field: the
// text wraps, Enter inserts nothing and pasted line breaks become blanks.
// Leaving it writes a changed text back and posts it.

#include "FieldBinding.h"

#include <QPlainTextEdit>

namespace ui {

class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);

    void setField(tables::Table* table, const QString& field);
    tables::Table* table() const { return m_binding.table(); }
    const QString& fieldName() const { return m_binding.fieldName(); }
    tables::Field* field() const { return m_binding.field(); }

    void refresh();
    bool commit();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    FieldBinding m_binding;
};

} // namespace ui
