#include "richtext/TextControlModel.h"

#include "RichTextPdfTools.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace richtext;

TEST(RichTextModelRtf, RtfSelTextIsTheSelectionOrTheWholeText)
{
    TextControlModel m;
    m.setText(QStringLiteral("primo secondo"));
    m.setSelStart(0);
    const QByteArray whole = m.rtfSelText();
    EXPECT_EQ(whole, m.rtf());
    m.setSelLength(5);
    const QByteArray part = m.rtfSelText();
    TextControlModel back;
    ASSERT_TRUE(back.loadRtf(part, false));
    EXPECT_EQ(back.text(), QStringLiteral("primo"));
    ASSERT_TRUE(back.loadRtf(whole, false));
    EXPECT_EQ(back.text(), QStringLiteral("primo secondo"));
}

TEST(RichTextModelRtf, LoadingAtTheSelectionLeavesTheCaretAfterTheInsertion)
{
    TextControlModel m;
    m.setText(QStringLiteral("AB"));
    m.setSelStart(1);
    ASSERT_TRUE(m.loadRtf(QByteArrayLiteral("{\\rtf1\\ansi {\\b xyz}}"), true));
    EXPECT_EQ(m.text(), QStringLiteral("AxyzB"));
    EXPECT_EQ(m.selStart(), 4);
    m.setSelStart(1);
    m.setSelLength(3);
    EXPECT_EQ(m.fontBold(), 1);
    // Replacing selected text.
    m.setSelStart(0);
    m.setSelLength(1);
    m.setRtfSelText(QByteArrayLiteral("{\\rtf1 Z}"));
    EXPECT_EQ(m.text(), QStringLiteral("ZxyzB"));
    // Replacing everything puts the caret at the start.
    ASSERT_TRUE(m.loadRtf(QByteArrayLiteral("{\\rtf1 nuovo\\par }"), false));
    EXPECT_EQ(m.text(), QStringLiteral("nuovo"));
    EXPECT_EQ(m.selStart(), 0);
}

TEST(RichTextModelRtf, MalformedRtfChangesNothing)
{
    TextControlModel m;
    m.setText(QStringLiteral("resta"));
    m.setSelStart(2);
    QString error;
    EXPECT_FALSE(m.loadRtf(QByteArrayLiteral("{\\rtf1 {aperto\\'zz"), false, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(m.loadRtf(QByteArrayLiteral("{\\rtf1 \\fs12345678901 x}"), true));
    EXPECT_EQ(m.text(), QStringLiteral("resta"));
    EXPECT_EQ(m.selStart(), 2);
}

TEST(RichTextModelRtf, FooterFramesAndPagesSurviveTheRtf)
{
    if (!richtexttest::havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    TextControlModel m;
    m.setPageMarginL(907);
    m.setPageMarginB(1020);
    QString text;
    for (int i = 0; i < 150; ++i)
        text += QStringLiteral("Riga di testo numero %1 del capitolato.\r\n").arg(i);
    m.setText(text);
    m.headerFooterSelect(4);
    m.setFrameStyle(2);
    m.setFrameLineWidth(10);
    m.setSelText(QStringLiteral("Piede\tPagina n. "));
    m.setFieldType(m.insertField(QString()), 3);
    m.headerFooterSelect(0);
    const int pages = m.currentPages();
    ASSERT_GE(pages, 3);

    TextControlModel back;
    ASSERT_TRUE(back.loadRtf(m.rtf(), false));
    EXPECT_EQ(back.currentPages(), pages);
    EXPECT_EQ(back.pageMarginL(), 907);
    back.headerFooterSelect(4);
    EXPECT_EQ(back.frameStyle(), 2);
    EXPECT_EQ(back.frameLineWidth(), 10);
    back.headerFooterSelect(0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("piede.pdf"));
    ASSERT_TRUE(back.save(pdf, SavePdf));
    EXPECT_EQ(richtexttest::pdfPages(pdf), pages);
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(richtexttest::pdfText(pdf, p, p).contains(QStringLiteral("Pagina n. %1").arg(p))) << p;
}

TEST(RichTextModelRtf, CopyAndPasteKeepTheFormat)
{
    TextControlModel m;
    m.setText(QStringLiteral("normale grassetto"));
    m.setSelStart(8);
    m.setSelLength(9);
    m.setFontBold(1);
    ASSERT_TRUE(m.clip(2));
    m.setSelStart(0);
    ASSERT_TRUE(m.clip(3));
    EXPECT_EQ(m.text(), QStringLiteral("grassettonormale grassetto"));
    m.setSelStart(0);
    m.setSelLength(9);
    EXPECT_EQ(m.fontBold(), 1);
}

TEST(RichTextModelRtf, InlinePictureTravelsInTheRtf)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("punto.bmp"));
    QImage image(30, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(bmp)); // not PNG: kept as PNG
    TextControlModel m;
    m.setText(QStringLiteral("ab"));
    m.setSelStart(1);
    ASSERT_TRUE(m.insertImage(bmp, true));
    TextControlModel back;
    ASSERT_TRUE(back.loadRtf(m.rtf(), false));
    EXPECT_EQ(back.textLength(), 3);
    QTextCursor c(back.document().body());
    c.setPosition(2);
    ASSERT_TRUE(c.charFormat().isImageFormat());
    const QString name = c.charFormat().toImageFormat().name();
    const QVariant data = back.document().body()->resource(QTextDocument::ImageResource, QUrl(name));
    EXPECT_EQ(QImage::fromData(data.toByteArray()).size(), QSize(30, 10));
}
