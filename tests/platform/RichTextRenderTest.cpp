#include "richtext/PageRenderer.h"
#include "richtext/RichPrint.h"
#include "richtext/TextControlModel.h"

#include "RichTextPdfTools.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

// Page n drawn at a tenth of a twip per pixel... i.e. 144 dpi.
QImage renderPage(const RichDocument& doc, int page)
{
    QImage image(doc.page.paperWidth / 10, doc.page.paperHeight / 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(0.1, 0.1);
    PageRenderer(doc).drawPage(&p, page);
    return image;
}

} // namespace

TEST(RichTextRender, FixedPictureIsDrawnAtItsPlaceAndTakesNoRoom)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("blu.png"));
    QImage blue(96, 96, QImage::Format_RGB32); // one inch at 96 dpi
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(png));

    TextControlModel m;
    m.setText(QStringLiteral("testo"));
    m.setSelStart(0);
    const int before = m.pageOfPosition(5);
    ASSERT_TRUE(m.insertImage(png, false, 2000, 3000));
    EXPECT_EQ(m.pageOfPosition(6), before);
    const QImage page = renderPage(m.document(), 1);
    // Inside the picture: left margin + 2000 + half an inch, top margin + 3000 + half an inch.
    const int cx = (m.pageMarginL() + 2000 + 720) / 10, cy = (m.pageMarginT() + 3000 + 720) / 10;
    EXPECT_EQ(page.pixelColor(cx, cy), QColor(Qt::blue));
    EXPECT_EQ(page.pixelColor(cx + 100, cy), QColor(Qt::white)); // 1440 twips further: outside
}

TEST(RichTextRender, PrintingGivesTheSamePagesAsTheLayout)
{
    if (!richtexttest::havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    TextControlModel m;
    m.setText(QStringLiteral("uno\fdue\ftre\fquattro"));
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("stampa.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(printDocument(m.document(), printer, 2, 3));
    EXPECT_EQ(richtexttest::pdfPages(pdf), 2);
    const QStringList pages = richtexttest::pdfText(pdf).split(QLatin1Char('\f'));
    EXPECT_TRUE(pages.value(0).contains(QStringLiteral("due")));
    EXPECT_TRUE(pages.value(1).contains(QStringLiteral("tre")));
}
