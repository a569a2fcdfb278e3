#include "TextControlModel.h"

#include "ControlFormat.h"
#include "OfficeConverter.h"
#include "PageField.h"
#include "PageLayout.h"
#include "RichSave.h"
#include "Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include <algorithm>

namespace richtext {

namespace {

const QString kRtfMime = QStringLiteral("text/rtf");

QString withCrLf(QString text)
{
    for (QChar& ch : text)
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator || ch == QChar(0xfdd0) || ch == QChar(0xfdd1))
            ch = QLatin1Char('\n');
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace

TextControlModel::TextControlModel()
{
    const QFont font(QStringLiteral("Arial"), 10);
    m_doc.body()->setDefaultFont(font);
    for (int i = 0; i < kPageTexts; ++i)
        m_doc.pageText(PageText(i))->setDefaultFont(font);
    m_imageFilters = QStringLiteral("Immagini (*.bmp *.jpg *.jpeg *.png *.gif *.tif *.tiff);;Tutti i file (*)");
    PageLayout::apply(m_doc.body(), PageLayout::bodyPage(m_doc));
    resetCursors();
}

TextControlModel::~TextControlModel() = default;

void TextControlModel::resetCursors()
{
    m_bodyCursor = QTextCursor(m_doc.body());
    m_footerCursor = QTextCursor(m_doc.footer());
    m_cur = m_editingFooter ? &m_footerCursor : &m_bodyCursor;
    m_pending.reset();
}

QTextDocument* TextControlModel::current() const { return m_editingFooter ? m_doc.footer() : m_doc.body(); }

QString TextControlModel::text() const { return withCrLf(visiblePlainText(current())); }

void TextControlModel::setText(const QString& text)
{
    QTextCursor& c = *m_cur;
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    const QTextCharFormat f = c.charFormat();
    c.removeSelectedText();
    insertPlain(c, text, f);
    c.endEditBlock();
    c.setPosition(0);
    m_pending.reset();
}

int TextControlModel::textLength() const { return current()->characterCount() - 1; }

int TextControlModel::selStart() const { return m_cur->selectionStart(); }

int TextControlModel::selLength() const { return m_cur->selectionEnd() - m_cur->selectionStart(); }

void TextControlModel::setSelStart(int pos)
{
    if (pos < 0)
        return;
    pos = std::min(pos, textLength());
    if (m_cur->hasSelection() || m_cur->position() != pos)
        m_pending.reset();
    m_cur->setPosition(pos);
}

void TextControlModel::setSelLength(int len)
{
    const int start = selStart();
    const int end = len < 0 ? textLength() : std::min(start + len, textLength());
    m_cur->setPosition(start);
    m_cur->setPosition(end, QTextCursor::KeepAnchor);
    if (end != start)
        m_pending.reset();
}

QString TextControlModel::selText() const { return withCrLf(m_cur->selectedText()); }

QTextCharFormat TextControlModel::inputFormat() const
{
    if (m_pending && !m_cur->hasSelection() && m_pendingAt == m_cur->position())
        return *m_pending;
    if (m_cur->hasSelection()) {
        QTextCursor c(current());
        c.setPosition(m_cur->selectionStart() + 1);
        return c.charFormat();
    }
    return m_cur->charFormat();
}

void TextControlModel::insertPlain(QTextCursor& c, const QString& text, const QTextCharFormat& f)
{
    QString piece;
    auto flush = [&] {
        if (!piece.isEmpty())
            c.insertText(piece, f);
        piece.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QChar(0x0c) || ch == QChar::ParagraphSeparator) {
            flush();
            QTextBlockFormat bf = c.blockFormat();
            bf.clearProperty(QTextFormat::PageBreakPolicy);
            if (ch == QChar(0x0c))
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.insertBlock(bf, f);
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            piece += ch;
        }
    }
    flush();
}

void TextControlModel::setSelText(const QString& text)
{
    QTextCursor& c = *m_cur;
    const QTextCharFormat f = inputFormat();
    c.beginEditBlock();
    c.removeSelectedText();
    insertPlain(c, text, f);
    c.endEditBlock();
    m_pending.reset();
}

QByteArray TextControlModel::rtf() const { return writeRtf(m_doc); }

QByteArray TextControlModel::rtfSelText() const
{
    if (selLength() == 0 || m_editingFooter)
        return writeRtf(m_doc);
    return writeRtfRange(m_doc, selStart(), selStart() + selLength());
}

bool TextControlModel::loadRtf(const QByteArray& rtf, bool atSelection, QString* error)
{
    RtfError e = RtfError::Ok;
    bool ok;
    if (atSelection) {
        const int before = m_cur->position();
        const bool selected = m_cur->hasSelection();
        // A long text is cheaper to lay out again as a whole afterwards.
        constexpr qsizetype kLongText = 256 * 1024;
        if (rtf.size() > kLongText)
            current()->setDocumentLayout(nullptr);
        ok = insertRtfKeepingPageBreak(rtf, &e);
        if (rtf.size() > kLongText && !m_editingFooter)
            PageLayout::apply(m_doc.body(), PageLayout::bodyPage(m_doc));
        // Nothing inserted: the input format chosen at the caret still holds.
        if (!selected && m_cur->position() == before && !m_cur->hasSelection()) {
            if (!ok && error)
                *error = rtfErrorText(e);
            return ok;
        }
    } else {
        m_editingFooter = false;
        // Reading into a laid-out document would lay it out piece by piece:
        // drop the layouts, the next question about pages makes a new one.
        m_doc.body()->setDocumentLayout(nullptr);
        m_doc.footer()->setDocumentLayout(nullptr);
        // Nor does the caret follow the text in: a view asking for the page
        // of the caret meanwhile would lay out all of it.
        const int anchor = m_bodyCursor.anchor();
        const int position = m_bodyCursor.position();
        m_bodyCursor = QTextCursor();
        m_footerCursor = QTextCursor();
        ok = readRtf(rtf, m_doc, &e);
        if (ok)
            PageLayout::apply(m_doc.body(), PageLayout::bodyPage(m_doc));
        resetCursors();
        if (!ok) {
            m_bodyCursor.setPosition(anchor);
            m_bodyCursor.setPosition(position, QTextCursor::KeepAnchor);
        }
    }
    if (!ok && error)
        *error = rtfErrorText(e);
    m_pending.reset();
    return ok;
}

bool TextControlModel::insertRtfKeepingPageBreak(const QByteArray& rtf, RtfError* error)
{
    // The paragraph the text goes into may start a new page; the paragraph
    // format that comes with the RTF must not take that away.
    const int start = m_cur->selectionStart();
    const bool newPage = current()->findBlock(start).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    if (!insertRtf(rtf, *m_cur, error, &m_doc.page))
        return false;
    if (!newPage)
        return true;
    // The paragraph that held the caret now follows the inserted text and
    // took the page break with it: the break goes back to the first one.
    const QTextBlock first = current()->findBlock(start);
    const QTextBlock last = current()->findBlock(m_cur->position());
    QTextCursor c(first);
    c.joinPreviousEditBlock();
    if (last != first) {
        QTextBlockFormat f = last.blockFormat();
        f.setPageBreakPolicy(f.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(last).setBlockFormat(f);
    }
    QTextBlockFormat f = first.blockFormat();
    f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    c.setBlockFormat(f);
    c.endEditBlock();
    return true;
}

int TextControlModel::find(const QString& what, int start, int flags)
{
    if (what.isEmpty())
        return -1;
    QTextDocument::FindFlags qf;
    if (flags & FindUp)
        qf |= QTextDocument::FindBackward;
    if (flags & FindWholeWord)
        qf |= QTextDocument::FindWholeWords;
    if (flags & FindMatchCase)
        qf |= QTextDocument::FindCaseSensitively;
    int from;
    if (start < 0)
        from = (flags & FindUp) ? selStart() : selStart() + selLength();
    else
        from = std::min(start, textLength());
    const QTextCursor found = current()->find(what, from, qf);
    if (found.isNull())
        return -1;
    m_cur->setPosition(found.selectionStart());
    m_cur->setPosition(found.selectionEnd(), QTextCursor::KeepAnchor);
    m_pending.reset();
    return found.selectionStart();
}

int TextControlModel::currentPages() const { return PageLayout::pageCount(m_doc); }

int TextControlModel::pageOfInputPosition() const { return m_editingFooter ? 1 : pageOfPosition(selStart()); }

int TextControlModel::pageOfPosition(int pos) const { return PageLayout::pageOfPosition(m_doc, pos); }

void TextControlModel::headerFooterSelect(int part)
{
    if (part != 0 && part != 4)
        return;
    m_editingFooter = part == 4;
    m_cur = m_editingFooter ? &m_footerCursor : &m_bodyCursor;
    m_pending.reset();
}

int TextControlModel::insertField(const QString& text)
{
    const int id = m_nextField++;
    QTextCharFormat f = inputFormat();
    f.setProperty(control::FieldId, id);
    QTextCursor& c = *m_cur;
    c.beginEditBlock();
    c.removeSelectedText();
    // A field always holds at least one character, so it can be found again.
    c.insertText(text.isEmpty() ? QStringLiteral("#") : text, f);
    c.endEditBlock();
    m_pending.reset();
    m_fieldCurrent = id;
    return id;
}

namespace {

// Start and end of the characters of a field, or {-1, -1}.
std::pair<int, int> fieldSpan(QTextDocument* doc, int id)
{
    int from = -1, to = -1;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().intProperty(control::FieldId) == id) {
                if (from < 0)
                    from = it.fragment().position();
                to = it.fragment().position() + it.fragment().length();
            }
    return {from, to};
}

} // namespace

int TextControlModel::fieldType(int id) const
{
    for (QTextDocument* doc : {m_doc.body(), m_doc.footer()}) {
        const auto [from, to] = fieldSpan(doc, id);
        if (from < 0)
            continue;
        QTextCursor c(doc);
        c.setPosition(from + 1);
        return isPageNumberField(c.charFormat()) ? 3 : 1;
    }
    return 0;
}

bool TextControlModel::setFieldType(int id, int type)
{
    for (QTextDocument* doc : {m_doc.body(), m_doc.footer()}) {
        const auto [from, to] = fieldSpan(doc, id);
        if (from < 0)
            continue;
        QTextCursor c(doc);
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        QTextCharFormat f = c.charFormat();
        if (type == 3) {
            markPageNumberField(f);
            c.insertText(QStringLiteral("1"), f);
        } else {
            unmarkPageNumberField(f);
            c.setCharFormat(f);
        }
        return true;
    }
    return false;
}

bool TextControlModel::canUndo() const { return current()->isUndoAvailable(); }
bool TextControlModel::canRedo() const { return current()->isRedoAvailable(); }

void TextControlModel::undo()
{
    current()->undo(m_cur);
    m_pending.reset();
}

void TextControlModel::redo()
{
    current()->redo(m_cur);
    m_pending.reset();
}

bool TextControlModel::clip(int operation)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    m_pending.reset();
    switch (operation) {
    case 1:
    case 2: {
        if (!m_cur->hasSelection())
            return false;
        auto* mime = new QMimeData;
        mime->setText(m_cur->selection().toPlainText());
        if (!m_editingFooter)
            mime->setData(kRtfMime, rtfSelText());
        clipboard->setMimeData(mime);
        if (operation == 1)
            m_cur->removeSelectedText();
        return true;
    }
    case 3: {
        const QMimeData* mime = clipboard->mimeData();
        if (!mime)
            return false;
        if (mime->hasFormat(kRtfMime) && insertRtfKeepingPageBreak(mime->data(kRtfMime), nullptr)) {
            // Our RTF ends every paragraph with a break; a copy that ended
            // inside a paragraph must not bring one.
            const QString plain = mime->text();
            if (!plain.endsWith(QLatin1Char('\n')) && m_cur->position() > 0
                && current()->characterAt(m_cur->position() - 1) == QChar::ParagraphSeparator) {
                m_cur->joinPreviousEditBlock();
                m_cur->deletePreviousChar();
                m_cur->endEditBlock();
            }
            return true;
        }
        if (!mime->hasText())
            return false;
        setSelText(mime->text());
        return true;
    }
    case 4:
        if (!m_cur->hasSelection())
            return false;
        m_cur->removeSelectedText();
        return true;
    default:
        return false;
    }
}

bool TextControlModel::save(const QString& file, int format, QString* error, const QByteArray& prefix)
{
    switch (format) {
    case SaveText:
        return writeFileAtomic(file, prefix + plainTextBytes(m_doc), error);
    case SaveHtml:
        return writeFileAtomic(file, prefix + htmlBytes(m_doc), error);
    case SaveOwn:
    case SaveRtf:
        return writeFileAtomic(file, prefix + rtf(), error);
    case SavePdf:
        return savePdf(m_doc, file, prefix, error);
    case SaveDoc: {
        QByteArray doc;
        if (!convertWithOffice(rtf(), QStringLiteral("rtf"), QStringLiteral("doc"), &doc, error))
            return false;
        return writeFileAtomic(file, prefix + doc, error);
    }
    default:
        if (error)
            *error = QStringLiteral("Formato di salvataggio sconosciuto.");
        return false;
    }
}

} // namespace richtext
