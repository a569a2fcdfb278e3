// The reader's entry points.
#include "Rtf.h"

#include "RtfBuilder.h"
#include "PageLayout.h"
#include "RtfParser.h"
#include "RichFormat.h"
#include "RtfTableDepth.h"
#include "TableFit.h"
#include "TableSpacing.h"

#include <QTextCursor>
#include <QTextDocument>

namespace richtext {

namespace {

// Larger texts are refused before parsing: far above any document of the
// program, and every byte may become a character of the document.
constexpr qsizetype kMaxInput = 256 * 1024 * 1024;

bool parse(const QByteArray& rtf, rtf::Sink& sink, RtfError* error)
{
    RtfError e = RtfError::Ok;
    qsizetype start = 0;
    while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\r' || rtf[start] == '\n' || rtf[start] == '\t'))
        ++start;
    const QByteArrayView input = QByteArrayView(rtf).sliced(start);
    if (!input.startsWith("{\\rtf"))
        e = RtfError::NotRtf;
    else if (input.size() > kMaxInput)
        e = RtfError::TooLarge;
    else {
        rtf::Parser parser(sink);
        if (!parser.parse(input, e) && e == RtfError::Ok)
            e = RtfError::UnexpectedEof;
    }
    if (error)
        *error = e;
    return e == RtfError::Ok;
}

void fill(QTextDocument* doc, const rtf::Model& model, QList<rtf::Item> items)
{
    rtf::boundTableNesting(items, kMaxLayoutNesting);
    const PageSetup& page = model.page;
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    // Whoever heard of the clearing (a view counting its pages) may have laid
    // the empty text out again: a layout would follow every paragraph
    // inserted below. The next question about pages makes a new one.
    doc->setDocumentLayout(nullptr);
    rtf::addPictures(doc, model);
    QTextCursor cursor(doc);
    // One change for the whole text: whoever watches the document (a view,
    // its status bar) hears of it once, not at every run.
    cursor.beginEditBlock();
    QList<QTextTable*> tables;
    rtf::insertItems(cursor, items, true, &tables);
    keepEmptyLinesAfter(tables);
    cursor.endEditBlock();
    // Once the edit is over: only then do the tables know where they stand.
    fitTables(tables, PageLayout::contentWidth(page), page.paperWidth - page.marginLeft);
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
}

} // namespace

bool readRtf(const QByteArray& rtf, RichDocument& doc, RtfError* error)
{
    rtf::Sink sink;
    if (!parse(rtf, sink, error))
        return false;
    const rtf::Model& model = sink.model();
    doc.clear();
    fill(doc.body(), model, model.body);
    for (int i = 0; i < kPageTexts; ++i)
        fill(doc.pageText(PageText(i)), model, model.pageTexts[i]);
    for (const rtf::Section& read : model.sections) {
        const int section = doc.addSection();
        doc.setSectionTitlePage(section, read.titlePage);
        for (int i = 0; i < kPageTexts; ++i)
            fill(doc.pageText(section, PageText(i)), model, read.pageTexts[i]);
    }
    doc.page = model.page;
    return true;
}

bool insertRtf(const QByteArray& rtf, QTextCursor& cursor, RtfError* error, const PageSetup* page)
{
    rtf::Sink sink;
    if (!parse(rtf, sink, error))
        return false;
    rtf::Model& model = sink.model();
    // The text goes into a section of the document: its own sections end here.
    for (rtf::Item& item : model.body)
        item.paragraph.format.clearProperty(SectionStart);
    rtf::boundTableNesting(model.body, kMaxLayoutNesting - tableDepthAt(cursor));
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    rtf::addPictures(cursor.document(), model);
    QList<QTextTable*> tables;
    rtf::insertItems(cursor, model.body, false, &tables);
    keepEmptyLinesAfter(tables);
    cursor.endEditBlock();
    if (!tables.isEmpty()) {
        cursor.joinPreviousEditBlock();
        if (page)
            fitTables(tables, PageLayout::contentWidth(*page), page->paperWidth - page->marginLeft);
        else
            fitTables(tables, 0, 0);
        cursor.endEditBlock();
    }
    return true;
}

QString rtfErrorText(RtfError error)
{
    switch (error) {
    case RtfError::Ok:
        return QString();
    case RtfError::UnexpectedEof:
        return QStringLiteral("Testo RTF non valido: il testo finisce in modo inatteso.");
    case RtfError::HexInvalid:
        return QStringLiteral("Testo RTF non valido: carattere esadecimale errato.");
    case RtfError::NotRtf:
        return QStringLiteral("Il testo non è in formato RTF.");
    case RtfError::TooLarge:
        return QStringLiteral("Il testo RTF è troppo grande.");
    case RtfError::TooDeep:
        return QStringLiteral("Testo RTF non valido: troppi gruppi annidati.");
    case RtfError::BadControlWord:
        return QStringLiteral("Testo RTF non valido: parola di controllo o numero troppo lungo.");
    }
    return QString();
}

} // namespace richtext
