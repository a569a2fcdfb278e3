// A document of 200 articles saved as DOC, as the program saves one: its RTF
// converted by LibreOffice headless. The same save, five times each and in
// turn, with the profile kept in the cache folder (made once, before the
// timed saves) and with a fresh profile every time (an empty cache folder),
// in one run; the best of each is compared (the start of LibreOffice varies
// more than a profile costs). Goal: the kept profile's save takes no longer.
//
//   bench_salvadoc [articles]

#include "Obiettivi.h"
#include "richtext/OfficeConverter.h"
#include "richtext/TextControlModel.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One save as DOC with the cache folder given; its time, -1 when it failed.
double Salva(richtext::TextControlModel& documento, const QString& cache, const QString& file)
{
    qputenv("XDG_CACHE_HOME", cache.toUtf8());
    QString errore;
    bool ok = false;
    const double ms = bench::Millisecondi([&] { ok = documento.save(file, richtext::SaveDoc, &errore); });
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(errore));
    return ok && QFileInfo(file).size() > 0 ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int articoli = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const QString obiettivo = QStringLiteral("save as DOC with the kept profile (best)");
    bench::Obiettivi obiettivi;
    if (richtext::officeProgram().isEmpty()) {
        obiettivi.nonMisurato(obiettivo, QStringLiteral("LibreOffice not found: no soffice on PATH"));
        return obiettivi.esito();
    }
    richtext::TextControlModel documento;
    for (int a = 1; a <= articoli; ++a) {
        documento.setSelStart(documento.textLength());
        documento.setFontBold(1);
        documento.setSelText(QStringLiteral("Art. %1 - Disposizioni particolari\r\n").arg(a));
        documento.setFontBold(0);
        documento.setSelText(QStringLiteral("L'appaltatore è tenuto a eseguire le opere a perfetta regola d'arte, "
                                            "secondo le prescrizioni del presente capitolato.\r\n"));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Capitolato.DOC"));
    const QString tenuta = dir.filePath(QStringLiteral("cache-tenuta"));
    const bool profilo = obiettivi.verifica(QStringLiteral("the kept profile made"), Salva(documento, tenuta, file) >= 0);
    std::vector<double> nuovo, tenuto;
    int fallite = 0;
    for (int i = 0; i < 5; ++i) {
        nuovo.push_back(Salva(documento, dir.filePath(QStringLiteral("cache-nuova-%1").arg(i)), file));
        tenuto.push_back(Salva(documento, tenuta, file));
        fallite += (nuovo.back() < 0) + (tenuto.back() < 0);
        obiettivi.verifica(QStringLiteral("save %1").arg(i + 1), nuovo.back() >= 0 && tenuto.back() >= 0);
    }
    if (!profilo || fallite > 0) {
        obiettivi.nonMisurato(obiettivo, QStringLiteral("LibreOffice failed on %1 of 11 saves").arg(fallite + !profilo));
        return obiettivi.esito();
    }
    std::printf("document: %d articles, %lld bytes of RTF, %lld bytes of DOC; best of 5 saves each\n", articoli,
                static_cast<long long>(documento.rtf().size()), static_cast<long long>(QFileInfo(file).size()));
    std::printf("medians: kept profile %.0f ms, fresh profile %.0f ms\n", bench::Mediana(tenuto), bench::Mediana(nuovo));
    obiettivi.rapporto(obiettivo, *std::min_element(tenuto.begin(), tenuto.end()), QStringLiteral("with a fresh profile"),
                       *std::min_element(nuovo.begin(), nuovo.end()), 1.0);
    return obiettivi.esito();
}
