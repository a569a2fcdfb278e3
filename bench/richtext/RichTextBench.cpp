// Rich-text timings: reads and writes back 1,000 articles of about 2 KB of
// RTF each and reports the times.
//   bench_richtext [articles]
#include "Obiettivi.h"
#include "richtext/Rtf.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

using namespace richtext;

namespace {

// An article as the editor writes it: a bold title, paragraphs with accented
// words and keywords, a small table every fourth article.
QByteArray article(int n)
{
    QByteArray body;
    body += "\\pard\\qc\\plain\\f0\\fs28\\b Art. " + QByteArray::number(n) + " - Oggetto dell'appalto\\par\n";
    for (int p = 0; p < 7; ++p) {
        body += "\\pard\\qj\\sa120\\plain\\f0\\fs22 L'appalto ha per oggetto l'esecuzione di tutte le opere e "
                "forniture necessarie per la realizzazione dell'intervento di cui al \\plain\\f0\\fs22\\b comma "
                + QByteArray::number(p + 1) + "\\plain\\f0\\fs22 , per un importo di $IMPORTO-LAVORI$ "
                "(|DOMANDA.0" + QByteArray::number(10 + p) + "|), citt\\'e0 e qualit\\'e0 \\'80 perch\\'e9\\par\n";
    }
    if (n % 4 == 0) {
        body += "\\trowd\\trgaph0\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx1000\\clbrdrt\\brdrs\\brdrw10"
                "\\clbrdrb\\brdrs\\brdrw10\\cellx9000\n"
                "\\pard\\intbl\\plain\\f0\\fs18 1\\cell\n\\pard\\intbl\\plain\\f0\\fs18 Scavi di sbancamento\\cell\n\\row\n";
    }
    body += "\\pard\\plain\\f0\\fs22 Fine.\\par";
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}{\\colortbl;}\n" + body + " }";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    QList<QByteArray> articles;
    qint64 bytes = 0;
    for (int i = 0; i < count; ++i) {
        articles.append(article(i));
        bytes += articles.last().size();
    }

    std::vector<std::unique_ptr<RichDocument>> docs;
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& a : articles) {
        docs.push_back(std::make_unique<RichDocument>());
        if (!readRtf(a, *docs.back())) {
            std::fprintf(stderr, "read failed\n");
            return 1;
        }
    }
    const qint64 readNs = timer.nsecsElapsed();
    timer.restart();
    int different = 0;
    for (int i = 0; i < count; ++i) {
        if (writeRtf(*docs[i]) != articles[i])
            ++different;
    }
    const qint64 writeNs = timer.nsecsElapsed();

    std::printf("RTF: %d articles, %.1f KB each on average\n", count, bytes / 1024.0 / qMax(1, count));
    std::printf("  read:  %8.1f ms total, %7.1f us per article\n", readNs / 1e6, readNs / 1e3 / qMax(1, count));
    std::printf("  write: %8.1f ms total, %7.1f us per article\n", writeNs / 1e6, writeNs / 1e3 / qMax(1, count));
    bench::Obiettivi checks;
    checks.verifica(QStringLiteral("every article written back as it was read (%1 differ)").arg(different), different == 0);
    return checks.esito();
}
