// HTML written from the model: units on every length, UTF-8, tables with
// their widths, borders and spans; LibreOffice shows it as our PDF does.
#include "richtext/RichSave.h"
#include "richtext/Rtf.h"

#include "RichTextPdfTools.h"
#include "TestSupport.h"

#include <QProcess>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

const QByteArray kPrices =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
    "\\pard\\qc\\plain\\f0\\fs28\\b Elenco prezzi\\par\n"
    "\\trowd\\trgaph70\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx9000\n"
    "\\pard\\intbl\\qc\\plain\\f0\\fs20 ELENCO PREZZI\\cell\\row\n"
    "\\trowd\\trgaph70\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx1500"
    "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx6500"
    "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx9000\n"
    "\\pard\\intbl\\plain\\f0\\fs20 Codice\\cell Descrizione dei lavori e delle forniture\\cell\\qr Prezzo \\'80\\cell\\row\n"
    "\\trowd\\trgaph70\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx1500"
    "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx6500"
    "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx9000\n"
    "\\pard\\intbl\\plain\\f0\\fs20 A.01.001\\cell Scavo di sbancamento in terreno di qualsiasi natura\\cell\\qr 97,50\\cell\\row\n"
    "\\pard\\plain\\f0\\fs22\\par\n"
    "\\pard\\plain\\f0\\fs22\\ul CATEGORIE SCORPORABILI E SUBAPPALTABILI\\par\n}";

} // namespace

TEST(RichHtml, LengthsHaveUnitsAndTablesTheirGrid)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf(kPrices, doc));
    const QString html = QString::fromUtf8(htmlBytes(doc));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("Prezzo €")));
    // No length without its unit (Qt's own HTML writes "padding-top:2.66667;").
    static const QRegularExpression bare(QStringLiteral("(margin|padding|border|width|height|text-indent)[a-z-]*:\\s*-?[0-9.]+\\s*[;\"]"));
    EXPECT_FALSE(bare.match(html).hasMatch()) << bare.match(html).captured(0).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<td colspan=\"3\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("<col width=\"100\" style=\"width: 75pt;\"><col width=\"333\" style=\"width: 250pt;\">"
                                             "<col width=\"167\" style=\"width: 125pt;\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("border-left: 0.5pt solid #000000")));
    EXPECT_TRUE(html.contains(QStringLiteral("text-align: right")));
}

TEST(RichHtml, TextWithoutAFontOfItsOwnTakesTheDocumentsAndThePageItsTitle)
{
    RichDocument doc;
    doc.body()->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    doc.body()->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Scuola <media> & palestra"));
    // A table and a heading written without a font, as the composition does.
    QTextCursor c(doc.body());
    QTextCharFormat grassetto;
    grassetto.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("CATEGORIE"), grassetto);
    c.insertTable(1, 2);
    const QString html = QString::fromUtf8(htmlBytes(doc));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Scuola &lt;media&gt; &amp; palestra</title>")));
    QSet<QString> famiglie;
    static const QRegularExpression famiglia(QStringLiteral("font-family:\\s*'([^']*)'"));
    for (auto it = famiglia.globalMatch(html); it.hasNext();)
        famiglie.insert(it.next().captured(1));
    EXPECT_EQ(famiglie, QSet<QString>{QStringLiteral("Arial")});
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("body \\{[^}]*font-family: 'Arial'; font-size: 10pt;"))));
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("table \\{[^}]*font-family: 'Arial'"))));
    EXPECT_FALSE(html.contains(QStringLiteral("serif")));
}

TEST(RichHtml, LibreOfficeShowsTheColumnsOfOurPdf)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || !richtexttest::havePoppler())
        GTEST_SKIP() << "soffice o poppler-utils assenti";
    RichDocument doc;
    ASSERT_TRUE(readRtf(kPrices, doc));
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("prezzi.html"));
    ASSERT_TRUE(testsupport::writeAll(html, htmlBytes(doc)));
    QProcess process;
    process.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profilo"))).toString(QUrl::FullyEncoded),
                            QStringLiteral("--headless"), QStringLiteral("--infilter=HTML (StarWriter)"),
                            QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.path(), html});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QList<richtexttest::PdfWord> words = richtexttest::pdfWords(dir.filePath(QStringLiteral("prezzi.pdf")));
    ASSERT_FALSE(words.isEmpty()) << process.readAllStandardError().constData();
    QString error;
    const QString ours = dir.filePath(QStringLiteral("nostro.pdf"));
    ASSERT_TRUE(savePdf(doc, ours, {}, &error)) << error.toStdString();
    const QList<richtexttest::PdfWord> ourWords = richtexttest::pdfWords(ours);
    // Every value stands in its column as in our PDF: left-aligned cells by
    // their left edge, the right-aligned prices by their right edge.
    for (const char* word : {"Codice", "Descrizione", "A.01.001", "Scavo"}) {
        const QRectF theirs = richtexttest::pdfWord(words, QLatin1String(word)).box;
        ASSERT_FALSE(theirs.isEmpty()) << word;
        EXPECT_NEAR(theirs.left(), richtexttest::pdfWord(ourWords, QLatin1String(word)).box.left(), 2) << word;
    }
    for (const char* word : {"€", "97,50"})
        EXPECT_NEAR(richtexttest::pdfWord(words, QString::fromUtf8(word)).box.right(),
                    richtexttest::pdfWord(ourWords, QString::fromUtf8(word)).box.right(), 2) << word;
}
