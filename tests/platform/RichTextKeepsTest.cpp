// Keep-with-next (\keepn) and keep-together (\keep): a heading never ends a
// page when its text can follow it, on screen, in print and in PDF alike.
#include "richtext/PageLayout.h"
#include "richtext/PageRenderer.h"
#include "richtext/RichFormat.h"
#include "richtext/RichPrint.h"
#include "richtext/RichSave.h"
#include "richtext/Rtf.h"
#include "richtext/TextControlModel.h"

#include "RichTextPdfTools.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace richtext;
using namespace richtexttest;

namespace {

const QByteArray kHead = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";

QByteArray fillers(int from, int count)
{
    QByteArray rtf;
    for (int i = from; i < from + count; ++i)
        rtf += "\\pard Riga " + QByteArray::number(i) + "\\par\n";
    return rtf;
}

// How many one-line paragraphs of the fillers fit on the first page.
int linesPerPage()
{
    RichDocument doc;
    readRtf(kHead + fillers(1, 200) + "}", doc);
    int lines = 0;
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next())
        lines += PageLayout::pageOfPosition(doc, b.position()) == 1 ? 1 : 0;
    return lines;
}

// Fillers up to the last line but one of page 1, then a heading (with the
// words given, \keepn for keep-with-next) and its text.
QByteArray headingAtPageEnd(const QByteArray& headingWords)
{
    static const int perPage = linesPerPage();
    return kHead + fillers(1, perPage - 1) + "\\pard" + headingWords + "\\b Art. 12 - Oneri\\b0\\par\n"
           + "\\pard Testo dell'articolo.\\par}";
}

int positionOf(const RichDocument& doc, const QString& text)
{
    return int(doc.body()->find(text).selectionStart());
}

int pageOf(const RichDocument& doc, const QString& text)
{
    return PageLayout::pageOfPosition(doc, positionOf(doc, text));
}

} // namespace

TEST(RichTextKeeps, ReadAndWrittenBackAsTheyWere)
{
    const QByteArray rtf = kHead + "\\pard\\keepn Titolo\\par\\pard\\keep\\keepn Sottotitolo\\par\\pard\\keep Testo\\par}";
    RichDocument doc;
    ASSERT_TRUE(readRtf(rtf, doc));
    const QTextBlock title = doc.body()->begin();
    EXPECT_TRUE(title.blockFormat().boolProperty(KeepWithNext));
    EXPECT_FALSE(title.blockFormat().boolProperty(KeepTogether));
    EXPECT_TRUE(title.next().blockFormat().boolProperty(KeepWithNext));
    EXPECT_TRUE(title.next().blockFormat().boolProperty(KeepTogether));
    EXPECT_FALSE(title.next().next().blockFormat().boolProperty(KeepWithNext));
    EXPECT_TRUE(title.next().next().blockFormat().boolProperty(KeepTogether));

    const QByteArray written = writeRtf(doc);
    EXPECT_TRUE(written.contains("\\pard\\keepn")) << written.toStdString();
    EXPECT_TRUE(written.contains("\\pard\\keep\\keepn")) << written.toStdString();
    RichDocument again;
    ASSERT_TRUE(readRtf(written, again));
    EXPECT_EQ(writeRtf(again).toStdString(), written.toStdString());
}

TEST(RichTextKeeps, HeadingAtThePageEndGoesToThePageOfItsText)
{
    RichDocument plain;
    ASSERT_TRUE(readRtf(headingAtPageEnd(""), plain));
    ASSERT_EQ(pageOf(plain, QStringLiteral("Art. 12")), 1) << "the fixture puts the heading on the last line of page 1";
    ASSERT_EQ(pageOf(plain, QStringLiteral("Testo dell'articolo.")), 2);

    RichDocument kept;
    ASSERT_TRUE(readRtf(headingAtPageEnd("\\keepn"), kept));
    EXPECT_EQ(pageOf(kept, QStringLiteral("Art. 12")), 2);
    EXPECT_EQ(pageOf(kept, QStringLiteral("Testo dell'articolo.")), 2);
    EXPECT_EQ(PageLayout::pageCount(kept), 2);
    // The line before the heading still ends page 1.
    EXPECT_EQ(pageOf(kept, QStringLiteral("Riga %1").arg(linesPerPage() - 1)), 1);

    // The break is the layout's: the text written is the text read.
    const QByteArray written = writeRtf(kept);
    EXPECT_FALSE(written.contains("\\page")) << written.toStdString();
    RichDocument fresh;
    ASSERT_TRUE(readRtf(headingAtPageEnd("\\keepn"), fresh));
    EXPECT_EQ(writeRtf(fresh).toStdString(), written.toStdString());
}

