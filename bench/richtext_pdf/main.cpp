// Time of our layout + PDF for a 300-page document against the office suite
// converting the same RTF to PDF.

#include "richtext/OfficeConverter.h"
#include "richtext/RichSave.h"
#include "richtext/Rtf.h"
#include "richtext/TextControlModel.h"

#include <QBuffer>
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
    timer.restart();
    richtext::TextControlModel reread;
    if (!rtf.isEmpty() && reread.loadRtf(rtf, false)) {
        std::printf("lettura RTF nel modello: %lld ms\n", static_cast<long long>(timer.elapsed()));
        QBuffer again;
        again.open(QIODevice::WriteOnly);
        richtext::writePdf(reread.document(), &again, nullptr);
        std::printf("lettura RTF + impaginazione + PDF (nostro): %lld ms\n", static_cast<long long>(timer.elapsed()));
    }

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

    if (rtf.isEmpty() || richtext::officeProgram().isEmpty()) {
        std::printf("LibreOffice: non misurato (%s)\n", rtf.isEmpty() ? "scrittore RTF assente" : "non installato");
        return 0;
    }
    timer.restart();
    QByteArray officePdf;
    if (!richtext::convertWithOffice(rtf, QStringLiteral("rtf"), QStringLiteral("pdf"), &officePdf, &error)) {
        std::fprintf(stderr, "LibreOffice: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 office = timer.elapsed();
    std::printf("RTF -> PDF (LibreOffice headless): %lld ms\n", static_cast<long long>(office));
    std::printf("rapporto: %.1fx\n", ours > 0 ? double(office) / double(ours) : 0.0);
    return 0;
}
