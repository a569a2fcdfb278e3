#include "richtext/PageLayout.h"
#include "richtext/TextControlModel.h"

#include "RichTextPdfTools.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace richtext;
using namespace richtexttest;

namespace {

void addPageFooter(TextControlModel& m, const QString& text)
{
    m.setHeaderFooter(5);
    m.headerFooterSelect(4);
    m.setSelStart(0);
    m.setTabCurrent(1);
    m.setTabPos(10050);
    m.setTabType(2);
    m.setFontSize(8);
    m.setSelText(text + QStringLiteral("\tPagina n. "));
    m.setFieldType(m.insertField(QString()), 3);
    m.headerFooterSelect(0);
}

} // namespace

TEST(RichTextPages, PdfOfThreePagesShowsTheFooterOnTheLastPage)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    TextControlModel m;
    m.setText(QStringLiteral("Prima pagina\fSeconda pagina\fTerza pagina"));
    addPageFooter(m, QStringLiteral("Capitolato speciale"));
    ASSERT_EQ(m.currentPages(), 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tre.pdf"));
    QString error;
    ASSERT_TRUE(m.save(pdf, SavePdf, &error)) << error.toStdString();
    EXPECT_EQ(pdfPages(pdf), 3);
    const QString last = pdfText(pdf, 3, 3);
    EXPECT_TRUE(last.contains(QStringLiteral("Pagina n. 3"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Terza pagina")));
    EXPECT_TRUE(last.contains(QStringLiteral("Capitolato speciale")));
    EXPECT_FALSE(last.contains(QStringLiteral("Seconda pagina")));
}

TEST(RichTextPages, PageOfEveryPositionAgreesWithThePdf)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    TextControlModel m;
    m.setPageMarginL(907);
    m.setPageMarginR(907);
    m.setPageMarginT(1134);
    m.setPageMarginB(1020);
    QString text;
    for (int i = 1; i <= 120; ++i)
        text += QStringLiteral("Paragrafo P%1 con un testo abbastanza lungo da andare a capo almeno una volta sulla riga, "
                               "perché la pagina sia piena di righe vere.\r\n")
                    .arg(i);
    m.setText(text);
    // A table in the middle, whose rows may cross a page.
    m.setSelStart(m.find(QStringLiteral("Paragrafo P60 ")));
    const int table = m.insertTable(30, 2);
    for (int r = 1; r <= 30; ++r)
        m.setCellText(table, r, 2, QStringLiteral("Cella C%1").arg(r));
    addPageFooter(m, QStringLiteral("Piede"));

    const int pages = m.currentPages();
    ASSERT_GE(pages, 5);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lungo.pdf"));
    ASSERT_TRUE(m.save(pdf, SavePdf));
    ASSERT_EQ(pdfPages(pdf), pages);
    const QStringList pageTexts = pdfText(pdf).split(QLatin1Char('\f'));
    ASSERT_GE(pageTexts.size(), pages);

    auto checkMarker = [&](const QString& marker) {
        m.setSelStart(0);
        const int pos = m.find(marker, 0, FindMatchCase);
        ASSERT_GE(pos, 0) << marker.toStdString();
        const int page = m.pageOfPosition(pos);
        EXPECT_TRUE(pageTexts.at(page - 1).contains(marker)) << marker.toStdString() << " page " << page;
    };
    for (int i = 1; i <= 120; ++i)
        checkMarker(QStringLiteral("P%1 ").arg(i));
    for (int r = 1; r <= 30; ++r)
        checkMarker(QStringLiteral("C%1").arg(r));
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(pageTexts.at(p - 1).contains(QStringLiteral("Pagina n. %1").arg(p))) << p;
    EXPECT_EQ(m.pageOfPosition(m.textLength()), pages);
    m.setSelStart(0);
    EXPECT_EQ(m.pageOfInputPosition(), 1);
}

TEST(RichTextPages, EmptyDocumentHasOnePage)
{
    TextControlModel m;
    EXPECT_EQ(m.currentPages(), 1);
    EXPECT_EQ(m.pageOfPosition(0), 1);
    EXPECT_EQ(PageLayout::contentWidth(m.document().page), 11906 - 2 * 1134);
}