TEST(RichTextKeeps, PdfAndPrintShowTheHeadingOnThePageOfItsText)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    RichDocument doc;
    ASSERT_TRUE(readRtf(headingAtPageEnd("\\keepn"), doc));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pdf.pdf"));
    QString error;
    ASSERT_TRUE(savePdf(doc, pdf, {}, &error)) << error.toStdString();

    const QString printed = dir.filePath(QStringLiteral("stampa.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    ASSERT_TRUE(printDocument(doc, printer));

    for (const QString& file : {pdf, printed}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(pdfPages(file), 2);
        const QString first = pdfText(file, 1, 1);
        const QString second = pdfText(file, 2, 2).trimmed();
        EXPECT_FALSE(first.contains(QStringLiteral("Art. 12"))) << first.toStdString();
        EXPECT_TRUE(second.startsWith(QStringLiteral("Art. 12 - Oneri"))) << second.toStdString();
        EXPECT_TRUE(second.contains(QStringLiteral("Testo dell'articolo.")));
    }
}

TEST(RichTextKeeps, ParagraphKeptTogetherStartsThePageItWouldBeSplitOnto)
{
    static const int perPage = linesPerPage();
    // Four lines of a paragraph (forced line ends) from the last line of page 1 on.
    const QByteArray tail = "\\pard\\keep Prima riga\\line seconda riga\\line terza riga\\line quarta riga\\par}";
    RichDocument split;
    ASSERT_TRUE(readRtf(kHead + fillers(1, perPage - 1) + QByteArray(tail).replace("\\keep", ""), split));
    ASSERT_EQ(pageOf(split, QStringLiteral("Prima riga")), 1);
    ASSERT_EQ(pageOf(split, QStringLiteral("quarta riga")), 2);

    RichDocument whole;
    ASSERT_TRUE(readRtf(kHead + fillers(1, perPage - 1) + tail, whole));
    EXPECT_EQ(pageOf(whole, QStringLiteral("Prima riga")), 2);
    EXPECT_EQ(pageOf(whole, QStringLiteral("quarta riga")), 2);
}

TEST(RichTextKeeps, HeadingStaysWithTheTableAfterIt)
{
    static const int perPage = linesPerPage();
    const QByteArray rtf = kHead + fillers(1, perPage - 1) + "\\pard\\keepn LAVORI A MISURA\\par\n"
                           + "\\trowd\\cellx3000\\cellx9000\\pard\\intbl Voce\\cell\\pard\\intbl Importo\\cell\\row\n"
                           + "\\pard Fine\\par}";
    RichDocument doc;
    ASSERT_TRUE(readRtf(rtf, doc));
    EXPECT_EQ(pageOf(doc, QStringLiteral("Voce")), 2);
    EXPECT_EQ(pageOf(doc, QStringLiteral("LAVORI A MISURA")), 2);
}

// A heading row whose paragraphs keep with the next keeps its table's next
// row with it, and the heading above the table with both.
TEST(RichTextKeeps, HeadingRowKeepsTheTableRowAfterIt)
{
    static const int perPage = linesPerPage();
    auto rtf = [](const QByteArray& rowWords) {
        return kHead + fillers(1, perPage - 2) + "\\pard\\keepn LAVORI A MISURA\\par\n"
               + "\\trowd\\cellx3000\\cellx9000\\pard\\intbl" + rowWords + " Voce\\cell\\pard\\intbl" + rowWords
               + " Importo\\cell\\row\n" + "\\trowd\\cellx3000\\cellx9000\\pard\\intbl Scavi\\cell\\pard\\intbl "
               + "100\\cell\\row\n\\pard Riga dopo\\par\n" + fillers(1000, perPage) + "}";
    };
    RichDocument apart;
    ASSERT_TRUE(readRtf(rtf(""), apart));
    ASSERT_EQ(pageOf(apart, QStringLiteral("Voce")), 1);
    ASSERT_EQ(pageOf(apart, QStringLiteral("Scavi")), 2);

    RichDocument kept;
    ASSERT_TRUE(readRtf(rtf("\\keepn"), kept));
    EXPECT_EQ(pageOf(kept, QStringLiteral("LAVORI A MISURA")), 2);
    EXPECT_EQ(pageOf(kept, QStringLiteral("Voce")), 2);
    EXPECT_EQ(pageOf(kept, QStringLiteral("Scavi")), 2);
}

// A run of kept paragraphs longer than a page is broken as usual: the same
// pages as without the keeps, none of them empty.
TEST(RichTextKeeps, KeptRunLongerThanAPageBreaksAsUsual)
{
    static const int perPage = linesPerPage();
    QByteArray kept = kHead;
    for (int i = 1; i <= perPage * 2 + 5; ++i)
        kept += "\\pard\\keepn\\keep Riga " + QByteArray::number(i) + "\\par\n";
    kept += "\\pard Fine\\par}";
    RichDocument doc;
    ASSERT_TRUE(readRtf(kept, doc));
    RichDocument plain;
    ASSERT_TRUE(readRtf(QByteArray(kept).replace("\\keepn\\keep", ""), plain));
    EXPECT_EQ(PageLayout::pageCount(doc), PageLayout::pageCount(plain));
    EXPECT_EQ(PageLayout::pageCount(doc), 3);
    EXPECT_EQ(pageOf(doc, QStringLiteral("Fine")), 3);

    // A paragraph kept whole that is longer than a page, after a line.
    QByteArray tall = kHead + "\\pard Prima\\par\\pard\\keep Inizio";
    for (int i = 0; i < perPage + 3; ++i)
        tall += "\\line riga";
    tall += " fine\\par}";
    RichDocument long1;
    ASSERT_TRUE(readRtf(tall, long1));
    EXPECT_EQ(pageOf(long1, QStringLiteral("Inizio")), 1);
    EXPECT_EQ(PageLayout::pageCount(long1), 2);
}

// A long text of many headings, its keeps settled as its pages are asked for
// one after the other (as the composition asks for the page of each
// article): every line is laid out and on its page, as when settled at once.
TEST(RichTextKeeps, KeepsSettledPageByPageLoseNoLine)
{
    QByteArray rtf = kHead;
    for (int c = 1; c <= 40; ++c) {
        rtf += "\\pard\\keepn CAPITOLO " + QByteArray::number(c) + "\\par Titolo\\par\\par Art. 1\\par\\par\\pard ";
        for (int r = 1; r <= c; ++r)
            rtf += "Testo " + QByteArray::number(c) + " riga " + QByteArray::number(r) + "\\par\n";
    }
    rtf += "}";
    RichDocument once;
    ASSERT_TRUE(readRtf(rtf, once));
    const int pages = PageLayout::pageCount(once);
    ASSERT_GT(pages, 10);

    RichDocument stepwise;
    ASSERT_TRUE(readRtf(rtf, stepwise));
    QTextDocument* body = stepwise.body();
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(QLatin1String("CAPITOLO")))
            EXPECT_EQ(PageLayout::pageOfPosition(stepwise, b.position()),
                      PageLayout::pageOfPosition(once, b.position()))
                << b.text().toStdString();
    EXPECT_EQ(PageLayout::pageCount(stepwise), pages);
    int senzaRighe = 0;
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next())
        senzaRighe += b.layout()->lineCount() == 0 ? 1 : 0;
    EXPECT_EQ(senzaRighe, 0);
}

