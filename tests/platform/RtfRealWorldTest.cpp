// What word processors put in RTF beyond plain paragraphs: footnotes, hidden
// text, lists without their labels, shapes and text boxes, metafiles.
#include "richtext/RichFormat.h"
#include "richtext/RichHtml.h"
#include "richtext/RichSave.h"
#include "richtext/Rtf.h"

#include "RichTextPdfTools.h"
#include "RtfTestText.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QUrl>
#include <QTextFragment>
#include <QTextImageFormat>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

QByteArray imageBytes(const char* format, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The image formats of the body's pictures, in order.
QList<QTextImageFormat> pictures(const RichDocument& doc)
{
    QList<QTextImageFormat> found;
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                found.append(it.fragment().charFormat().toImageFormat());
    return found;
}

QImage shown(const RichDocument& doc, const QTextImageFormat& f)
{
    return QImage::fromData(doc.body()->resource(QTextDocument::ImageResource, QUrl(f.name())).toByteArray());
}

// A word processor's floating picture: the picture is a shape property.
QByteArray floatingPicture(const QByteArray& png)
{
    return "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2000\\shpbottom1000\\shpwr3"
           "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw8\\pich4"
           "\\picwgoal2000\\pichgoal1000 " + png.toHex() + "}}}}{\\shprslt {\\pict\\wmetafile8 0102}}}";
}

} // namespace

TEST(RtfRealWorld, FootnoteTextFollowsItsParagraph)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Il prezzo{\\super\\chftn}"
                        "{\\footnote\\pard\\plain\\f0\\fs20{\\super\\chftn} IVA esclusa.\\par}"
                        " vale per il 2026.\\par Altro{\\super\\chftn}{\\footnote{\\super\\chftn} Seconda"
                        "\\par nota.} testo\\par}",
                        doc));
    EXPECT_EQ(doc.body()->toPlainText(),
              QStringLiteral("Il prezzo1 vale per il 2026. [1 IVA esclusa.]\nAltro2 testo [2 Seconda nota.]"));
    // The mark and the note's number are superscript, the note's text is not.
    const QTextBlock first = doc.body()->begin();
    int superscripts = 0;
    for (auto it = first.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.charFormat().verticalAlignment() == QTextCharFormat::AlignSuperScript) {
            EXPECT_EQ(f.text(), QStringLiteral("1"));
            ++superscripts;
        }
    }
    EXPECT_EQ(superscripts, 2);
    // Written and read again, the text stays.
    RichDocument again;
    ASSERT_TRUE(readRtf(writeRtf(doc), again));
    EXPECT_EQ(again.body()->toPlainText(), doc.body()->toPlainText());
}

TEST(RtfRealWorld, HiddenTextIsKeptButNotShown)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 visibile{\\v  nascosto} sempre\\v  via\\v0  qui\\par"
                        "{\\b\\v solo nascosto}\\par\\intbl cella{\\v  \\'e8 nota}\\cell\\row fine\\par}",
                        doc));
    EXPECT_EQ(visiblePlainText(doc.body()), QStringLiteral("visibile sempre qui\n\ncella\nfine\n"));

    // Written back as hidden text, bold where it was bold; a second round gives the same bytes.
    const QByteArray rtf = writeRtf(doc);
    for (const char* hidden : {"\\v  nascosto\\plain", "\\v  via\\plain", "\\b\\v solo nascosto", "\\v  \\'e8 nota"})
        EXPECT_TRUE(rtf.contains(hidden)) << hidden << "\n" << rtf.constData();
    RichDocument again;
    ASSERT_TRUE(readRtf(rtf, again));
    EXPECT_EQ(writeRtf(again), rtf);
    EXPECT_EQ(visiblePlainText(again.body()), visiblePlainText(doc.body()));

    // Neither the PDF nor the HTML shows it; the HTML keeps it.
    if (richtexttest::havePoppler()) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("nascosto.pdf"));
        QString error;
        ASSERT_TRUE(savePdf(doc, pdf, {}, &error)) << error.toStdString();
        const QString text = richtexttest::pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("visibile sempre qui"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("nascosto"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("nota"))) << text.toStdString();
    }
    const QByteArray html = writeHtml(doc);
    EXPECT_TRUE(html.contains("<span style=\"display: none\"> nascosto</span>")) << html.constData();
}

TEST(RtfRealWorld, ShapesGivePicturesAndTextBoxesGiveParagraphs)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 prima " + floatingPicture(imageBytes("PNG", 8, 4))
                            + " dopo\\par{\\shp{\\*\\shpinst{\\sp{\\sn fLine}{\\sv 0}}"
                              "{\\shptxt \\pard Testo nel riquadro\\par}}}fine\\par}",
                        doc));
    EXPECT_EQ(doc.body()->toPlainText(),
              QStringLiteral("prima \uFFFC dopo\nTesto nel riquadro\nfine"));
    const QList<QTextImageFormat> found = pictures(doc);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(lengthToTwips(found[0].width()), 2000);
    EXPECT_EQ(shown(doc, found[0]).size(), QSize(8, 4));
}

