// Tables whose rows have different cell layouts: every value stays under its
// heading after reading, after writing and reading again, and in the PDF.
#include "richtext/PageLayout.h"
#include "richtext/Rtf.h"
#include "richtext/RichFormat.h"
#include "richtext/RichSave.h"

#include "RichTextPdfTools.h"

#include <QTemporaryDir>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

// A price list as word processors write it: a title over the three columns,
// heading and price rows of three cells, a total spanning the first two.
const QByteArray kPriceTable =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
    "\\trowd\\trgaph70\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx9000\n"
    "\\pard\\intbl\\qc ELENCO PREZZI\\cell\\row\n"
    "\\trowd\\trgaph70\\cellx1500\\cellx6500\\cellx9000\n"
    "\\pard\\intbl Codice\\cell Descrizione\\cell Prezzo \\'80\\cell\\row\n"
    "\\trowd\\trgaph70\\cellx1500\\cellx6500\\cellx9000\n"
    "\\pard\\intbl A.01\\cell Scavo di sbancamento\\cell\\qr 97,50\\cell\\row\n"
    "\\trowd\\trgaph70\\cellx6504\\cellx9000\n"
    "\\pard\\intbl Totale\\cell\\qr 97,50\\cell\\row\n"
    "\\pard\\par}";

QTextTable* firstTable(const RichDocument& doc)
{
    for (QTextFrame* f : doc.body()->rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    return nullptr;
}

QString cellText(QTextTable* t, int row, int column)
{
    const QTextTableCell cell = t->cellAt(row, column);
    QTextCursor c(cell.firstCursorPosition());
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// The checks that hold after reading and after writing + reading.
void expectPriceGrid(const RichDocument& doc)
{
    QTextTable* t = firstTable(doc);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->columns(), 3);
    ASSERT_EQ(t->rows(), 4);
    EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 3);
    EXPECT_EQ(cellText(t, 0, 0), QStringLiteral("ELENCO PREZZI"));
    EXPECT_EQ(cellText(t, 1, 2), QStringLiteral("Prezzo €"));
    EXPECT_EQ(cellText(t, 2, 2), QStringLiteral("97,50"));
    EXPECT_EQ(cellText(t, 3, 0), QStringLiteral("Totale"));
    EXPECT_EQ(t->cellAt(3, 0).columnSpan(), 2);
    EXPECT_EQ(cellText(t, 3, 2), QStringLiteral("97,50"));
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    // 6504 is the same edge as 6500 written a few twips apart.
    EXPECT_EQ(lengthToTwips(widths[0].rawValue()), 1500);
    EXPECT_EQ(lengthToTwips(widths[1].rawValue()), 5000);
    EXPECT_EQ(lengthToTwips(widths[2].rawValue()), 2500);
}

} // namespace

TEST(RtfTableGrid, RowsOfDifferentLayoutsShareOneGrid)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf(kPriceTable, doc));
    expectPriceGrid(doc);
    const QByteArray written = writeRtf(doc);
    RichDocument again;
    ASSERT_TRUE(readRtf(written, again));
    expectPriceGrid(again);
    // Our own output reads back to itself.
    EXPECT_EQ(writeRtf(again), written);
}

TEST(RtfTableGrid, RowsStartingFurtherRightAndCellsNarrowerThanTheSnap)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl a\\cell b\\cell\\row"
                        "\\trowd\\trleft3000\\cellx3010\\cellx6000\\pard\\intbl x\\cell c\\cell\\row\\pard\\par}",
                        doc));
    QTextTable* t = firstTable(doc);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->columns(), 2);
    EXPECT_EQ(cellText(t, 1, 0), QString());
    // The 10-twip cell's text goes to the next cell.
    EXPECT_EQ(cellText(t, 1, 1), QStringLiteral("x\u2029c"));
}

TEST(RtfTableGrid, RowOfOneNarrowCellKeepsItsTextAndNoColumnGrowsPastACell)
{
    // The 9-twip cell is the only one of its row; the next row's cell is as
    // wide as a cell may be, and the 9-twip edge is dropped beside it. So
    // wide a table runs past the paper: it is narrowed to the page.
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\cellx9 L\\row\\cellx50031 l\\row}", doc));
    QTextTable* t = firstTable(doc);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->columns(), 1);
    EXPECT_EQ(cellText(t, 0, 0), QStringLiteral("L"));
    EXPECT_EQ(cellText(t, 1, 0), QStringLiteral("l"));
    EXPECT_EQ(lengthToTwips(t->format().columnWidthConstraints().value(0).rawValue()), PageLayout::contentWidth(doc.page));
    const QByteArray written = writeRtf(doc);
    RichDocument again;
    ASSERT_TRUE(readRtf(written, again));
    EXPECT_EQ(writeRtf(again), written);
}

TEST(RtfTableGrid, TitleRowOverARowOfMoreCellsThanBoundaries)
{
    // The cell past the row's last boundary gives its text to the cell before:
    // the title still spans the columns under it.
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\trowd\\cellx4695\\pard\\intbl Titolo\\cell\\row\\trowd\\cellx1800\\cellx4695\\cellx9600"
                        "\\pard\\intbl a\\cell b\\cell c\\cell d\\cell\\row\\pard\\par}",
                        doc));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "read" : "written and read again");
        QTextTable* t = firstTable(doc);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->columns(), 3);
        EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 2);
        EXPECT_EQ(cellText(t, 0, 0), QStringLiteral("Titolo"));
        EXPECT_EQ(cellText(t, 1, 1), QStringLiteral("b"));
        EXPECT_EQ(cellText(t, 1, 2), QStringLiteral("c\u2029d"));
        const QList<QTextLength> widths = t->format().columnWidthConstraints();
        ASSERT_EQ(widths.size(), 3);
        EXPECT_EQ(lengthToTwips(widths[0].rawValue()), 1800);
        EXPECT_EQ(lengthToTwips(widths[1].rawValue()), 2895);
        EXPECT_EQ(lengthToTwips(widths[2].rawValue()), 4905);
        ASSERT_TRUE(readRtf(writeRtf(doc), doc));
    }
}

TEST(RtfTableGrid, PdfShowsEachValueUnderItsHeading)
{
    if (!richtexttest::havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    RichDocument doc;
    ASSERT_TRUE(readRtf(kPriceTable, doc));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("prezzi.pdf"));
    QString error;
    ASSERT_TRUE(savePdf(doc, pdf, {}, &error)) << error.toStdString();
    const QList<richtexttest::PdfWord> words = richtexttest::pdfWords(pdf);
    const QRectF heading = richtexttest::pdfWord(words, QStringLiteral("Prezzo")).box;
    const QRectF description = richtexttest::pdfWord(words, QStringLiteral("Descrizione")).box;
    ASSERT_FALSE(heading.isEmpty());
    // The price column starts at 6500 twips from the left margin (325 points).
    const double column = (doc.page.marginLeft + 6500) / 20.0;
    EXPECT_GE(heading.left(), column);
    EXPECT_LT(description.right(), column);
    int prices = 0;
    for (const richtexttest::PdfWord& w : words) {
        if (w.text != QStringLiteral("97,50"))
            continue;
        ++prices;
        EXPECT_GE(w.box.left(), column);
        EXPECT_LE(w.box.right(), (doc.page.marginLeft + 9000) / 20.0);
    }
    EXPECT_EQ(prices, 2);
}
