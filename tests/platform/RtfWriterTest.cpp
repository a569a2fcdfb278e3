// The writer's rules on documents built through the editing API, as the
// text control and the composition build them.
#include "richtext/RichFormat.h"
#include "richtext/Rtf.h"

#include <QImage>
#include <QTextCursor>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

// Builds a character format from one family, a point size and a weight; bold gives QFont::Bold and
// anything else QFont::Normal, so every format made here sets all three properties.
QTextCharFormat font(const QString& family, double size, bool bold = false)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    f.setFontPointSize(size);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

// A document as the editor and the composition make it.
void build(RichDocument& doc)
{
    // The writer falls back to this Arial 11 for text whose format names no family or size, which
    // the "senza famiglia" block checks as \f0\fs22 (11 points times two half-points).
    doc.body()->setDefaultFont(QFont(QStringLiteral("Arial"), 11));
    QTextCursor c(doc.body());
    c.insertText(QStringLiteral("INDICE DEL DOCUMENTO"), font(QStringLiteral("Arial"), 10, true));
    c.insertBlock();
    c.insertText(QStringLiteral("Importo: $IMPORTO-LAVORI$ (|DOMANDA.012|) città \u20ac \u03a9 \U0001F600\ttab"),
                 font(QStringLiteral("Times New Roman"), 12));
    QTextCharFormat red = font(QStringLiteral("Times New Roman"), 12);
    red.setForeground(QColor(200, 0, 0));
    red.setFontUnderline(true);
    c.insertText(QStringLiteral(" rosso {graffe} \\barra"), red);
    // With no format given, insertText keeps the cursor's current format, so the line break and "a
    // capo" stay red and underlined and open no new format run.
    c.insertText(QString(QChar::LineSeparator) + QStringLiteral("a capo"));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Expected as \pagebb before \qc on the following paragraph.
    centred.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("senza famiglia"), QTextCharFormat());
    // A table with Qt's own default format, cells filled by text.
    QTextTable* t = c.insertTable(2, 3);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("1"));
    t->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("Pag. 3"), font(QStringLiteral("Arial"), 9));
    // insertTable leaves the cursor inside the first cell, so moving to End puts the image and the
    // closing text after the table.
    c.movePosition(QTextCursor::End);
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    // The image is stored as a resource under the same name the image format refers to, so the
    // writer can find its pixels and write them out as a 6 by 4 picture.
    doc.body()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("immagine:1")), image);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("immagine:1"));
    c.insertImage(picture);
    c.insertText(QStringLiteral("fine"), font(QStringLiteral("Arial"), 11));

    // Only the left margin changes; the other three keep the page's 1134 twips that the test
    // expects.
    doc.page.marginLeft = 907;
    QTextCursor f(doc.footer());
    QTextBlockFormat tabs;
    // Read back as \tqr\tx10050, a right tab at 10050 twips.
    tabs.setTabPositions({QTextOption::Tab(twipsToTabPosition(10050, 0), QTextOption::RightTab)});
    f.setBlockFormat(tabs);
    f.insertText(QStringLiteral("Capitolato\tPagina n. "), font(QStringLiteral("Arial"), 8));
    QTextCharFormat page = font(QStringLiteral("Arial"), 8);
    // Marks the run as a page number, which the writer emits as a PAGE field whose result is the
    // run's own text "1".
    page.setProperty(PageNumberField, true);
    f.insertText(QStringLiteral("1"), page);
}

} // namespace

