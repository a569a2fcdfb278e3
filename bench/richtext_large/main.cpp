// A composed document of 1,000 articles (about 3.3 MB of RTF, some 900 A4
// pages): reading it to the first shown page (drawn alone, and in the editing
// view with its status bar; goal under 500 ms each) and to full pagination;
// then the same work on both sides: the RTF file converted to a PDF file by a
// process of ours (this program with --convert: reader, layout and PDF
// writer) and by LibreOffice headless, whole runs alternated in pairs in the
// same run, their medians compared (goal: at most 0.25 of LibreOffice's whole
// run). Printed beside it: our conversion inside this process, after its
// fonts are loaded, and the ratio to LibreOffice's conversion without its
// start-up.
//   bench_richtext_large [articles] [--pairs N] [--write file.rtf] [--no-office]
//   bench_richtext_large --convert file.rtf file.pdf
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
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// The RTF file read, laid out and written as a PDF file.
bool Converti(const QString& rtf, const QString& pdf)
{
    QFile in(rtf);
    QFile out(pdf);
    RichDocument doc;
    return in.open(QIODevice::ReadOnly) && readRtf(in.readAll(), doc) && out.open(QIODevice::WriteOnly)
           && writePdf(doc, &out, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    if (argc == 4 && QByteArray(argv[1]) == "--convert") {
        // A whole conversion, as a process of its own: the other side of LibreOffice's.
        QGuiApplication app(argc, argv);
        return Converti(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 1000;
    const int pairsAt = int(args.indexOf(QStringLiteral("--pairs")));
    const int pairs = std::max(3, pairsAt > 0 ? args.value(pairsAt + 1).toInt() : 5);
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

    // Our conversion inside this process, its fonts already loaded.
    const QString ourPdf = dir.filePath(QStringLiteral("nostro.pdf"));
    bool convertito = false;
    const double inProcess = bench::Millisecondi([&] { convertito = Converti(file, ourPdf); });

    std::printf("document: %d articles, %.2f MB of RTF, %d pages\n", count, rtf.size() / 1048576.0, pages);
    std::printf("  reading:                 %7lld ms\n", readMs);
    std::printf("  full pagination:         %7lld ms\n", paginationMs);
    std::printf("  RTF -> PDF in this process (fonts loaded): %.0f ms\n", inProcess);
    bench::Obiettivi obiettivi;
    obiettivi.verifica(QStringLiteral("RTF -> PDF (ours)"), convertito && bench::PaginePdf(ourPdf) == pages);
    obiettivi.sotto(QStringLiteral("first page shown"), firstPageMs, 500);
    obiettivi.sotto(QStringLiteral("first page in the editing view"), viewMs, 500);
    const QString goal = QStringLiteral("RTF file -> PDF file, whole runs");
    if (args.contains(QStringLiteral("--no-office"))) {
        std::printf("%s: left out (--no-office)\n", qPrintable(goal));
        return obiettivi.esito();
    }
    bench::LibreOffice office;
    if (!office.disponibile()) {
        obiettivi.nonMisurato(goal, office.motivo());
        return obiettivi.esito();
    }
    // Whole conversions in pairs, which side goes first alternating, so that
    // what else the machine does falls on both alike.
    std::vector<double> ours, theirs;
    int officePages = 0;
    int failed = 0;
    const auto oursOnce = [&] {
        QFile::remove(ourPdf);
        bool ok = false;
        const double ms = bench::Millisecondi([&] {
            ok = bench::Esegui(QCoreApplication::applicationFilePath(), {QStringLiteral("--convert"), file, ourPdf});
        });
        if (ok && bench::PaginePdf(ourPdf) == pages)
            ours.push_back(ms);
    };
    const auto theirsOnce = [&] {
        const double ms = office.converti(file, &officePages);
        if (ms >= 0)
            theirs.push_back(ms);
        else
            ++failed;
    };
    for (int pair = 0; pair < pairs; ++pair) {
        if (pair % 2 == 0) {
            oursOnce();
            theirsOnce();
        } else {
            theirsOnce();
            oursOnce();
        }
    }
    obiettivi.verifica(QStringLiteral("RTF -> PDF (ours, as a process) with every page"), int(ours.size()) == pairs);
    if (failed > 0) {
        obiettivi.nonMisurato(goal, QStringLiteral("LibreOffice failed on %1 of %2 conversions").arg(failed).arg(pairs));
        return obiettivi.esito();
    }
    const double lo = bench::Mediana(theirs);
    const auto list = [](const std::vector<double>& ms) {
        QStringList text;
        for (double v : ms)
            text << QString::number(v, 'f', 0);
        return text.join(QStringLiteral(", "));
    };
    std::printf("whole runs: ours %s ms; LibreOffice %s ms (%d pages)\n", qPrintable(list(ours)), qPrintable(list(theirs)),
                officePages);
    std::printf("medians of %d pairs: ours %.0f ms, LibreOffice %.0f ms\n", pairs, bench::Mediana(ours), lo);
    std::printf("LibreOffice's start-up and shut-down (a one-line file) %.0f ms; its conversion without them %.0f ms; "
                "ratio of ours in this process to it %.3f\n",
                office.avvio(), office.marginale(lo), inProcess / office.marginale(lo));
    obiettivi.rapporto(goal, int(ours.size()) == pairs ? bench::Mediana(ours) : -1, QStringLiteral("LibreOffice"), lo,
                       0.25);
    return obiettivi.esito();
}
