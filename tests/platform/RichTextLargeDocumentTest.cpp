// Documents longer than one text layout holds (about 2,300 A4 pages at 1440
// dpi) are paginated in pieces: the page count and the PDF stay right.
#include "richtext/PageLayout.h"
#include "richtext/RichSave.h"
#include "richtext/Rtf.h"

#include "RichTextPdfTools.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

// Paragraphs one inch high each: ten on an A4 page with 2 cm margins
// (14,570 twips of text), some of them starting a new page.
QByteArray inchLines(int lines, int breakEvery = 0)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";
    rtf.reserve(lines * 48);
    for (int i = 1; i <= lines; ++i) {
        rtf += "\\pard\\sl-1440\\slmult0";
        if (breakEvery > 0 && i % breakEvery == 0)
            rtf += "\\pagebb";
        rtf += "\\plain\\f0\\fs20 Riga " + QByteArray::number(i) + "\\par\n";
    }
    return rtf + "}";
}

int pages(const QByteArray& rtf)
{
    RichDocument doc;
    if (!readRtf(rtf, doc))
        return -1;
    return PageLayout::pageCount(doc);
}

} // namespace

TEST(RichTextLargeDocument, PageCountIsRightBeyondOneLayout)
{
    EXPECT_EQ(pages(inchLines(10)), 1);
    EXPECT_EQ(pages(inchLines(11)), 2);
    EXPECT_EQ(pages(inchLines(1000)), 100);
    EXPECT_EQ(pages(inchLines(20000)), 2000);
    EXPECT_EQ(pages(inchLines(30000)), 3000);
    EXPECT_EQ(pages(inchLines(30001)), 3001);
    // Every 7th line starts a page: 3,000 page breaks after a first page of 6 lines.
    EXPECT_EQ(pages(inchLines(21000, 7)), 3001);
}

TEST(RichTextLargeDocument, PdfHasEveryPageAndTheLastLine)
{
    if (!richtexttest::havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    RichDocument doc;
    ASSERT_TRUE(readRtf(inchLines(30000), doc));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lungo.pdf"));
    QString error;
    ASSERT_TRUE(savePdf(doc, pdf, {}, &error)) << error.toStdString();
    EXPECT_EQ(richtexttest::pdfPages(pdf), 3000);
    const QString last = richtexttest::pdfText(pdf, 3000, 3000);
    EXPECT_TRUE(last.contains(QStringLiteral("Riga 29991"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Riga 30000")));
    // A page in the middle, where the layout is split, has its ten lines.
    const QString middle = richtexttest::pdfText(pdf, 2400, 2400);
    EXPECT_TRUE(middle.contains(QStringLiteral("Riga 23991")) && middle.contains(QStringLiteral("Riga 24000")))
        << middle.toStdString();
}