TEST(RtfWriter, FollowsItsRulesAndReadsBackTheSame)
{
    RichDocument doc;
    build(doc);
    const QByteArray rtf = writeRtf(doc);
    // Prints the whole output with any failure below.
    SCOPED_TRACE(rtf.constData());
    ASSERT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl"));
    EXPECT_TRUE(rtf.endsWith("\\par }"));
    // Every byte must be seven-bit ASCII and no carriage return may appear, so any other character
    // must reach the output as an escape.
    for (char ch : rtf)
        ASSERT_TRUE(uchar(ch) < 0x80 && ch != '\r') << int(uchar(ch));
    // Keywords of the composition stay whole in the source.
    EXPECT_TRUE(rtf.contains("Importo: $IMPORTO-LAVORI$ (|DOMANDA.012|) citt\\'e0 \\'80 \\u937? \\u-10179?\\u-8704?\\tab tab"));
    // Colour 0 is the table's empty auto entry, so the first real colour is \cf1. Braces and
    // backslash are escaped, and the line separator becomes \line inside the same paragraph.
    EXPECT_TRUE(rtf.contains("\\ul\\cf1  rosso \\{graffe\\} \\\\barra\\line a capo\\par"));
    // Page setup in twips, ending its line.
    EXPECT_TRUE(rtf.contains("\\paperw11906\\paperh16838\\margl907\\margr1134\\margt1134\\margb1134\n"));
    // The footer is a group of its own with its own paragraph; Arial is f0 there too, and 8 points
    // are \fs16.
    EXPECT_TRUE(rtf.contains("{\\footer\\pard\\tqr\\tx10050\\plain\\f0\\fs16 Capitolato\\tab Pagina n. "
                             "{\\field{\\*\\fldinst PAGE}{\\fldrslt\\plain\\f0\\fs16 1}}\\par}\n"));
    EXPECT_TRUE(rtf.contains("\\pard\\pagebb\\qc\\plain\\f0\\fs22 senza famiglia\\par\n"));
    // Six by four pixels become 90 by 60 twips, 15 twips per pixel, followed by hex-encoded PNG
    // data.
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw6\\pich4\\picwgoal90\\pichgoal60 89504e47"));
    // Every line is one paragraph, row definition, cell or row end.
    for (const QByteArray& line : rtf.split('\n').mid(1)) {
        // Everything before the first newline is skipped. Each later line must close a paragraph,
        // cell or row, or open a row definition, so newlines fall only at those boundaries.
        EXPECT_TRUE(line.endsWith("\\par") || line.endsWith("\\par }") || line.endsWith("\\cell") || line.endsWith("\\row")
                    || line.startsWith("\\trowd") || line.endsWith("\\par}"))
            << line.constData();
    }

    RichDocument back;
    ASSERT_TRUE(readRtf(rtf, back));
    // Reading the output and writing it again must give the same bytes, and body text, footer text
    // and page setup must match the original.
    EXPECT_EQ(writeRtf(back), rtf);
    EXPECT_EQ(back.body()->toPlainText(), doc.body()->toPlainText());
    EXPECT_EQ(back.footer()->toPlainText(), doc.footer()->toPlainText());
    EXPECT_EQ(back.page, doc.page);
}

TEST(RtfWriter, SameContentSameBytes)
{
    RichDocument a;
    RichDocument b;
    build(a);
    build(b);
    // Two documents built the same way must give identical bytes, so the output depends only on
    // content.
    EXPECT_EQ(writeRtf(a), writeRtf(b));
    // Fonts and colours are numbered by first use, whatever the document held before.
    RichDocument c;
    build(c);
    // Clearing removes the Times New Roman runs. Arial stays f0 through the default font and the
    // footer, and Courier New takes f1 rather than a number left by the removed fonts.
    c.body()->clear();
    QTextCursor(c.body()).insertText(QStringLiteral("x"), font(QStringLiteral("Courier New"), 10));
    EXPECT_TRUE(writeRtf(c).contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Courier New;}}"))
        << writeRtf(c).constData();
}

TEST(RtfWriter, EscapedTextSplicesIntoRtf)
{
    const QByteArray escaped = rtfEscapeText(QStringLiteral("Impresa {Rossi} \\ Ciò\r\nsecondo\rterzo\nquarto\t\u2264"));
    EXPECT_EQ(escaped, QByteArray("Impresa \\{Rossi\\} \\\\ Ci\\'f2\\par secondo\\par terzo\\par quarto\\tab \\u8804?"));
    RichDocument doc;
    // Splicing the escaped text into a minimal document shows it parses with no further quoting;
    // its paragraph breaks read back as newlines.
    ASSERT_TRUE(readRtf("{\\rtf1 " + escaped + "\\par}", doc));
    EXPECT_EQ(doc.body()->toPlainText(), QStringLiteral("Impresa {Rossi} \\ Ciò\nsecondo\nterzo\nquarto\t\u2264"));
}

TEST(RtfWriter, EmptyDocumentIsOneParagraph)
{
    RichDocument doc;
    doc.body()->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    // An empty body still writes one paragraph with the default font: Arial as f0, 12 points as
    // \fs24, a colour table holding only the auto entry and no page line.
    EXPECT_EQ(writeRtf(doc), QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}{\\colortbl;}\n"
                                        "\\pard\\plain\\f0\\fs24\\par }"));
}
