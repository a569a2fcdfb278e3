// The writer's entry points and its walk over frames and blocks.
#include "RtfWriter.h"

#include "PageLayout.h"
#include "Rtf.h"
#include "RichFormat.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace richtext {

namespace rtf {

QByteArray Writer::body(const QTextDocument* doc)
{
    m_doc = doc;
    m_out.clear();
    frame(doc->rootFrame(), 0);
    return std::exchange(m_out, QByteArray());
}

QByteArray Writer::pageTexts(const RichDocument& doc, int section)
{
    static const char* const kWords[kPageTexts] = {"\\header", "\\footer", "\\headerl", "\\footerl", "\\headerf",
                                                   "\\footerf"};
    QByteArray out;
    for (int i = 0; i < kPageTexts; ++i) {
        const QTextDocument* text = doc.pageText(section, PageText(i));
        if (text->isEmpty())
            continue;
        out += '{' + QByteArray(kWords[i]) + body(text) + "}\n";
    }
    return out;
}

// A section starts on a new page unless its first paragraph starts none
// (the paragraph's own page break is the section's, and is not written).
void Writer::startSections(const RichDocument& doc)
{
    m_sectionsOf = doc.body();
    m_sectionStarts.clear();
    for (const SectionBegin& begin : doc.sectionStarts()) {
        const QTextBlock block = doc.body()->findBlock(begin.position);
        QByteArray start = "\\sect\\sectd";
        if (!(block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            start += "\\sbknone";
        if (doc.sectionTitlePage(begin.section))
            start += "\\titlepg";
        start += '\n' + pageTexts(doc, begin.section);
        m_sectionStarts[begin.position] = start;
    }
}

const QByteArray* Writer::sectionStartAt(const QTextBlock& block) const
{
    if (m_doc != m_sectionsOf)
        return nullptr;
    const auto it = m_sectionStarts.find(block.position());
    return it == m_sectionStarts.end() ? nullptr : &it->second;
}

QByteArray Writer::document(const QByteArray& pageTexts, const QByteArray& body, bool withPage) const
{
    QByteArray out = header(withPage);
    out += '\n';
    out += pageTexts;
    out += body;
    out += " }";
    return out;
}

void Writer::frame(const QTextFrame* f, int depth)
{
    bool first = true;
    for (QTextFrame::iterator it = f->begin(); !it.atEnd(); ++it) {
        if (!first)
            line();
        first = false;
        if (const auto* t = qobject_cast<const QTextTable*>(it.currentFrame()))
            table(t, depth + 1, PageLayout::contentWidth(m_page));
        else if (it.currentFrame())
            frame(it.currentFrame(), depth);
        else {
            if (const QByteArray* start = sectionStartAt(it.currentBlock()))
                m_out += *start;
            block(it.currentBlock(), depth, "\\par");
        }
    }
}

void Writer::block(const QTextBlock& b, int depth, const char* end, bool cellStart)
{
    m_out += "\\pard";
    paragraphProperties(b, depth);
    runs(b, cellStart);
    m_out += end;
}

} // namespace rtf

QByteArray rtfEscapeText(const QString& text)
{
    QByteArray out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            continue;
        rtf::appendEscaped(out, text.mid(start, i - start));
        if (i < text.size()) {
            out += "\\par ";
            if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        }
        start = i + 1;
    }
    return out;
}

QByteArray writeRtf(const RichDocument& doc)
{
    rtf::Writer writer(doc.page);
    const QByteArray pageTexts = writer.pageTexts(doc);
    writer.startSections(doc);
    const QByteArray body = writer.body(doc.body());
    return writer.document(pageTexts, body, !(doc.page == PageSetup()));
}

QByteArray writeRtfRange(const RichDocument& doc, int from, int to)
{
    QTextCursor cursor(doc.body());
    const int end = doc.body()->characterCount() - 1;
    cursor.setPosition(qBound(0, from, end));
    cursor.setPosition(qBound(0, to, end), QTextCursor::KeepAnchor);
    QTextDocument part;
    part.setDefaultFont(doc.body()->defaultFont());
    part.setIndentWidth(doc.body()->indentWidth());
    QTextCursor(&part).insertFragment(cursor.selection());
    // Pictures travel as resources of their document.
    copyPictures(doc.body(), &part);
    rtf::Writer writer(doc.page);
    const QByteArray body = writer.body(&part);
    return writer.document(QByteArray(), body, !(doc.page == PageSetup()));
}

} // namespace richtext
