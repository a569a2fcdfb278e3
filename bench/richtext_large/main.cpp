// A composed document of 1,000 articles (about 3.3 MB of RTF, some 900 A4
// pages): reading it to the first shown page (drawn alone, and in the editing
// view with its status bar; goal under 500 ms each) and to full pagination;
// then the same work on both sides: the RTF file converted to a PDF file by
// our reader, layout and PDF writer, and by LibreOffice headless in the same
// run (goal: at most 0.25 of LibreOffice's whole run; the ratio to its
// conversion alone, without its start-up, is printed beside it).
//   bench_richtext_large [articles] [--write file.rtf] [--no-office]
#include "LibreOffice.h"
#include "Obiettivi.h"
#include "richtext/PageLayout.h"
#include "richtext/PageRenderer.h"
#include "richtext/RichSave.h"
#include "richtext/Rtf.h"
#include "richtext/StatusBar.h"
#include "richtext/TextControl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

using namespace richtext;

namespace {

const char* const kWords[] = {"l'appaltatore", "deve", "eseguire", "le", "opere", "a", "regola", "d'arte", "secondo",
                              "il", "progetto", "esecutivo", "e", "le", "prescrizioni", "della", "direzione", "lavori",
                              "con", "materiali", "di", "prima", "qualit\\'e0", "entro", "i", "termini", "contrattuali"};

QByteArray paragraph(int seed, int words)
{
    QByteArray p;
    for (int w = 0; w < words; ++w) {
        p += kWords[(seed * 7 + w * 13) % std::size(kWords)];
        p += ' ';
    }
    return p;
}

// An article as the composition writes it: a centred bold title, justified
// paragraphs, now and then a bordered price table followed by an empty line.
QByteArray article(int n)
{
    QByteArray a = "\\pard\\qc\\sb240\\sa120\\plain\\f0\\fs24\\b Art. " + QByteArray::number(n)
                   + " - Oneri e obblighi dell'appaltatore\\par\n";
    for (int p = 0; p < 9; ++p)
        a += "\\pard\\qj\\sa120\\plain\\f0\\fs22 " + paragraph(n + p, 48) + "(comma " + QByteArray::number(p + 1) + ").\\par\n";
    if (n % 4 == 0) {
        const QByteArray cell = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
        a += "\\trowd\\trgaph70" + cell + "\\cellx1500" + cell + "\\cellx7500" + cell + "\\cellx9600\n";
        for (int r = 0; r < 4; ++r)
            a += "\\pard\\intbl\\plain\\f0\\fs18 A." + QByteArray::number(n) + "." + QByteArray::number(r)
                 + "\\cell " + paragraph(n + r, 12) + "\\cell\\qr " + QByteArray::number(97 + r) + ",50\\cell\\row\n";
        a += "\\pard\\plain\\f0\\fs22\\par\n";
    }
    return a;
}

QByteArray document(int articles)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}{\\colortbl;}\n"
                     "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\n";
    for (int n = 1; n <= articles; ++n)
        rtf += article(n);
    return rtf + "}";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 1000;
    const QByteArray rtf = document(count);
    const int write = int(args.indexOf(QStringLiteral("--write")));
    if (write > 0 && write + 1 < args.size()) {
        QFile out(args[write + 1]);
        if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size())
            return 2;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("articoli.rtf"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size())
            return 2;
    }

    // Fonts and the like are loaded once, before anything is timed.
    {
        RichDocument warm;
        readRtf(document(2), warm);
        QImage small(10, 10, QImage::Format_RGB32);
        QPainter painter(&small);
        PageRenderer(warm).drawPage(&painter, 1);
    }
    // First shown page: read, then draw page 1 as the view does.
    QElapsedTimer timer;
    timer.start();
    RichDocument shown;
    if (!readRtf(rtf, shown))
        return 1;
    const qint64 readMs = timer.elapsed();
    QImage image(827, 1170, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(image.width() / double(shown.page.paperWidth), image.height() / double(shown.page.paperHeight));
        PageRenderer(shown).drawPage(&painter, 1);
    }
    const qint64 firstPageMs = timer.elapsed();

    // The editing view: read into the control, show it and draw the first
    // pages in view (the status bar follows the caret as the text goes in).
    timer.restart();
    qint64 viewMs = 0;
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* control = new TTXTextControl(&window);
        auto* status = new TTXStatusBar(&window);
        layout->addWidget(control);
        layout->addWidget(status);
        status->setTextControl(control);
        window.resize(1000, 800);
        if (!control->model().loadRtf(rtf, false, nullptr))
            return 1;
        window.show();
        control->viewport()->repaint();
        viewMs = timer.elapsed();
    }

    // Full pagination: read and count every page.
    timer.restart();
    RichDocument counted;
    readRtf(rtf, counted);
    const int pages = PageLayout::pageCount(counted);
    const qint64 paginationMs = timer.elapsed();

    // The same work as LibreOffice's: the file read, laid out and written as a PDF file.
    bool convertito = false;
    const double conversione = bench::Millisecondi([&] {
        QFile in(file);
        RichDocument doc;
        QFile pdf(dir.filePath(QStringLiteral("nostro.pdf")));
        convertito = in.open(QIODevice::ReadOnly) && readRtf(in.readAll(), doc) && pdf.open(QIODevice::WriteOnly)
                     && writePdf(doc, &pdf, nullptr);
    });

    std::printf("document: %d articles, %.2f MB of RTF, %d pages\n", count, rtf.size() / 1048576.0, pages);
    std::printf("  reading:                 %7lld ms\n", readMs);
    std::printf("  full pagination:         %7lld ms\n", paginationMs);
    bench::Obiettivi obiettivi;
    obiettivi.verifica(QStringLiteral("RTF -> PDF (ours)"), convertito);
    obiettivi.sotto(QStringLiteral("first page shown"), firstPageMs, 500);
    obiettivi.sotto(QStringLiteral("first page in the editing view"), viewMs, 500);
    if (args.contains(QStringLiteral("--no-office")))
        return obiettivi.esito();
    bench::LibreOffice office;
    int officePages = 0;
    const double lo = office.disponibile() ? office.converti(file, &officePages) : -1;
    if (lo < 0) {
        std::printf("LibreOffice: not measured\n");
        return obiettivi.esito();
    }
    std::printf("LibreOffice: %d pages; its start-up and shut-down (a one-line file) %.0f ms; ratio to its "
                "conversion without them %.3f\n",
                officePages, office.avvio(), conversione / office.marginale(lo));
    obiettivi.rapporto(QStringLiteral("RTF file -> PDF file"), conversione, QStringLiteral("LibreOffice"), lo, 0.25);
    return obiettivi.esito();
}
