// Headers and footers on the pages of the PDF: the body keeps clear of them
// however tall they are, and each section shows its own.
#include "richtext/RichFormat.h"
#include "richtext/RichSave.h"
#include "richtext/Rtf.h"

#include "RichTextPdfTools.h"
#include "RtfTestText.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace richtext;
using namespace richtexttest;

namespace {

QString pdfOf(const RichDocument& doc, const QTemporaryDir& dir)
{
    const QString pdf = dir.filePath(QStringLiteral("pagine.pdf"));
    QString error;
    EXPECT_TRUE(savePdf(doc, pdf, {}, &error)) << error.toStdString();
    return pdf;
}

} // namespace

// A letterhead with a picture, taller than its top margin, and a footer
// taller than its bottom margin: on every page the body's first line starts
// below the header's last line and its last line ends above the footer's
// first one, and every line of the body is drawn once.
TEST(RichTextPageTexts, BodyRunsBetweenHeaderAndFooterTallerThanTheirMargins)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    RichDocument doc;
    ASSERT_TRUE(readRtf(tallLetterheadRtf(), doc));
    QTemporaryDir dir;
    const QString pdf = pdfOf(doc, dir);
    ASSERT_EQ(pdfPages(pdf), 2);
    const QList<PdfWord> words = pdfWords(pdf);
    const QStringList body = {QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre"),
                              QStringLiteral("Sei"), QStringLiteral("Otto")};
    const QStringList footer = {QStringLiteral("Piede"), QStringLiteral("uno"), QStringLiteral("due"),
                                QStringLiteral("tre"), QStringLiteral("quattro")};
    for (const QString& line : body)
        EXPECT_EQ(std::count_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == line; }), 1)
            << line.toStdString();
    for (int page = 1; page <= 2; ++page) {
        double headerBottom = -1, footerTop = 1e9, bodyTop = 1e9, bodyBottom = -1;
        for (const PdfWord& w : words) {
            if (w.page != page)
                continue;
            if (body.contains(w.text)) {
                bodyTop = std::min(bodyTop, w.box.top());
                bodyBottom = std::max(bodyBottom, w.box.bottom());
            } else if (footer.contains(w.text)) {
                footerTop = std::min(footerTop, w.box.top());
            } else {
                headerBottom = std::max(headerBottom, w.box.bottom());
            }
        }
        SCOPED_TRACE(page);
        ASSERT_GT(headerBottom, 72) << "six lines of letterhead are more than an inch";
        ASSERT_LT(footerTop, 1e9);
        ASSERT_GT(bodyBottom, 0);
        EXPECT_GE(bodyTop + 0.5, headerBottom);
        EXPECT_LE(bodyBottom, footerTop + 0.5);
    }
}

// Each section's header on its own pages, the first section's footer on all
// of them; written back with both headers, and shown alike after reading.
TEST(RichTextPageTexts, EachSectionShowsItsOwnHeaderAndIsWrittenBack)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf(kSectionHeadersRtf, doc));
    ASSERT_EQ(doc.sectionCount(), 2);
    const QByteArray written = writeRtf(doc);
    EXPECT_TRUE(written.contains("\\sect\\sectd\n{\\header\\pard")) << written.toStdString();
    RichDocument again;
    ASSERT_TRUE(readRtf(written, again));
    ASSERT_EQ(again.sectionCount(), 2);
    EXPECT_EQ(writeRtf(again).toStdString(), written.toStdString());
    EXPECT_EQ(visiblePlainText(again.pageText(1, PageText::Header)), QStringLiteral("Intestazione della parte seconda"));
    EXPECT_TRUE(again.pageText(1, PageText::Footer)->isEmpty());

    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    QTemporaryDir dir;
    const QStringList headers = {QStringLiteral("Intestazione della parte prima"),
                                 QStringLiteral("Intestazione della parte prima"),
                                 QStringLiteral("Intestazione della parte seconda")};
    for (const RichDocument* shown : {&doc, &again}) {
        const QString pdf = pdfOf(*shown, dir);
        ASSERT_EQ(pdfPages(pdf), 3);
        for (int page = 1; page <= 3; ++page) {
            const QString text = pdfText(pdf, page, page).simplified();
            EXPECT_TRUE(text.startsWith(headers[page - 1])) << page << ": " << text.toStdString();
            EXPECT_EQ(text.count(QStringLiteral("Intestazione")), 1) << page << ": " << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("Piede comune"))) << page << ": " << text.toStdString();
        }
    }
}

// A section that starts within a page shows its header from the next page
// on; the page break its first paragraph starts with is the section's own.
TEST(RichTextPageTexts, SectionWithinAPageTakesOverFromTheNextPage)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\ansi{\\header A\\par}Uno\\par\\sect\\sectd\\sbknone\\titlepg{\\header B\\par}"
                        "{\\headerf C\\par}Due\\page Tre\\par\\sect\\sectd Quattro\\par}",
                        doc));
    ASSERT_EQ(doc.sectionCount(), 3);
    const QByteArray written = writeRtf(doc);
    EXPECT_TRUE(written.contains("\\sect\\sectd\\sbknone\\titlepg\n")) << written.toStdString();
    EXPECT_EQ(written.count("\\pagebb"), 1) << written.toStdString();
    RichDocument again;
    ASSERT_TRUE(readRtf(written, again));
    EXPECT_EQ(writeRtf(again).toStdString(), written.toStdString());

    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    QTemporaryDir dir;
    const QString pdf = pdfOf(again, dir);
    ASSERT_EQ(pdfPages(pdf), 3);
    // Page 1: the first section's; page 2 is the second section's first page
    // (its first-page header); the third section has no header and keeps the
    // second one's.
    const QStringList expected = {QStringLiteral("A Uno Due"), QStringLiteral("C Tre"), QStringLiteral("B Quattro")};
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(pdfText(pdf, page, page).simplified().toStdString(), expected[page - 1].toStdString()) << page;
}

// Sections with page texts of their own are bounded: past the bound a section
// break still breaks, and its page texts are read over.
TEST(RichTextPageTexts, SectionsWithPageTextsOfTheirOwnAreBounded)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 1; i <= 1500; ++i)
        rtf += "\\sect\\sectd\\sbknone{\\header H" + QByteArray::number(i) + "\\par}P" + QByteArray::number(i) + "\\par ";
    rtf += '}';
    RichDocument doc;
    ASSERT_TRUE(readRtf(rtf, doc));
    ASSERT_EQ(doc.sectionCount(), 1001);
    EXPECT_EQ(visiblePlainText(doc.pageText(1000, PageText::Header)), QStringLiteral("H1000"));
    EXPECT_TRUE(visiblePlainText(doc.body()).endsWith(QStringLiteral("P1499\nP1500")));
    RichDocument again;
    ASSERT_TRUE(readRtf(writeRtf(doc), again));
    EXPECT_EQ(again.sectionCount(), 1001);
    EXPECT_EQ(visiblePlainText(again.body()), visiblePlainText(doc.body()));
}