// Editing before a kept heading: the break goes when the heading fits again,
// comes back with undo; layout changes neither the modified flag nor the
// undo history (one undo takes back the edit, with what it made the layout do).
TEST(RichTextKeeps, BreakFollowsEditsWithoutStepsOfItsOwn)
{
    TextControlModel m;
    ASSERT_TRUE(m.loadRtf(headingAtPageEnd("\\keepn"), false, nullptr));
    QTextDocument* body = m.document().body();
    const auto headingPage = [&] { return m.pageOfPosition(positionOf(m.document(), QStringLiteral("Art. 12"))); };
    EXPECT_EQ(headingPage(), 2);
    EXPECT_FALSE(body->isModified());
    EXPECT_FALSE(body->isUndoAvailable());
    const QString text = body->toPlainText();

    // Two lines less before the heading: it fits on page 1 with its text.
    QTextCursor c(body);
    c.setPosition(body->findBlock(0).position());
    c.setPosition(body->findBlock(0).next().next().position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    EXPECT_EQ(headingPage(), 1);
    EXPECT_EQ(m.currentPages(), 1);

    body->undo();
    EXPECT_EQ(body->toPlainText(), text);
    EXPECT_FALSE(body->isUndoAvailable());
    EXPECT_FALSE(body->isModified());
    EXPECT_EQ(headingPage(), 2);
    EXPECT_EQ(m.currentPages(), 2);
    ASSERT_TRUE(body->isRedoAvailable());
    body->redo();
    EXPECT_EQ(headingPage(), 1);
    EXPECT_TRUE(body->isModified());
}