TEST(RtfRealWorld, GifAndBitmapsBecomePng)
{
    // One red pixel (Qt reads GIF but does not write it).
    const QByteArray gif = QByteArray::fromHex("4749463839610100010080000" "0ff00000000002c00000000010001000002024401003b");
    QByteArray bmp = imageBytes("BMP", 5, 2);
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 {\\pict\\pngblip\\picwgoal600\\pichgoal300 " + gif.toHex()
                            + "}{\\pict\\dibitmap0\\picw5\\pich2 " + bmp.mid(14).toHex() + "}\\par}",
                        doc));
    const QList<QTextImageFormat> found = pictures(doc);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(shown(doc, found[0]).size(), QSize(1, 1));
    EXPECT_EQ(shown(doc, found[0]).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(lengthToTwips(found[0].width()), 600);
    EXPECT_EQ(shown(doc, found[1]).size(), QSize(5, 2));
    EXPECT_EQ(shown(doc, found[1]).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(writeRtf(doc).contains("\\pngblip"));
}

TEST(RtfRealWorld, MetafileShownAsPlaceholderAndWrittenBackWhole)
{
    // The bytes need not be a real metafile: they are kept, never drawn.
    const QByteArray emf = QByteArray::fromHex("0100000084000000d8ffffff") + QByteArray(40, '\x7f');
    const QByteArray rtf = "{\\rtf1 a{\\pict\\emfblip\\picw5080\\pich2540 " + emf.toHex()
                           + "}b{\\pict\\wmetafile8\\picw100\\pich100\\picwgoal720\\pichgoal360 0900030011}\\par}";
    RichDocument doc;
    ASSERT_TRUE(readRtf(rtf, doc));
    EXPECT_EQ(doc.body()->toPlainText(), QStringLiteral("a\uFFFCb\uFFFC"));
    const QList<QTextImageFormat> found = pictures(doc);
    ASSERT_EQ(found.size(), 2);
    // 5080 hundredths of a millimetre are two inches.
    EXPECT_EQ(lengthToTwips(found[0].width()), 2880);
    EXPECT_EQ(lengthToTwips(found[0].height()), 1440);
    EXPECT_FALSE(shown(doc, found[0]).isNull());
    EXPECT_EQ(lengthToTwips(found[1].width()), 720);
    const QByteArray written = writeRtf(doc);
    EXPECT_TRUE(written.contains("{\\pict\\emfblip\\picw5080\\pich2540\\picwgoal2880\\pichgoal1440 " + emf.toHex() + "}"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("{\\pict\\wmetafile8\\picw100\\pich100\\picwgoal720\\pichgoal360 0900030011}"));
    RichDocument again;
    ASSERT_TRUE(readRtf(written, again));
    EXPECT_EQ(writeRtf(again), written);
}

TEST(RtfRealWorld, ListLabelsMadeFromTheListTableWhenTheTextHasNone)
{
    // A numbered list "1." / "a)" and a Symbol bullet list; the third item
    // brings its own label.
    const QByteArray tables =
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}}"
        "\\listid100}{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}}\\listid200}}"
        "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid200\\listoverridecount0\\ls2}}";
    const QString text = richtexttest::rtfBodyText(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}" + tables
        + "\\pard\\ls1\\ilvl0 Primo\\par\\pard\\ls1\\ilvl1 Sotto\\par\\pard\\ls1\\ilvl1 Altro\\par"
          "\\pard\\ls1\\ilvl0{\\listtext 2.\\tab}Secondo\\par\\pard\\ls1\\ilvl0 Terzo\\par"
          "\\pard\\ls2 Voce\\par\\pard Fine\\par}");
    EXPECT_EQ(text.toStdString(), QStringLiteral("1.\tPrimo\na)\tSotto\nb)\tAltro\n2.\tSecondo\n3.\tTerzo\n•\tVoce\nFine").toStdString());
}

