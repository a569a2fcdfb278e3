#include "DbMemo.h"

#include <QKeyEvent>
#include <QMimeData>

namespace ui {

namespace {

QString withoutLineBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    text.replace(QChar::ParagraphSeparator, u' ');
    text.replace(QChar::LineSeparator, u' ');
    return text;
}

} // namespace

DbMemo::DbMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void DbMemo::setField(tables::Table* table, const QString& field)
{
    m_binding.bind(table, field, [this] { refresh(); });
    refresh();
}

void DbMemo::refresh()
{
    const tables::Field* f = field();
    const QString text = f ? withoutLineBreaks(f->asString()) : QString();
    if (toPlainText() != text)
        setPlainText(text);
}

bool DbMemo::commit()
{
    tables::Field* f = field();
    if (!f || isReadOnly())
        return true;
    const QString text = toPlainText();
    if (text == withoutLineBreaks(f->asString()))
        return true;
    const bool ok = m_binding.write(text);
    refresh();
    return ok;
}

void DbMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    commit();
}

void DbMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    if (event->key() == Qt::Key_Escape) {
        refresh();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        insertPlainText(withoutLineBreaks(source->text()));
}

} // namespace ui
