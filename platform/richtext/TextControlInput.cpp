// Keyboard, mouse and focus of the text control.
#include "TextControl.h"

#include "TextGeometry.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextTable>

namespace richtext {

namespace {

struct MoveKey {
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation op;
    QTextCursor::MoveMode mode;
};

constexpr QTextCursor::MoveMode kMove = QTextCursor::MoveAnchor;
constexpr QTextCursor::MoveMode kSelect = QTextCursor::KeepAnchor;

const MoveKey kMoveKeys[] = {
    {QKeySequence::MoveToNextChar, QTextCursor::NextCharacter, kMove},
    {QKeySequence::MoveToPreviousChar, QTextCursor::PreviousCharacter, kMove},
    {QKeySequence::MoveToNextWord, QTextCursor::NextWord, kMove},
    {QKeySequence::MoveToPreviousWord, QTextCursor::PreviousWord, kMove},
    {QKeySequence::MoveToNextLine, QTextCursor::Down, kMove},
    {QKeySequence::MoveToPreviousLine, QTextCursor::Up, kMove},
    {QKeySequence::MoveToStartOfLine, QTextCursor::StartOfLine, kMove},
    {QKeySequence::MoveToEndOfLine, QTextCursor::EndOfLine, kMove},
    {QKeySequence::MoveToStartOfBlock, QTextCursor::StartOfBlock, kMove},
    {QKeySequence::MoveToEndOfBlock, QTextCursor::EndOfBlock, kMove},
    {QKeySequence::MoveToStartOfDocument, QTextCursor::Start, kMove},
    {QKeySequence::MoveToEndOfDocument, QTextCursor::End, kMove},
    {QKeySequence::SelectNextChar, QTextCursor::NextCharacter, kSelect},
    {QKeySequence::SelectPreviousChar, QTextCursor::PreviousCharacter, kSelect},
    {QKeySequence::SelectNextWord, QTextCursor::NextWord, kSelect},
    {QKeySequence::SelectPreviousWord, QTextCursor::PreviousWord, kSelect},
    {QKeySequence::SelectNextLine, QTextCursor::Down, kSelect},
    {QKeySequence::SelectPreviousLine, QTextCursor::Up, kSelect},
    {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, kSelect},
    {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, kSelect},
    {QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock, kSelect},
    {QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock, kSelect},
    {QKeySequence::SelectStartOfDocument, QTextCursor::Start, kSelect},
    {QKeySequence::SelectEndOfDocument, QTextCursor::End, kSelect},
};

bool printable(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text)
        if (ch.category() == QChar::Other_Control || ch == QChar(0x7f))
            return false;
    return true;
}

} // namespace

// --- editing

void TTXTextControl::afterEdit()
{
    respaceTables();
    updateScrollBars();
    ensureCaretVisible();
    startBlink();
    viewport()->update();
    notifyCaret();
}

bool TTXTextControl::typeText(const QString& text)
{
    if (readOnly() || text.isEmpty())
        return false;
    QTextCursor& c = m_model.cursor();
    if (m_overwrite && !c.hasSelection() && !c.atBlockEnd())
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, int(text.size()));
    m_model.setSelText(text);
    afterEdit();
    return true;
}

bool TTXTextControl::undo()
{
    if (readOnly() || !m_model.canUndo())
        return false;
    m_model.undo();
    afterEdit();
    return true;
}

bool TTXTextControl::redo()
{
    if (readOnly() || !m_model.canRedo())
        return false;
    m_model.redo();
    afterEdit();
    return true;
}

bool TTXTextControl::clip(int operation)
{
    if (readOnly() && operation != 2)
        return false;
    // One change, which the table spacing after it can join.
    QTextCursor& c = m_model.cursor();
    c.beginEditBlock();
    const bool done = m_model.clip(operation);
    c.endEditBlock();
    afterEdit();
    return done;
}

void TTXTextControl::selectAll()
{
    m_model.cursor().select(QTextCursor::Document);
    afterEdit();
}

void TTXTextControl::moveByPage(bool down, bool select)
{
    QTextCursor& c = m_model.cursor();
    const QTextCursor::MoveMode mode = select ? kSelect : kMove;
    const QTextCursor::MoveOperation edge = down ? QTextCursor::End : QTextCursor::Start;
    if (m_model.editingFooter()) {
        c.movePosition(edge, mode);
        return;
    }
    const QRectF caret = caretRect(c.position());
    const QPointF view = bodyToView(caret.center());
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + (down ? bar->pageStep() : -bar->pageStep()));
    if (bar->value() == before) {
        c.movePosition(edge, mode);
        return;
    }
    // The caret keeps its place in the window while the text moves by a screen.
    const Hit hit = hitAt(view);
    if (hit.footer)
        c.movePosition(edge, mode);
    else
        c.setPosition(positionAt(hit), mode);
}

bool TTXTextControl::handleMoveKey(QKeyEvent* event)
{
    QTextCursor& c = m_model.cursor();
    for (const MoveKey& m : kMoveKeys)
        if (event->matches(m.key)) {
            m_model.current()->documentLayout()->documentSize(); // up and down need the laid-out lines
            c.movePosition(m.op, m.mode);
            return true;
        }
    if (event->matches(QKeySequence::MoveToNextPage) || event->matches(QKeySequence::SelectNextPage)) {
        moveByPage(true, event->matches(QKeySequence::SelectNextPage));
        return true;
    }
    if (event->matches(QKeySequence::MoveToPreviousPage) || event->matches(QKeySequence::SelectPreviousPage)) {
        moveByPage(false, event->matches(QKeySequence::SelectPreviousPage));
        return true;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        c.select(QTextCursor::Document);
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        m_model.clip(2);
        return true;
    }
    return false;
}

