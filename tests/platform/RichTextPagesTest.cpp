#include "richtext/PageLayout.h"
#include "richtext/TextControlModel.h"

#include "RichTextPdfTools.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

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

TEST(RichTextPages, LineAtAPageBreakIsDrawnOnlyOnItsOwnPage)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    // Paragraphs of one and of several lines, so pages break both between
    // paragraphs and inside one; a table whose rows cross pages.
    TextControlModel m;
    QString text;
    for (int i = 1; i <= 150; ++i) {
        text += QStringLiteral("Inizio%1 ").arg(i);
        if (i % 3 == 0)
            text += QStringLiteral("testo che va a capo piu volte sulla pagina perche le righe spezzate "
                                   "da un salto di pagina contino anche dentro un paragrafo lungo ")
                        .repeated(2);
        text += QStringLiteral("Fine%1\r\n").arg(i);
    }
    m.setText(text);
    m.setSelStart(m.find(QStringLiteral("Inizio100 ")));
    const int table = m.insertTable(40, 2);
    for (int r = 1; r <= 40; ++r) {
        m.setCellText(table, r, 1, QStringLiteral("Riga%1").arg(r));
        m.setCellText(table, r, 2, QStringLiteral("Cella%1 una cella di piu righe, ").arg(r)
                                       + QStringLiteral("parole ").repeated(25) + QStringLiteral("Coda%1").arg(r));
    }
    ASSERT_GE(m.currentPages(), 5);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("salti.pdf"));
    ASSERT_TRUE(m.save(pdf, SavePdf));
    const QString all = pdfText(pdf);
    const QStringList pageTexts = all.split(QLatin1Char('\f'));
    ASSERT_GE(pageTexts.size(), m.currentPages());

    QStringList words;
    for (int i = 1; i <= 150; ++i)
        words << QStringLiteral("Inizio%1").arg(i) << QStringLiteral("Fine%1").arg(i);
    for (int r = 1; r <= 40; ++r)
        words << QStringLiteral("Riga%1").arg(r) << QStringLiteral("Cella%1").arg(r) << QStringLiteral("Coda%1").arg(r);
    int cellsOverABreak = 0;
    for (int r = 1; r <= 40; ++r)
        cellsOverABreak += m.pageOfPosition(m.find(QStringLiteral("Cella%1 ").arg(r), 0, FindMatchCase))
                           != m.pageOfPosition(m.find(QStringLiteral("Coda%1").arg(r), 0, FindMatchCase | FindWholeWord));
    EXPECT_GE(cellsOverABreak, 1);
    for (const QString& word : words) {
        const QRegularExpression exact(QStringLiteral("\\b%1\\b").arg(word));
        EXPECT_EQ(all.count(exact), 1) << word.toStdString();
        m.setSelStart(0);
        const int at = m.find(word, 0, FindMatchCase | FindWholeWord);
        ASSERT_GE(at, 0) << word.toStdString();
        const int page = m.pageOfPosition(at);
        EXPECT_EQ(pageTexts.at(page - 1).count(exact), 1) << word.toStdString() << " page " << page;
    }
}

namespace {

// An RTF over the size at which the model drops the layout and lays the text
// out again as a whole: a few 12 point paragraphs and a long ignored group.
QByteArray longRtf(const QString& marker)
{
    QByteArray rtf = QByteArrayLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\riempitivo ");
    rtf += QByteArray(300 * 1024, 'x');
    rtf += "}\\pard\\f0\\fs24 ";
    for (int i = 1; i <= 20; ++i)
        rtf += marker.toLatin1() + QByteArray::number(i) + " testo di prova del paragrafo\\par ";
    return rtf + '}';
}

// Height in points of the first word starting with prefix on page 1 (-1: none).
double wordHeight(const QString& pdf, const QString& prefix)
{
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                                QStringLiteral("1"), QStringLiteral("-l"),
                                                                QStringLiteral("1"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"[-0-9.]+\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(3).startsWith(prefix))
            return m.captured(2).toDouble() - m.captured(1).toDouble();
    }
    return -1;
}

double firstLineHeight(QTextDocument* doc, const QString& marker)
{
    const QTextBlock block = doc->find(marker).block();
    if (!block.isValid() || !block.layout() || block.layout()->lineCount() == 0)
        return -1;
    return block.layout()->lineAt(0).height();
}

} // namespace

TEST(RichTextPages, LongRtfInsertedAtTheCaretKeepsItsSize)
{
    struct Case {
        const char* name;
        bool footer;
        bool pageAlreadyLaidOut;
    };
    const Case cases[] = {
        {"corpo", false, true},
        {"corpo mai impaginato", false, false},
        {"piede", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextControlModel m;
        m.setText(QStringLiteral("Prima riga\r\nSeconda riga"));
        if (c.pageAlreadyLaidOut) {
            ASSERT_EQ(m.currentPages(), 1);
        }
        if (c.footer) {
            m.setHeaderFooter(5);
            m.headerFooterSelect(4);
        }
        m.setSelStart(0);
        ASSERT_TRUE(m.loadRtf(longRtf(QStringLiteral("Marcatore")), true));
        if (c.footer)
            m.headerFooterSelect(0);
        QTextDocument* doc = c.footer ? m.document().footer() : m.document().body();
        if (c.footer) {
            PageLayout::applyUnpaged(doc, m.document().page);
        } else {
            ASSERT_EQ(m.currentPages(), 1);
        }
        // 12 points are 240 twips; a line is a little taller than its font.
        const double line = firstLineHeight(doc, QStringLiteral("Marcatore1 "));
        EXPECT_GT(line, 240);
        EXPECT_LT(line, 400);

        if (!havePoppler())
            continue;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lungo.pdf"));
        ASSERT_TRUE(m.save(pdf, SavePdf));
        const double height = wordHeight(pdf, QStringLiteral("Marcatore1"));
        EXPECT_GT(height, 10) << height;
        EXPECT_LT(height, 20) << height;
    }
}
