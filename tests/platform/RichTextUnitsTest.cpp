// Lengths read from RTF land at their true size in the layout, the PDF and
// back in RTF.

#include "richtext/PageLayout.h"
#include "richtext/ParagraphExtras.h"
#include "richtext/RichFormat.h"
#include "richtext/RichSave.h"
#include "richtext/Rtf.h"
#include "richtext/TextControlModel.h"

#include "RichTextPdfTools.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <gtest/gtest.h>

#include <functional>

using namespace richtext;

namespace {

QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QAbstractTextDocumentLayout* layoutOf(const RichDocument& doc)
{
    PageLayout::apply(doc.body(), doc.page);
    return doc.body()->documentLayout();
}

// Block n, laid out.
QTextBlock blockNumber(const RichDocument& doc, int n)
{
    const QTextBlock b = doc.body()->findBlockByNumber(n);
    layoutOf(doc)->blockBoundingRect(b);
    return b;
}

// x of the character at `pos` in the block, in twips from the text's left edge.
double xOfPosition(const RichDocument& doc, const QTextBlock& b, int pos)
{
    const QRectF r = layoutOf(doc)->blockBoundingRect(b);
    const QTextLine line = b.layout()->lineForTextPosition(pos);
    if (!line.isValid())
        return -1;
    return r.x() + line.cursorToX(pos);
}

double lineX(const RichDocument& doc, int block, int line)
{
    const QTextBlock b = blockNumber(doc, block);
    const double x = layoutOf(doc)->blockBoundingRect(b).x();
    return x + b.layout()->lineAt(line).x();
}

// Gap between the end of a block and the start of the next one.
double gapAfter(const RichDocument& doc, int block)
{
    QAbstractTextDocumentLayout* l = layoutOf(doc);
    const QRectF a = l->blockBoundingRect(blockNumber(doc, block));
    return l->blockBoundingRect(blockNumber(doc, block + 1)).y() - a.bottom();
}

QTextTable* firstTable(const RichDocument& doc)
{
    for (QTextFrame* f : doc.body()->rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    return nullptr;
}

double cellTextX(const RichDocument& doc, int column)
{
    QTextTable* t = firstTable(doc);
    if (!t)
        return -1;
    return layoutOf(doc)->blockBoundingRect(t->cellAt(0, column).firstCursorPosition().block()).x();
}

const QString kLong = QStringLiteral("parola ").repeated(60);

struct Case {
    const char* name;
    QByteArray body;
    std::function<double(const RichDocument&)> measure;
    double twips;
};

} // namespace

TEST(RichTextUnits, LengthsFromRtfLandAtTheirSizeInTheLayout)
{
    const QByteArray longText = kLong.toLatin1();
    const Case cases[] = {
        {"rientro sinistro", "\\pard\\li1440 " + longText + "\\par",
         [](const RichDocument& d) { return lineX(d, 0, 1); }, 1440},
        {"rientro prima riga", "\\pard\\li1440\\fi720 " + longText + "\\par",
         [](const RichDocument& d) { return lineX(d, 0, 0); }, 2160},
        {"rientro destro",
         "\\pard\\ri2880 " + longText + "\\par",
         [](const RichDocument& d) {
             return PageLayout::contentWidth(d.page) - blockNumber(d, 0).layout()->lineAt(0).width();
         },
         2880},
        {"spazio prima", "\\pard uno\\par\\pard\\sb480 due\\par", [](const RichDocument& d) { return gapAfter(d, 0); },
         480},
        {"spazio dopo", "\\pard\\sa600 uno\\par\\pard due\\par", [](const RichDocument& d) { return gapAfter(d, 0); },
         600},
        {"interlinea esatta", "\\pard\\sl-480\\slmult0 uno\\par\\pard due\\par",
         [](const RichDocument& d) {
             QAbstractTextDocumentLayout* l = layoutOf(d);
             return l->blockBoundingRect(blockNumber(d, 1)).y() - l->blockBoundingRect(blockNumber(d, 0)).y();
         },
         480},
        {"tabulazione", "\\pard\\tx4320 A\\tab B\\par",
         [](const RichDocument& d) { return xOfPosition(d, blockNumber(d, 0), 2); }, 4320},
        {"tabulazione con rientri", "\\pard\\li1440\\fi720\\tx4320 A\\tab B\\par",
         [](const RichDocument& d) { return xOfPosition(d, blockNumber(d, 0), 2); }, 4320},
        // Without stops: the document's default step, or RTF's half inch.
        {"tabulazione predefinita", "\\pard A\\tab B\\par",
         [](const RichDocument& d) { return xOfPosition(d, blockNumber(d, 0), 2); }, 720},
        {"passo di tabulazione del documento", "\\deftab1134\\pard A\\tab B\\tab C\\par",
         [](const RichDocument& d) { return xOfPosition(d, blockNumber(d, 0), 4); }, 2268},
        // A hanging indent stops the first tab at the indent, before the
        // default stops; a stop set before it comes first.
        {"rientro sporgente", "\\deftab1134\\pard\\li1440\\fi-1440 1.\\tab Testo\\par",
         [](const RichDocument& d) { return xOfPosition(d, blockNumber(d, 0), 3); }, 1440},
        {"rientro sporgente con rientro", "\\pard\\li720\\fi-360 a\\tab Voce\\par",
         [](const RichDocument& d) { return xOfPosition(d, blockNumber(d, 0), 2); }, 720},
        {"tabulazione prima del rientro sporgente", "\\pard\\li2880\\fi-2880\\tx1000 a\\tab b\\tab c\\par",
         [](const RichDocument& d) {
             const QTextBlock b = blockNumber(d, 0);
             return xOfPosition(d, b, 2) + xOfPosition(d, b, 4);
         },
         1000 + 2880},
        {"tabulazioni in disordine", "\\pard\\tx5000\\tx1000 a\\tab b\\par",
         [](const RichDocument& d) { return xOfPosition(d, blockNumber(d, 0), 2); }, 1000},
        {"tabulazione a destra", "\\pard\\tqr\\tx9000 A\\tab BBBB\\par",
         [](const RichDocument& d) {
             const QTextBlock b = blockNumber(d, 0);
             return xOfPosition(d, b, b.length() - 1);
         },
         9000},
        {"colonna di tabella", "\\trowd\\cellx3000\\cellx9000\\pard\\intbl A\\cell B\\cell\\row\\pard\\par",
         [](const RichDocument& d) { return cellTextX(d, 1); }, 3000},
        {"larghezza della tabella", "\\trowd\\cellx3000\\cellx9000\\pard\\intbl A\\cell B\\cell\\row\\pard\\par",
         [](const RichDocument& d) { return layoutOf(d)->frameBoundingRect(firstTable(d)).width(); }, 9000},
        {"margine della cella",
         "\\trowd\\cellx3000\\clpadl200\\clpadfl3\\cellx9000\\pard\\intbl A\\cell B\\cell\\row\\pard\\par",
         [](const RichDocument& d) { return cellTextX(d, 1); }, 3200},
        {"margini e bordi nella larghezza della tabella",
         "\\trowd\\trgaph108\\clbrdrr\\brdrs\\brdrw30\\cellx3000\\clpadl200\\clpadfl3\\cellx9000"
         "\\pard\\intbl A\\cell B\\cell\\row\\pard\\par",
         [](const RichDocument& d) { return layoutOf(d)->frameBoundingRect(firstTable(d)).width(); }, 9000},
        {"colonna con margini e bordi",
         "\\trowd\\trgaph108\\clbrdrr\\brdrs\\brdrw30\\cellx3000\\clpadl200\\clpadfl3\\cellx9000"
         "\\pard\\intbl A\\cell B\\cell\\row\\pard\\par",
         // Half of the collapsed 30-twip line lies in each cell.
         [](const RichDocument& d) { return cellTextX(d, 1); }, 3000 + 15 + 200},
        {"immagine",
         "\\pard A{\\pict\\pngblip\\picw4\\pich2\\picwgoal1440\\pichgoal720 " + png(4, 2).toHex() + "}B\\par",
         [](const RichDocument& d) {
             const QTextBlock b = blockNumber(d, 0);
             return xOfPosition(d, b, 2) - xOfPosition(d, b, 1);
         },
         1440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichDocument doc;
        ASSERT_TRUE(readRtf("{\\rtf1\\ansi " + c.body + "}", doc));
        EXPECT_NEAR(c.measure(doc), c.twips, 2.0);
        // And they are written back as they were read.
        RichDocument again;
        ASSERT_TRUE(readRtf(writeRtf(doc), again));
        EXPECT_EQ(writeRtf(again), writeRtf(doc));
    }
}

TEST(RichTextUnits, RtfLengthsAreWrittenBackUnchanged)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\ansi \\pard\\li1440\\ri567\\fi-360\\sb120\\sa240\\sl-300\\slmult0\\tx2880\\tqr\\tx9000 "
                        "A\\tab B\\tab C\\par"
                        "\\trowd\\clbrdrl\\brdrs\\brdrw15\\clpadl108\\clpadfl3\\cellx2500\\cellx9000"
                        "\\pard\\intbl A\\cell B\\cell\\row"
                        "\\pard A{\\pict\\pngblip\\picw4\\pich2\\picwgoal1701\\pichgoal851 "
                            + png(4, 2).toHex() + "}\\par}",
                        doc));
    const QByteArray out = writeRtf(doc);
    for (const char* word : {"\\li1440", "\\ri567", "\\fi-360", "\\sb120", "\\sa240", "\\sl-300", "\\tx2880",
                             "\\tqr\\tx9000", "\\brdrw15", "\\clpadl108", "\\cellx2500", "\\cellx9000",
                             "\\picwgoal1701", "\\pichgoal851"})
        EXPECT_TRUE(out.contains(word)) << word;
}

