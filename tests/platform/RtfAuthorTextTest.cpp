// Text other programs write in ways of their own shows as its author meant
// it: tracked changes as accepted, the page count where it is drawn, raised
// and lowered text, symbols of fields, numbers of older lists.
#include "richtext/PageField.h"
#include "richtext/RichFormat.h"
#include "richtext/RichSave.h"
#include "richtext/Rtf.h"

#include "RichTextPdfTools.h"
#include "RtfTestText.h"

#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

struct TextCase {
    const char* name;
    QByteArray rtf;
    QString text;
};

void expectBodyTexts(const std::initializer_list<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        RichDocument doc;
        ASSERT_TRUE(readRtf(c.rtf, doc)) << c.name;
        EXPECT_EQ(visiblePlainText(doc.body()).toStdString(), c.text.toStdString()) << c.name;
        // What is written reads back the same.
        const QByteArray written = writeRtf(doc);
        RichDocument again;
        ASSERT_TRUE(readRtf(written, again)) << c.name;
        EXPECT_EQ(visiblePlainText(again.body()).toStdString(), c.text.toStdString()) << c.name << " written back";
        EXPECT_EQ(writeRtf(again), written) << c.name;
    }
}

// The format of the last character of the word.
QTextCharFormat formatOf(QTextDocument* doc, const QString& word)
{
    QTextCursor c(doc);
    c.setPosition(doc->find(word).selectionEnd());
    return c.charFormat();
}

} // namespace

TEST(RtfAuthorText, TrackedChangesAreReadAsAccepted)
{
    expectBodyTexts({
        {"deleted and inserted runs", "{\\rtf1\\ansi Importo di {\\deleted 90 }{\\revised 120 }euro.\\par}",
         QStringLiteral("Importo di 120 euro.")},
        {"as Word writes them",
         "{\\rtf1\\ansi{\\*\\revtbl{Unknown;}{Mario Rossi;}}Importo di {\\deleted\\revauthdel1\\revdttmdel1234567 90}"
         "{\\revised\\revauth1\\revdttm1234567 120} euro.\\par}",
         QStringLiteral("Importo di 120 euro.")},
        {"deleted paragraph mark joins the paragraphs",
         "{\\rtf1\\ansi Primo paragrafo{\\deleted  tolto.\\par Secondo}, unito.\\par Terzo.\\par}",
         QStringLiteral("Primo paragrafo, unito.\nTerzo.")},
        {"switched off inside, and by plain", "{\\rtf1\\ansi a{\\deleted x{\\deleted0 b}y\\plain c}d\\deleted e\\deleted0 f\\par}",
         QStringLiteral("abcdf")},
        {"tabs, symbols, hex and Unicode of a deletion",
         "{\\rtf1\\ansi a{\\deleted \\tab\\~\\'e0\\u8364?\\line}b\\par}", QStringLiteral("ab")},
        {"fields, page numbers, notes and pictures of a deletion",
         QByteArray("{\\rtf1\\ansi a{\\deleted {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}{\\field{\\*\\fldinst PAGE}}\\chpgn"
                    "{\\super\\chftn}{\\footnote nota} {\\pict\\pngblip ")
             + richtexttest::kRedPngHex + "}\\page}b{\\super\\chftn}{\\footnote vera}\\par}",
         QStringLiteral("ab1 [1 vera]")},
        {"a deletion in a table cell leaves the table",
         "{\\rtf1\\ansi\\trowd\\cellx3000\\cellx6000\\pard\\intbl {\\deleted vecchio}nuovo\\cell {\\deleted\\par}b\\cell\\row"
         "\\pard Fine\\par}",
         QStringLiteral("\nnuovo\nb\nFine")},
    });
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\ansi\\trowd\\cellx3000\\pard\\intbl {\\deleted x\\cell\\row}\\pard y\\par}", doc));
    ASSERT_EQ(doc.body()->rootFrame()->childFrames().size(), 1);
    EXPECT_EQ(qobject_cast<QTextTable*>(doc.body()->rootFrame()->childFrames().first())->rows(), 1);
}