TEST(RtfRealWorld, HeadersAndFootersShowOnTheirPagesAndAreWrittenBack)
{
    if (!richtexttest::havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    // A first page and left pages of their own; the header numbers the pages.
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\facingp\\titlepg"
        "{\\headerr \\pard\\f0 Destra {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}{\\headerl \\pard\\f0 Sinistra\\par}"
        "{\\headerf \\pard\\f0 Copertina\\par}{\\footer \\pard\\f0 Piede comune\\par}"
        "\\pard\\f0 Uno\\page Due\\page Tre\\par}";
    RichDocument doc;
    ASSERT_TRUE(readRtf(rtf, doc));
    EXPECT_TRUE(doc.page.titlePage);
    EXPECT_TRUE(doc.page.facingPages);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pagine.pdf"));
    QString error;
    ASSERT_TRUE(savePdf(doc, pdf, {}, &error)) << error.toStdString();
    ASSERT_EQ(richtexttest::pdfPages(pdf), 3);
    const QString first = richtexttest::pdfText(pdf, 1, 1);
    const QString second = richtexttest::pdfText(pdf, 2, 2);
    const QString third = richtexttest::pdfText(pdf, 3, 3);
    // The first page's footer is its own, and empty.
    EXPECT_TRUE(first.contains(QStringLiteral("Copertina")) && !first.contains(QStringLiteral("Piede"))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Sinistra")) && !second.contains(QStringLiteral("Piede"))) << second.toStdString();
    EXPECT_TRUE(third.contains(QStringLiteral("Destra 3")) && third.contains(QStringLiteral("Piede comune")))
        << third.toStdString();
    // The header stands above the text.
    const QList<richtexttest::PdfWord> words = richtexttest::pdfWords(pdf);
    EXPECT_LT(richtexttest::pdfWord(words, QStringLiteral("Copertina")).box.bottom(),
              richtexttest::pdfWord(words, QStringLiteral("Uno")).box.top());

    const QByteArray written = writeRtf(doc);
    for (const char* part : {"\\facingp\\titlepg", "{\\header\\pard", "{\\headerl\\pard", "{\\headerf\\pard", "{\\footer\\pard"})
        EXPECT_TRUE(written.contains(part)) << part << "\n" << written.toStdString();
    RichDocument again;
    ASSERT_TRUE(readRtf(written, again));
    EXPECT_EQ(writeRtf(again), written);
}

TEST(RtfRealWorld, EmbeddedObjectsShowTheirResultAndAreWrittenBackWhole)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf(richtexttest::embeddedObjectsRtf(), doc));
    EXPECT_EQ(doc.body()->toPlainText(),
              QStringLiteral("Tabella di calcolo \uFFFC prima.\nFormula \uFFFC dopo.\nDisegno \uFFFC senza risultato."));
    const QList<QTextImageFormat> found = pictures(doc);
    ASSERT_EQ(found.size(), 3);
    // The sheet shows its own picture; the equation its metafile's placeholder;
    // the drawing a placeholder of its size.
    EXPECT_EQ(shown(doc, found[0]).size(), QSize(4, 2));
    EXPECT_EQ(lengthToTwips(found[0].width()), 2000);
    EXPECT_EQ(found[0].stringProperty(ObjectClass), QStringLiteral("Excel.Sheet.8"));
    EXPECT_TRUE(found[1].hasProperty(PictureOriginal));
    EXPECT_EQ(found[1].stringProperty(ObjectClass), QStringLiteral("Equation.3"));
    EXPECT_EQ(lengthToTwips(found[2].width()), 1440);
    EXPECT_EQ(lengthToTwips(found[2].height()), 720);
    EXPECT_EQ(found[2].stringProperty(ObjectClass), QStringLiteral("Word.Picture.8"));

    const QByteArray written = writeRtf(doc);
    for (const QByteArray& part :
         {"{\\object\\objemb\\objw2000\\objh1000{\\*\\objclass Excel.Sheet.8}{\\*\\objdata "
          "01050000020000000e000000457863656c2e53686565742e3800000000000000000008000000d0cf11e0a1b11ae1}"
          "{\\result {\\pict\\pngblip\\picw4\\pich2\\picwgoal2000\\pichgoal1000 "
              + QByteArray(richtexttest::kRedPngHex) + "}}}",
          QByteArray("{\\object\\objemb\\objw900\\objh400{\\*\\objclass Equation.3}{\\*\\objdata 01050000}"
                     "{\\result {\\pict\\emfblip\\picw1000\\pich500"),
          QByteArray("{\\object\\objemb\\objw1440\\objh720{\\*\\objclass Word.Picture.8}{\\*\\objdata 0105000002}"
                     "{\\result {\\pict\\pngblip")})
        EXPECT_TRUE(written.contains(part)) << part.toStdString() << "\n" << written.toStdString();
    RichDocument again;
    ASSERT_TRUE(readRtf(written, again));
    EXPECT_EQ(writeRtf(again), written);
    EXPECT_EQ(pictures(again).value(2).stringProperty(ObjectClass), QStringLiteral("Word.Picture.8"));

    // A selection with an object carries it.
    const QByteArray part = writeRtfRange(doc, 0, 22);
    EXPECT_TRUE(part.contains("{\\*\\objclass Excel.Sheet.8}")) << part.toStdString();
}