bool TTXTextControl::handleEditKey(QKeyEvent* event)
{
    QTextCursor& c = m_model.cursor();
    const bool ro = readOnly();
    auto edit = [&](auto&& action) {
        if (!ro)
            action();
        return true;
    };
    // A change of the text is one step of undo, which the table spacing
    // after it can join.
    auto change = [&](auto&& action) {
        return edit([&] {
            c.beginEditBlock();
            action();
            c.endEditBlock();
        });
    };
    if (event->matches(QKeySequence::Undo))
        return edit([&] { m_model.undo(); });
    if (event->matches(QKeySequence::Redo))
        return edit([&] { m_model.redo(); });
    if (event->matches(QKeySequence::Cut))
        return change([&] { m_model.clip(1); });
    if (event->matches(QKeySequence::Paste))
        return change([&] { m_model.clip(3); });
    if (event->matches(QKeySequence::DeleteStartOfWord))
        return change([&] {
            if (!c.hasSelection())
                c.movePosition(QTextCursor::PreviousWord, kSelect);
            c.removeSelectedText();
        });
    if (event->matches(QKeySequence::DeleteEndOfWord))
        return change([&] {
            if (!c.hasSelection())
                c.movePosition(QTextCursor::NextWord, kSelect);
            c.removeSelectedText();
        });
    if (event->matches(QKeySequence::InsertLineSeparator))
        return edit([&] { m_model.setSelText(QString(QChar::LineSeparator)); });
    switch (event->key()) {
    case Qt::Key_Backspace:
        return change([&] { c.deletePreviousChar(); });
    case Qt::Key_Delete:
        return change([&] { c.deleteChar(); });
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return edit([&] { m_model.setSelText(QStringLiteral("\r")); });
    case Qt::Key_Insert:
        if (event->modifiers() == Qt::NoModifier) {
            m_overwrite = !m_overwrite;
            return true;
        }
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (QTextTable* table = c.currentTable()) {
            const QTextTableCell cell = table->cellAt(c);
            int index = cell.row() * table->columns() + cell.column() + (event->key() == Qt::Key_Tab ? 1 : -1);
            index = std::clamp(index, 0, table->rows() * table->columns() - 1);
            c = table->cellAt(index / table->columns(), index % table->columns()).firstCursorPosition();
            return true;
        }
        return event->key() == Qt::Key_Tab ? edit([&] { m_model.setSelText(QStringLiteral("\t")); }) : true;
    default:
        break;
    }
    if ((event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) == 0 && printable(event->text())) {
        if (!ro)
            typeText(event->text());
        return true;
    }
    return false;
}

void TTXTextControl::keyPressEvent(QKeyEvent* event)
{
    emit OnKeyDown(event->key(), event->modifiers());
    if (handleMoveKey(event) || handleEditKey(event)) {
        event->accept();
        afterEdit();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool TTXTextControl::focusNextPrevChild(bool) { return false; }

void TTXTextControl::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty())
        typeText(event->commitString());
    event->accept();
}

QVariant TTXTextControl::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return !readOnly();
    if (query == Qt::ImCursorRectangle) {
        const QRectF caret = caretRect(m_model.selStart());
        const QPointF at = m_model.editingFooter() ? footerOrigin(m_footerPage) + caret.topLeft() * scale()
                                                   : bodyToView(caret.topLeft());
        return QRectF(at, QSizeF(1, caret.height() * scale())).toRect();
    }
    return QAbstractScrollArea::inputMethodQuery(query);
}

// --- mouse

void TTXTextControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const Hit hit = hitAt(event->position());
    if (!hit.footer && m_model.editingFooter())
        headerFooterSelect(0);
    if (hit.footer != m_model.editingFooter())
        return; // the footer opens with a double click
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    m_model.cursor().setPosition(positionAt(hit), extend ? kSelect : kMove);
    m_selecting = true;
    afterEdit();
}

void TTXTextControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    const Hit hit = hitAt(event->position());
    if (hit.footer != m_model.editingFooter())
        return;
    m_model.cursor().setPosition(positionAt(hit), kSelect);
    afterEdit();
}

void TTXTextControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position());
    if (hit.footer && !m_model.editingFooter()) {
        m_footerPage = std::clamp(int((event->position().y() - pageTop(1)) / pageStride()) + 1, 1,
                                  m_model.currentPages());
        const int page = m_footerPage;
        headerFooterSelect(4);
        m_footerPage = page;
    } else if (!hit.footer && m_model.editingFooter()) {
        headerFooterSelect(0);
    }
    QTextCursor& c = m_model.cursor();
    c.setPosition(positionAt(hit));
    c.select(QTextCursor::WordUnderCursor);
    afterEdit();
}

// --- focus and caret

void TTXTextControl::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    startBlink();
    viewport()->update();
    if (!m_entered) {
        m_entered = true;
        emit OnEnter();
    }
}

void TTXTextControl::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    m_caretOn = false;
    viewport()->update();
    // A popup or another application taking the keyboard is no exit.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (m_entered) {
        m_entered = false;
        emit OnExit();
    }
}

void TTXTextControl::startBlink()
{
    m_caretOn = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
}

void TTXTextControl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    m_caretOn = !m_caretOn;
    viewport()->update();
}

} // namespace richtext