TEST(RichTextUnits, TabStopsStayOnThePageWhenTheIndentsChange)
{
    TextControlModel m;
    ASSERT_TRUE(m.loadRtf(QByteArrayLiteral("{\\rtf1\\ansi \\pard\\li720\\tx4320 A\\tab B\\par}"), false));
    m.setSelStart(0);
    shiftIndent(m, 720);
    EXPECT_EQ(paragraphIndents(m).left, 1440);
    m.setTabCurrent(1);
    EXPECT_EQ(m.tabPos(), 4320);
    setParagraphIndents(m, {360, 360, 0, 0, 0});
    EXPECT_EQ(m.tabPos(), 4320);
    const QByteArray out = m.rtf();
    EXPECT_TRUE(out.contains("\\li360\\fi360")) << out.constData();
    EXPECT_TRUE(out.contains("\\tx4320")) << out.constData();
    const QTextBlock b = m.document().body()->begin();
    EXPECT_NEAR(xOfPosition(m.document(), b, 2), 4320, 2.0);
    // A stop set from the ruler lands where the ruler says.
    m.setTabCurrent(2);
    m.setTabPos(6000);
    EXPECT_EQ(m.tabPos(), 6000);
    EXPECT_TRUE(m.rtf().contains("\\tx6000"));
}