// "Pagina PAGE di NUMPAGES" in the footer of three pages: each page shows its
// number and the count, also after writing and reading, where both stay fields.
TEST(RtfAuthorText, PageCountFieldShowsThePagesWhereItIsDrawn)
{
    if (!richtexttest::havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\footer \\pard\\qc\\f0 Pagina {\\field{\\*\\fldinst PAGE }"
                           "{\\fldrslt 1}} di {\\field{\\*\\fldinst {NUMPAGES \\\\* MERGEFORMAT}}{\\fldrslt {1}}}\\par}"
                           "\\pard\\f0 Uno\\page Due\\page Tre\\par}";
    RichDocument doc;
    ASSERT_TRUE(readRtf(rtf, doc));
    EXPECT_EQ(pageFieldKind(formatOf(doc.footer(), QStringLiteral("Pagina 1"))), PageFieldKind::Number);
    EXPECT_EQ(pageFieldKind(formatOf(doc.footer(), QStringLiteral("1 di"))), PageFieldKind::None);
    EXPECT_EQ(pageFieldKind(formatOf(doc.footer(), QStringLiteral("di 1"))), PageFieldKind::Count);

    const QByteArray written = writeRtf(doc);
    EXPECT_TRUE(written.contains("{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt")) << written.toStdString();
    EXPECT_TRUE(written.contains("{\\field{\\*\\fldinst PAGE}{\\fldrslt")) << written.toStdString();
    RichDocument again;
    ASSERT_TRUE(readRtf(written, again));
    EXPECT_EQ(writeRtf(again), written);

    QTemporaryDir dir;
    for (const RichDocument* shown : {&doc, &again}) {
        const QString pdf = dir.filePath(QStringLiteral("pagine.pdf"));
        QString error;
        ASSERT_TRUE(savePdf(*shown, pdf, {}, &error)) << error.toStdString();
        ASSERT_EQ(richtexttest::pdfPages(pdf), 3);
        for (int page = 1; page <= 3; ++page) {
            const QString text = richtexttest::pdfText(pdf, page, page).simplified();
            EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 di 3").arg(page))) << page << ": " << text.toStdString();
        }
    }
}

TEST(RtfAuthorText, RaisedAndLoweredTextIsSuperscriptAndSubscript)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\ansi Superficie 30 m{\\up6\\fs16 2}, acqua H{\\dn4 2}O, {\\super a\\up0 b}{\\up c\\up0 d}"
                        "{\\dn-6 e}\\par}",
                        doc));
    EXPECT_EQ(doc.body()->toPlainText(), QStringLiteral("Superficie 30 m2, acqua H2O, abcde"));
    const struct {
        const char* word;
        QTextCharFormat::VerticalAlignment expected;
    } cases[] = {
        {"m2", QTextCharFormat::AlignSuperScript}, {"H2", QTextCharFormat::AlignSubScript},
        {"ab", QTextCharFormat::AlignSuperScript}, {"bc", QTextCharFormat::AlignSuperScript},
        {"cd", QTextCharFormat::AlignNormal},      {"de", QTextCharFormat::AlignSuperScript},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatOf(doc.body(), QString::fromLatin1(c.word)).verticalAlignment(), c.expected) << c.word;
    EXPECT_TRUE(writeRtf(doc).contains("\\fs16\\super 2}")) << writeRtf(doc).toStdString();
}

TEST(RtfAuthorText, SymbolFieldsAndOldStyleNumbersAreShown)
{
    expectBodyTexts({
        {"symbol of the Symbol font with an empty result",
         "{\\rtf1\\ansi Tolleranza {\\field{\\*\\fldinst SYMBOL 177 \\\\f \"Symbol\" \\\\s 11}{\\fldrslt }}2 mm\\par}",
         QStringLiteral("Tolleranza ±2 mm")},
        {"symbols by hexadecimal code, in Unicode and in the document's letters",
         "{\\rtf1\\ansi {\\field{\\*\\fldinst SYMBOL 0xB3 \\\\f Symbol}} {\\field{\\*\\fldinst SYMBOL 8364 \\\\u}} "
         "{\\field{\\*\\fldinst SYMBOL 224 \\\\a \\\\f Arial}} {\\field{\\*\\fldinst SYMBOL 999999}}\\par}",
         QStringLiteral("≥ € à ")},
        {"a symbol that shows its result keeps it",
         "{\\rtf1\\ansi {\\field{\\*\\fldinst SYMBOL 177 \\\\f Symbol}{\\fldrslt {\\f1 \\'b1}}}\\par}", QStringLiteral("±")},
        {"numbered paragraphs without their labels",
         "{\\rtf1\\ansi\\pard{\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360{\\pntxta .}}\\fi-360\\li360 Prima\\par Seconda\\par"
         "\\pard Testo\\par\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360{\\pntxta .}}Terza\\par}",
         QStringLiteral("1.\tPrima\n2.\tSeconda\nTesto\n3.\tTerza")},
        {"letters, Roman numbers, brackets, a start and bullets",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\pard{\\pn\\pnlvlbody\\pnlcltr\\pnstart3{\\pntxtb (}"
         "{\\pntxta )}}c\\par d\\par\\pard{\\pn\\pnlvlbody\\pnucrm{\\pntxta .}}uno\\par"
         "\\pard{\\pn\\pnlvlblt\\pnf1{\\pntxtb \\'b7}}punto\\par\\pard{\\pn\\pnlvlcont}segue\\par}",
         QStringLiteral("(c)\tc\n(d)\td\nI.\tuno\n•\tpunto\nsegue")},
        {"outline levels start their lower levels again",
         "{\\rtf1\\ansi\\pard{\\pn\\pnlvl1\\pnucrm{\\pntxta .}}A\\par\\pard{\\pn\\pnlvl2\\pndec{\\pntxta )}}a\\par b\\par"
         "\\pard{\\pn\\pnlvl1\\pnucrm{\\pntxta .}}B\\par\\pard{\\pn\\pnlvl2\\pndec{\\pntxta )}}c\\par}",
         QStringLiteral("I.\tA\n1)\ta\n2)\tb\nII.\tB\n1)\tc")},
        {"a label given by the text is not doubled",
         "{\\rtf1\\ansi{\\pntext 1.\\tab}\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}Prima\\par"
         "{\\pntext 2.\\tab}Seconda\\par}",
         QStringLiteral("1.\tPrima\n2.\tSeconda")},
    });
}
