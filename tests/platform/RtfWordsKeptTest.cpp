// Small texts in the shapes other programs write, each of which once lost or
// hid words here (or took minutes to lay out). Every one is read, laid out,
// drawn to PDF by our page renderer and written back; its words must be
// there each time. Each fixture also seeds
// the RTF reader's fuzzer (tests/fuzz/rtf/regressions.txt).
#include "richtext/PageLayout.h"
#include "richtext/RichFormat.h"
#include "richtext/RichSave.h"
#include "richtext/Rtf.h"

#include "RichTextPdfTools.h"
#include "RtfTestText.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

struct Fixture {
    const char* name;
    QByteArray rtf;
    // Words that must be shown: read, in the PDF and after writing back.
    QStringList words;
    // Pages of the PDF; 0 leaves them unchecked.
    int pages = 0;
    // Pictures shown: read, in the PDF and after writing back; -1 leaves them unchecked.
    int pictures = -1;
    // Words that must not be shown (nor written): read, in the PDF and in the RTF written back.
    QStringList absent = {};
};

std::vector<Fixture> fixtures()
{
    return {
        {"style mark after an ignorable star",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Prima {\\i\\*\\cs7 parola corsiva} e {\\*\\cs8\\b nero}.\\par}",
         {QStringLiteral("Prima parola corsiva e nero.")}},
        {"embedded objects", richtexttest::embeddedObjectsRtf(),
         {QStringLiteral("Tabella di calcolo"), QStringLiteral("prima."), QStringLiteral("Formula"), QStringLiteral("dopo."),
          QStringLiteral("Disegno"), QStringLiteral("senza risultato.")},
         0,
         3},
        {"content after the root group",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Testo del capitolato.\\par}\r\n}{\\*\\generator x}coda",
         {QStringLiteral("Testo del capitolato.")}},
        {"nested document left open",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Prima parte.\\par{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0 "
         "Testo incollato.\\par Seconda parte.\\par}",
         {QStringLiteral("Prima parte."), QStringLiteral("Testo incollato."), QStringLiteral("Seconda parte.")}},
        {"document never closed",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Art. 1 - Oggetto\\par{\\b Lavori di manutenzione",
         {QStringLiteral("Art. 1 - Oggetto"), QStringLiteral("Lavori di manutenzione")}},
        {"section breaks",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\sectd\\f0 Capitolo primo.\\par\\sect\\sectd\\sbkpage Capitolo secondo.\\par"
         "\\sect\\sectd\\sbknone Di seguito.\\par\\sect\\sectd\\trowd\\cellx4000\\intbl Tabella in pagina nuova.\\cell\\row"
         "\\pard\\sect}",
         {QStringLiteral("Capitolo primo."), QStringLiteral("Capitolo secondo."), QStringLiteral("Di seguito."),
          QStringLiteral("Tabella in pagina nuova.")},
         3},
        {"headers of every kind",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\facingp\\titlepg{\\header \\pard\\f0 Intestazione dispari\\par}"
         "{\\headerl \\pard\\f0 Intestazione pari\\par}{\\headerf \\pard\\f0 Intestazione prima pagina\\par}"
         "{\\footerl \\pard\\f0 Piede pari\\par}{\\footerf \\pard\\f0 Piede prima pagina\\par}"
         "{\\footerr \\pard\\f0 Piede dispari\\par}\\pard\\f0 Pagina uno\\page Pagina due\\page Pagina tre\\par}",
         {QStringLiteral("Intestazione dispari"), QStringLiteral("Intestazione pari"),
          QStringLiteral("Intestazione prima pagina"), QStringLiteral("Piede pari"), QStringLiteral("Piede prima pagina"),
          QStringLiteral("Piede dispari"), QStringLiteral("Pagina tre")},
         3},
        {"Mac Japanese",
         "{\\rtf1\\mac\\ansicpg10001{\\fonttbl{\\f0\\fnil\\fcharset78 Osaka;}{\\f1\\fnil Arial;}}\\f0 "
         "\\'93\\'fa\\'96\\'7b\\'8c\\'ea\\'82\\'cc\\'83\\'65\\'83\\'4c\\'83\\'58\\'83\\'67 {\\f1 \\'93\\'fa\\'96\\'7b}\\par}",
         {QStringLiteral("日本語のテキスト 日本")}},
        {"fonts named with their script",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman Cyr;}{\\f1\\fswiss\\fcharset238 Arial CE;}}\\f0 "
         "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 {\\f1 \\'9eivnosti}\\par}",
         {QStringLiteral("Привет živnosti")}},
        {"Wingdings bullets",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Wingdings;}}{\\listtext\\pard\\plain\\f1 \\'a7\\tab}\\f0 "
         "Prima voce\\par{\\listtext\\f1 v\\tab}Seconda voce\\par{\\f1\\u-3929?}\\tab Terza voce\\par}",
         {QStringLiteral("\u25aa"), QStringLiteral("Prima voce"), QStringLiteral("\u2756"), QStringLiteral("Seconda voce"),
          QStringLiteral("Terza voce")}},
        {"superscript ended by plain",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Superficie di 120 m\\plain\\f0\\super 2\\plain\\f0  da pavimentare\\par "
         "Volume {\\super 3}\\par Acqua H{\\sub 2}O\\par}",
         {QStringLiteral("Superficie di 120 m2 da pavimentare"), QStringLiteral("Volume 3"), QStringLiteral("H2O")}},
        {"nested table wider than its cell",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\\trowd\\cellx2000\\cellx6000\\cellx9600\\pard\\intbl Prima\\cell"
         "\\pard\\intbl Seconda\\cell\\pard\\intbl\\itap2 Alfa\\nestcell\\pard\\intbl\\itap2 Beta\\nestcell"
         "{\\*\\nesttableprops\\trowd\\trgaph108\\cellx5000\\cellx10000\\nestrow}{\\nonesttables\\par}"
         "\\pard\\intbl Terza\\cell\\row\\pard Fine\\par}",
         {QStringLiteral("Prima"), QStringLiteral("Seconda"), QStringLiteral("Alfa"), QStringLiteral("Beta"),
          QStringLiteral("Terza"), QStringLiteral("Fine")}},
        {"table far wider than the paper",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\\trowd\\trgaph108\\cellx13108\\cellx45875\\cellx65533"
         "\\pard\\intbl Codice\\cell\\pard\\intbl Descrizione\\cell\\pard\\intbl Note\\cell\\row\\pard Fine\\par}",
         {QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Note"), QStringLiteral("Fine")}},
        {"list tabs at a hanging indent and the document's tab step",
         "{\\rtf1\\ansi\\deftab1134{\\fonttbl{\\f0 Arial;}}\\f0\\pard\\li567\\fi-567 1.\\tab Prima voce\\par 2.\\tab Seconda voce"
         "\\par\\pard Campo\\tab valore\\par}",
         {QStringLiteral("1. Prima voce"), QStringLiteral("2. Seconda voce"), QStringLiteral("Campo valore")}},
        {"nested columns without width in a narrow cell",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs16\\trowd\\trgaph108\\cellx3800\\cellx9600\\pard\\intbl"
         "\\itap2 Descrizione\\nestcell\\pard\\intbl\\itap2 Quantit\\'e0\\nestcell\\pard\\intbl\\itap2 Importo\\nestcell"
         "{\\*\\nesttableprops\\trowd\\trgaph108\\cellx3000\\nestrow}{\\nonesttables\\par}"
         "\\pard\\intbl\\itap1 Voce\\cell\\pard\\intbl Note\\cell\\row\\pard Fine\\par}",
         {QStringLiteral("Descrizione"), QStringLiteral("Quantità"), QStringLiteral("Importo"), QStringLiteral("Voce"),
          QStringLiteral("Note")}},
        {"nested columns asking more than a narrow cell",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs16\\trowd\\trgaph108\\cellx3800\\cellx9600\\pard\\intbl"
         "\\itap2 Descrizione\\nestcell\\pard\\intbl\\itap2 Quantit\\'e0\\nestcell\\pard\\intbl\\itap2 Importo\\nestcell"
         "{\\*\\nesttableprops\\trowd\\trgaph108\\cellx4000\\cellx4500\\cellx5000\\nestrow}{\\nonesttables\\par}"
         "\\pard\\intbl\\itap1 Voce\\cell\\pard\\intbl Note\\cell\\row\\pard Fine\\par}",
         {QStringLiteral("Descrizione"), QStringLiteral("Quantità"), QStringLiteral("Importo"), QStringLiteral("Voce"),
          QStringLiteral("Note")}},
        {"line ends inside hex escapes",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Perch\\'e\r\n8 la citt\\'\r\ne0 \\'e\n8 qui\\par}",
         {QStringLiteral("Perchè la città è qui")}},
        {"Unicode words beside their ANSI copy",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Citt\\'e0 {\\upr{\\'3f\\'3f\\'3f\\'3f\\'3f\\'3f}{\\*\\ud{\\uc0\\u1052\\u1086"
         "\\u1089\\u1082\\u1074\\u1072}}} e {\\*\\ud{Kyiv \\u1050?}}.\\par}",
         {QStringLiteral("Città Москва e Kyiv К.")}},
        {"text box of a drawing object",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Prima {\\*\\do\\dobxcolumn\\dobypara\\dodhgt8192\\dptxbx\\dptxlrtb"
         "{\\dptxbxtext\\pard\\plain\\f0 Casella di testo\\par}\\dpx0\\dpy0\\dpxsize3000\\dpysize1000} dopo.\\par}",
         {QStringLiteral("Prima"), QStringLiteral("Casella di testo"), QStringLiteral("dopo.")}},
        {"field and text box in a footnote",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Testo{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Vedi {\\field"
         "{\\*\\fldinst HYPERLINK \"http://x.it\"}{\\fldrslt il sito}} e {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}"
         "{\\shptxt la casella}}}.}\\par}",
         {QStringLiteral("Testo1"), QStringLiteral("Vedi il sito e la casella.")}},
        {"letters and signs of the Symbol font",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\\f0 Resistenza {\\f1 \\'b3} 25 MPa, "
         "spessore 10 {\\f1 m}m, {\\f1 a\\'b4b}\\par{\\listtext\\pard\\plain\\f1 \\'b7\\tab}\\pard\\li720\\fi-360 Voce\\par}",
         {QStringLiteral("Resistenza ≥ 25 MPa, spessore 10 μm, α×β"), QStringLiteral("• Voce")}},
        {"headings kept with their text",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\pard\\keepn\\qc\\b CAPITOLO 1\\par\\pard\\keepn\\keep Art. 1 - Oggetto"
         "\\b0\\par\\pard\\qj Testo dell'articolo.\\par}",
         {QStringLiteral("CAPITOLO 1"), QStringLiteral("Art. 1 - Oggetto"), QStringLiteral("Testo dell'articolo.")}},
        {"tracked changes",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Importo di {\\deleted novanta }{\\revised centoventi }euro"
         "{\\deleted  tolti\\par Riga cancellata}.\\par}",
         {QStringLiteral("Importo di centoventi euro.")},
         0,
         -1,
         {QStringLiteral("novanta"), QStringLiteral("tolti"), QStringLiteral("cancellata")}},
        {"Western font in a Central European document",
         "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fswiss\\fcharset238 Arial CE;}}"
         "\\f0 citt\\'e0 perch\\'e9 pi\\'f9 {\\f1 \\'9eivnosti}\\par}",
         {QStringLiteral("città perché più živnosti")}},
        {"Western font in a Japanese document",
         "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset128 MS Mincho;}}"
         "\\f0 citt\\'e0 perch\\'e9 pi\\'f9 {\\f1 \\'93\\'fa\\'96\\'7b}\\par}",
         {QStringLiteral("città perché più 日本")}},
        {"page count in the footer",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\footer \\pard\\qc\\f0 Pagina {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} di "
         "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}\\pard\\f0 Uno\\page Due\\page Tre\\par}",
         {QStringLiteral("Pagina"), QStringLiteral("Uno"), QStringLiteral("Tre")},
         3},
        {"raised text, a symbol field and numbers of an older list",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Superficie 30 m{\\up6 2}, tolleranza {\\field{\\*\\fldinst SYMBOL 177 "
         "\\\\f \"Symbol\" \\\\s 11}{\\fldrslt }}2 mm\\par\\pard{\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360\\li360 "
         "Prima voce\\par Seconda voce\\par}",
         {QStringLiteral("Superficie 30 m2, tolleranza ±2 mm"), QStringLiteral("1. Prima voce"),
          QStringLiteral("2. Seconda voce")}},
        {"header and footer taller than their margins", richtexttest::tallLetterheadRtf(),
         {QStringLiteral("Studio Tecnico Rossi"), QStringLiteral("studio@esempio.it"), QStringLiteral("Piede quattro"),
          QStringLiteral("Uno"), QStringLiteral("Otto")},
         2},
        {"headers of two sections", richtexttest::kSectionHeadersRtf,
         {QStringLiteral("Intestazione della parte prima"), QStringLiteral("Intestazione della parte seconda"),
          QStringLiteral("Piede comune"), QStringLiteral("Parte seconda.")},
         3},
        {"title row over a row with a table in a cell",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\\trowd\\trgaph108\\trleft-108\\cellx4695\\pard\\intbl\\b Elenco "
         "prezzi\\b0\\cell\\row\\trowd\\trgaph108\\trleft-108\\cellx1392\\cellx4695\\cellx9638\\pard\\intbl Art. 1\\cell"
         "\\pard\\intbl Calcestruzzo armato\\cell\\pard\\intbl\\itap2 Fondazioni\\nestcell\\pard\\intbl\\itap2 Conglomerato "
         "cementizio per strutture\\nestcell\\pard\\intbl\\itap2 Importo\\nestcell{\\*\\nesttableprops\\trowd\\trgaph108"
         "\\cellx1500\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1 Note\\cell\\row\\pard Fine\\par}",
         {QStringLiteral("Elenco prezzi"), QStringLiteral("Art. 1"), QStringLiteral("Calcestruzzo armato"),
          QStringLiteral("Fondazioni"), QStringLiteral("Conglomerato cementizio per strutture"), QStringLiteral("Importo"),
          QStringLiteral("Note"), QStringLiteral("Fine")}},
        {"title row over a row of more cells than boundaries",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\\trowd\\trgaph108\\cellx4695\\pard\\intbl Titolo\\cell\\row"
         "\\trowd\\trgaph108\\cellx1800\\cellx4695\\cellx9600\\pard\\intbl Codice\\cell Descrizione\\cell Prezzo\\cell "
         "Nota\\cell\\row\\pard Fine\\par}",
         {QStringLiteral("Titolo"), QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Prezzo"),
          QStringLiteral("Nota"), QStringLiteral("Fine")}},
        // Each level of nesting once doubled the time of the layout.
        {"tables nested 8 deep", richtexttest::nestedTablesRtf(8), richtexttest::nestedTablesWords(8)},
        {"tables nested 16 deep", richtexttest::nestedTablesRtf(16), richtexttest::nestedTablesWords(16)},
        {"tables nested 24 deep", richtexttest::nestedTablesRtf(24), richtexttest::nestedTablesWords(24)},
        {"a lone cell nested 300 deep",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\pard\\intbl\\itap300 Cella sola\\cell\\row\\pard Dopo\\par}",
         {QStringLiteral("Cella sola"), QStringLiteral("Dopo")}},
    };
}

// Every table of the text, nested ones after the table they stand in: its
// columns' widths in twips ("?" for a column without one) and where each
// cell spans more than one column or row.
QStringList tableGeometry(QTextFrame* frame)
{
    QStringList geometry;
    if (const auto* t = qobject_cast<const QTextTable*>(frame)) {
        QString line = QStringLiteral("%1x%2:").arg(t->rows()).arg(t->columns());
        for (const QTextLength& width : t->format().columnWidthConstraints())
            line += width.type() == QTextLength::FixedLength ? QStringLiteral(" %1").arg(lengthToTwips(width.rawValue()))
                                                             : QStringLiteral(" ?");
        for (int r = 0; r < t->rows(); ++r) {
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() == r && cell.column() == c && (cell.rowSpan() > 1 || cell.columnSpan() > 1))
                    line += QStringLiteral(" (%1,%2)=%3x%4").arg(r).arg(c).arg(cell.rowSpan()).arg(cell.columnSpan());
            }
        }
        geometry << line;
    }
    for (QTextFrame* child : frame->childFrames())
        geometry << tableGeometry(child);
    return geometry;
}

int pictureCount(const QTextDocument* doc)
{
    int count = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            count += it.fragment().charFormat().isImageFormat() ? it.fragment().length() : 0;
    return count;
}

// What a reader sees of the document: the text of the body and of every
// page text of every section.
QString shownText(const RichDocument& doc)
{
    QString text = visiblePlainText(doc.body());
    for (int section = 0; section < doc.sectionCount(); ++section)
        for (int i = 0; i < kPageTexts; ++i)
            text += QLatin1Char('\n') + visiblePlainText(doc.pageText(section, PageText(i)));
    return text;
}

void expectWords(const Fixture& f, const QString& text, const char* where)
{
    const QString flat = text.simplified();
    for (const QString& word : f.words)
        EXPECT_TRUE(flat.contains(word)) << where << ": \"" << word.toStdString() << "\" missing from\n"
                                         << text.toStdString();
    for (const QString& word : f.absent)
        EXPECT_FALSE(flat.contains(word)) << where << ": \"" << word.toStdString() << "\" shown in\n"
                                          << text.toStdString();
}

} // namespace

TEST(RtfWordsKept, ReadDrawnAndWrittenBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        RichDocument doc;
        RtfError error = RtfError::Ok;
        ASSERT_TRUE(readRtf(f.rtf, doc, &error)) << rtfErrorText(error).toStdString();
        expectWords(f, shownText(doc), "read");
        // Laid out in pages, as the window shows it, with or without a PDF.
        EXPECT_GE(PageLayout::pageCount(doc), 1);
        if (f.pictures >= 0) {
            EXPECT_EQ(pictureCount(doc.body()), f.pictures);
        }

        if (richtexttest::havePoppler()) {
            const QString pdf = dir.filePath(QStringLiteral("fixture.pdf"));
            QString saveError;
            ASSERT_TRUE(savePdf(doc, pdf, {}, &saveError)) << saveError.toStdString();
            expectWords(f, richtexttest::pdfText(pdf), "PDF");
            if (f.pages > 0) {
                EXPECT_EQ(richtexttest::pdfPages(pdf), f.pages);
            }
            if (f.pictures >= 0) {
                EXPECT_EQ(richtexttest::pdfImages(pdf).size(), f.pictures);
            }
        }

        const QByteArray written = writeRtf(doc);
        for (const QString& word : f.absent)
            EXPECT_FALSE(written.contains(word.toUtf8())) << "\"" << word.toStdString() << "\" written in\n"
                                                          << written.toStdString();
        RichDocument again;
        ASSERT_TRUE(readRtf(written, again)) << written.toStdString();
        expectWords(f, shownText(again), "written back");
        // What was written has the shape that was read.
        EXPECT_EQ(tableGeometry(again.body()->rootFrame()), tableGeometry(doc.body()->rootFrame()));
        if (f.pictures >= 0) {
            EXPECT_EQ(pictureCount(again.body()), f.pictures);
        }
        EXPECT_EQ(writeRtf(again).toStdString(), written.toStdString());
    }
}

TEST(RtfWordsKept, EveryFixtureSeedsTheFuzzer)
{
    const QList<QByteArray> seeds = richtexttest::fuzzSeeds();
    for (const Fixture& f : fixtures())
        EXPECT_TRUE(seeds.contains(f.rtf)) << f.name << ": add this line to tests/fuzz/rtf/regressions.txt:\n"
                                           << f.rtf.toStdString();
}
