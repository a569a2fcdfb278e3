// The writer's entry points and its walk over frames and blocks.
#include "RtfWriter.h"

#include "Rtf.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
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

QByteArray Writer::footer(const QTextDocument* doc)
{
    if (doc->isEmpty())
        return {};
    QByteArray lines = body(doc);
    return "{\\footer" + lines + '}';
}

QByteArray Writer::document(const QByteArray& footer, const QByteArray& body, bool withPage) const
{
    QByteArray out = header(withPage);
    out += '\n';
    if (!footer.isEmpty()) {
        out += footer;
        out += '\n';
    }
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
            table(t, depth + 1);
        else if (it.currentFrame())
            frame(it.currentFrame(), depth);
        else
            block(it.currentBlock(), depth, "\\par");
    }
}

void Writer::block(const QTextBlock& b, int depth, const char* end)
{
    m_out += "\\pard";
    paragraphProperties(b, depth);
    runs(b);
    m_out += end;
}

} // namespace rtf

QByteArray writeRtf(const RichDocument& doc)
{
    rtf::Writer writer(doc.page);
    const QByteArray footer = writer.footer(doc.footer());
    const QByteArray body = writer.body(doc.body());
    return writer.document(footer, body, !(doc.page == PageSetup()));
}

QByteArray writeRtfRange(const RichDocument& doc, int from, int to)
{
    QTextCursor cursor(doc.body());
    const int end = doc.body()->characterCount() - 1;
    cursor.setPosition(qBound(0, from, end));
    cursor.setPosition(qBound(0, to, end), QTextCursor::KeepAnchor);
    QTextDocument part;
    part.setDefaultFont(doc.body()->defaultFont());
    QTextCursor(&part).insertFragment(cursor.selection());
    // Pictures travel as resources of their document.
    for (QTextBlock b = part.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat()) {
                const QUrl name(f.toImageFormat().name());
                part.addResource(QTextDocument::ImageResource, name, doc.body()->resource(QTextDocument::ImageResource, name));
            }
        }
    }
    rtf::Writer writer(doc.page);
    const QByteArray body = writer.body(&part);
    return writer.document(QByteArray(), body, !(doc.page == PageSetup()));
}

} // namespace richtext
