// A 300-page document: our layout + PDF of the model, then the same work as
// the office suite's (the RTF file read, laid out and written as a PDF file)
// against LibreOffice converting that file to PDF in the same run, with the
// ratio to its whole run and to its conversion without start-up.

#include "LibreOffice.h"
#include "Obiettivi.h"
#include "richtext/RichSave.h"
#include "richtext/Rtf.h"
#include "richtext/TextControlModel.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

namespace {

void addArticles(richtext::TextControlModel& m, int from, int to)
{
    for (int a = from; a <= to; ++a) {
        m.setSelStart(m.textLength());
        m.setFontBold(1);
        m.setSelText(QStringLiteral("Art. %1 - Disposizioni particolari\r\n").arg(a));
        m.setFontBold(0);
        for (int p = 0; p < 4; ++p)
            m.setSelText(QStringLiteral(
                "L'appaltatore è tenuto a eseguire le opere a perfetta regola d'arte, secondo le prescrizioni del "
                "presente capitolato e le indicazioni della direzione dei lavori, impiegando materiali di prima "
                "qualità e mano d'opera specializzata, con l'onere di tutte le spese occorrenti.\r\n"));
        if (a % 10 == 0) {
            const int t = m.insertTable(6, 4);
            for (int r = 1; r <= 6; ++r)
                for (int c = 1; c <= 4; ++c)
                    m.setCellText(t, r, c, QStringLiteral("Voce %1.%2").arg(r).arg(c));
            m.setSelText(QStringLiteral("\r\n"));
        }
    }
}

void addFooter(richtext::TextControlModel& m)
{
    m.headerFooterSelect(4);
    m.setTabCurrent(1);
    m.setTabPos(10050);
    m.setTabType(2);
    m.setSelText(QStringLiteral("Capitolato speciale d'appalto\tPagina n. "));
    m.setFieldType(m.insertField(QString()), 3);
    m.headerFooterSelect(0);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    richtext::TextControlModel m;
    m.setPageMarginL(907);
    m.setPageMarginR(907);
    m.setPageMarginT(1134);
    m.setPageMarginB(1020);
    addFooter(m);
    int articles = 0;
    while (m.currentPages() < 300) {
        addArticles(m, articles + 1, articles + 10);
        articles += 10;
    }
    const QByteArray rtf = m.rtf();

    // A fresh copy of the document, not laid out yet.
    richtext::TextControlModel fresh;
    if (!rtf.isEmpty())
        fresh.loadRtf(rtf, false);
    richtext::TextControlModel& doc = rtf.isEmpty() ? m : fresh;

    QElapsedTimer timer;
    timer.start();
    const int pages = doc.currentPages();
    const qint64 layoutMs = timer.elapsed();
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QString error;
    if (!richtext::writePdf(doc.document(), &pdf, &error)) {
        std::fprintf(stderr, "PDF non riuscito: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 ours = timer.elapsed();
    std::printf("pagine: %d, articoli: %d, RTF: %lld byte, PDF: %lld byte\n", pages, articles,
                static_cast<long long>(rtf.size()), static_cast<long long>(pdf.size()));
    std::printf("impaginazione + PDF (nostro): %lld ms (impaginazione %lld ms)\n", static_cast<long long>(ours),
                static_cast<long long>(layoutMs));

    timer.restart();
    {
        richtext::RichDocument plain;
        richtext::readRtf(rtf, plain);
        std::printf("sola lettura RTF: %lld ms\n", static_cast<long long>(timer.elapsed()));
    }
    // The same work as the office suite's: file in, file out.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("articoli.rtf"));
    QFile rtfFile(file);
    if (rtf.isEmpty() || !rtfFile.open(QIODevice::WriteOnly) || rtfFile.write(rtf) != rtf.size()) {
        std::fprintf(stderr, "RTF non scritto\n");
        return 1;
    }
    rtfFile.close();
    bool converted = false;
    const double conversion = bench::Millisecondi([&] {
        QFile in(file);
        richtext::TextControlModel reread;
        QFile out(dir.filePath(QStringLiteral("nostro.pdf")));
        converted = in.open(QIODevice::ReadOnly) && reread.loadRtf(in.readAll(), false) && out.open(QIODevice::WriteOnly)
                    && richtext::writePdf(reread.document(), &out, nullptr);
    });
    std::printf("file RTF -> file PDF (nostro): %.0f ms\n", conversion);

    // As the composition does: one article's RTF after the other at the end,
    // asking each time on which page it starts.
    {
        richtext::TextControlModel article;
        addArticles(article, 1, 1);
        const QByteArray piece = article.rtf();
        richtext::TextControlModel withTable;
        addArticles(withTable, 10, 10);
        const QByteArray tablePiece = withTable.rtf();
        timer.restart();
        richtext::TextControlModel composed;
        int lastPage = 0;
        for (int a = 0; a < articles; ++a) {
            composed.setSelStart(composed.textLength());
            lastPage = composed.pageOfInputPosition();
            composed.loadRtf(a % 10 == 9 ? tablePiece : piece, true);
        }
        std::printf("composizione di %d articoli (RTF inserito + pagina di inizio): %lld ms, %d pagine\n", articles,
                    static_cast<long long>(timer.elapsed()), lastPage);
    }

    bench::Obiettivi checks;
    checks.verifica(QStringLiteral("RTF -> PDF (ours)"), converted);
    bench::LibreOffice office;
    const double lo = office.disponibile() ? office.converti(file) : -1;
    if (lo < 0) {
        std::printf("LibreOffice: non misurato\n");
        return checks.esito();
    }
    std::printf("file RTF -> file PDF (LibreOffice headless): %.0f ms, of which start-up and shut-down %.0f ms\n", lo,
                office.avvio());
    std::printf("ratio ours / LibreOffice: %.2f (%.2f to its conversion without start-up)\n", conversion / lo,
                conversion / office.marginale(lo));
    return checks.esito();
}
