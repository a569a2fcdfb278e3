// Packs and unpacks a document folder of 10,000 articles (about 20 MB of
// tables, written with the table engine) with the program's own routines and
// with zip/unzip, in one run.
//
// bench_container [articles]

#include "ContenitoreDocumento.h"
#include "DocumentoGrande.h"
#include "Settaggi.h"
#include "TabelleDocumento.h"
#include "tables/Table.h"
#include "zip/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Best of three runs, in milliseconds.
double migliore(const std::function<void()>& prima, const std::function<bool()>& passo)
{
    double ms = 1e12;
    for (int i = 0; i < 3; ++i) {
        prima();
        QElapsedTimer t;
        t.start();
        if (!passo()) {
            std::fprintf(stderr, "passo fallito\n");
            return -1;
        }
        ms = std::min(ms, t.nsecsElapsed() / 1e6);
    }
    return ms;
}

bool esegui(const QString& programma, const QStringList& argomenti, const QString& cartella = QString())
{
    QProcess p;
    if (!cartella.isEmpty())
        p.setWorkingDirectory(cartella);
    p.start(programma, argomenti);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int articoli = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    root.mkdir(QStringLiteral("doc"));
    root.mkdir(QStringLiteral("temp"));
    root.mkdir(QStringLiteral("uz"));
    const QString doc = root.filePath(QStringLiteral("doc"));
    Settaggi::TempPath = root.filePath(QStringLiteral("temp"));
    Settaggi::BinPath = QDir::currentPath();
    const qint64 byte = fixtures::PreparaDocumentoGrande(doc, articoli);
    if (byte < 0)
        return 1;

    const QString nostro = root.filePath(QStringLiteral("Ponte.qk5"));
    const QString loro = root.filePath(QStringLiteral("Ponte.zip"));
    const QString uz = root.filePath(QStringLiteral("uz"));
    auto nulla = [] {};
    auto svuotaTemp = [&] {
        QDir(Settaggi::TempPath).removeRecursively();
        root.mkdir(QStringLiteral("temp"));
    };

    const double pack = migliore(nulla, [&] { return zipio::packFolder(doc, nostro); });
    const double salva = migliore(nulla, [&] { return SalvaDocumentoZip(doc, nostro); });
    const double unpack = migliore(svuotaTemp, [&] {
        QDir(Settaggi::TempPath).mkdir(QStringLiteral("x"));
        return zipio::unpackArchive(nostro, Settaggi::TempPath + QStringLiteral("/x"));
    });
    const double apri = migliore(svuotaTemp, [&] {
        QString cartella;
        return ApriDocumentoZip(nostro, false, cartella);
    });
    const double zip = migliore([&] { QFile::remove(loro); },
                                [&] { return esegui(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), loro, QStringLiteral(".")}, doc); });
    const double unzip = migliore([&] { QDir(uz).removeRecursively(); root.mkdir(QStringLiteral("uz")); },
                                  [&] { return esegui(QStringLiteral("unzip"), {QStringLiteral("-q"), loro, QStringLiteral("-d"), uz}); });

    std::printf("documento: %d articoli, %.1f MB di tabelle\n", articoli, byte / 1e6);
    std::printf("archivio: nostro %.1f MB, zip %.1f MB\n", QFileInfo(nostro).size() / 1e6, QFileInfo(loro).size() / 1e6);
    std::printf("%-28s %8.1f ms\n", "zipio::packFolder", pack);
    std::printf("%-28s %8.1f ms\n", "SalvaDocumentoZip", salva);
    std::printf("%-28s %8.1f ms\n", "zip -q -r", zip);
    std::printf("%-28s %8.1f ms\n", "zipio::unpackArchive", unpack);
    std::printf("%-28s %8.1f ms\n", "ApriDocumentoZip", apri);
    std::printf("%-28s %8.1f ms\n", "unzip -q", unzip);
    return pack < 0 || unpack < 0 || zip < 0 || unzip < 0 ? 1 : 0;
}