TEST(RichTextUnits, PdfPutsATabStopWhereTheRtfSays)
{
    if (!richtexttest::havePoppler())
        GTEST_SKIP() << "poppler-utils mancante";
    const struct {
        const char* body;
        int twips; // where "Destra" starts, from the left margin
    } cases[] = {
        {"\\pard\\li1440\\fi720\\tx4320 A\\tab Destra\\par", 4320},
        {"\\deftab1134\\pard A\\tab Destra\\par", 1134},
        {"\\deftab1134\\pard\\li1440\\fi-1440 1.\\tab Destra\\par", 1440},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        RichDocument doc;
        ASSERT_TRUE(readRtf(QByteArray("{\\rtf1\\ansi ") + c.body + "}", doc));
        const QString pdf = dir.filePath(QStringLiteral("unita.pdf"));
        QString error;
        ASSERT_TRUE(savePdf(doc, pdf, {}, &error)) << error.toStdString();
        const richtexttest::PdfWord word = richtexttest::pdfWord(richtexttest::pdfWords(pdf), QStringLiteral("Destra"));
        ASSERT_FALSE(word.text.isEmpty());
        // Points from the paper's left edge; the glyph's side bearing is a fraction of a point.
        EXPECT_NEAR(word.box.left(), (doc.page.marginLeft + c.twips) / 20.0, 1.0);
    }
}

TEST(RichTextUnits, DefaultTabStepAndHangingIndentStopAreWrittenAsRead)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\ansi\\deftab1134 \\pard\\li1440\\fi-1440 1.\\tab Testo\\par"
                        "\\pard\\li720\\fi-720\\tx720 2.\\tab Altro\\par}",
                        doc));
    EXPECT_EQ(doc.page.defaultTab, 1134);
    const QByteArray out = writeRtf(doc);
    EXPECT_TRUE(out.contains("\\deftab1134")) << out.constData();
    // The stop at a hanging indent goes without saying, set or not.
    EXPECT_FALSE(out.contains("\\tx")) << out.constData();
    RichDocument again;
    ASSERT_TRUE(readRtf(out, again));
    EXPECT_EQ(writeRtf(again), out);
    // A text of RTF's own step says nothing of it.
    EXPECT_FALSE(writeRtf(RichDocument()).contains("\\deftab"));
}

TEST(RichTextUnits, TableLengthsSetByTheEditorLandAtTheirSize)
{
    TextControlModel m;
    const int id = m.insertTable(1, 2);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(m.setCellAttribute(id, 0, 1, CellWidth, 2500));
    ASSERT_TRUE(m.setCellAttribute(id, 0, 2, CellWidth, 4000));
    ASSERT_TRUE(m.setCellAttribute(id, 0, 0, CellBorders, 1));
    EXPECT_EQ(m.cellAttribute(id, 1, 1, CellWidth), 2500);
    EXPECT_EQ(m.cellAttribute(id, 1, 1, CellBorders), 1);
    const RichDocument& doc = m.document();
    QTextTable* t = firstTable(doc);
    ASSERT_NE(t, nullptr);
    // Plus half of the 1-point (20-twip) outer line on each side.
    EXPECT_NEAR(layoutOf(doc)->frameBoundingRect(t).width(), 6500 + 20, 2.0);
    const QByteArray out = m.rtf();
    EXPECT_TRUE(out.contains("\\cellx2500")) << out.constData();
    EXPECT_TRUE(out.contains("\\cellx6500")) << out.constData();
    EXPECT_TRUE(out.contains("\\brdrw20")) << out.constData();
}
