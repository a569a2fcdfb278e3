// Packs and unpacks a document folder of 10,000 articles (about 20 MB of
// tables, written with the table engine) with the program's own routines and
// with zip/unzip at the same deflate level, in one run; prints both archives'
// sizes and each pair's ratio.
//
// bench_container [articles]

#include "ContenitoreDocumento.h"
#include "DocumentoGrande.h"
#include "Obiettivi.h"
#include "Settaggi.h"
#include "zip/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

void riga(const char* nostro, double msNostro, const char* loro, double msLoro)
{
    std::printf("%-24s %8.1f ms | %-24s %8.1f ms | ratio %.2f\n", nostro, msNostro, loro, msLoro,
                msLoro > 0 ? msNostro / msLoro : 0.0);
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
    auto svuotaTemp = [&] {
        QDir(Settaggi::TempPath).removeRecursively();
        root.mkdir(QStringLiteral("temp"));
    };
    // zip at the level the program packs at: the same work on both sides.
    const QString livello = QStringLiteral("-%1").arg(zipio::kDeflateLevel);

    const double pack = bench::Migliore(3, [&] { return zipio::packFolder(doc, nostro); });
    const double salva = bench::Migliore(3, [&] { return SalvaDocumentoZip(doc, nostro); });
    const double unpack = bench::Migliore(
        3,
        [&] {
            QDir(Settaggi::TempPath).mkdir(QStringLiteral("x"));
            return zipio::unpackArchive(nostro, Settaggi::TempPath + QStringLiteral("/x"));
        },
        svuotaTemp);
    const double apri = bench::Migliore(
        3,
        [&] {
            QString cartella;
            return ApriDocumentoZip(nostro, false, cartella);
        },
        svuotaTemp);
    const double zip = bench::Migliore(
        3, [&] { return bench::Esegui(QStringLiteral("zip"), {QStringLiteral("-q"), livello, QStringLiteral("-r"), loro, QStringLiteral(".")}, doc); },
        [&] { QFile::remove(loro); });
    const double unzip = bench::Migliore(
        3, [&] { return bench::Esegui(QStringLiteral("unzip"), {QStringLiteral("-q"), loro, QStringLiteral("-d"), uz}); },
        [&] {
            QDir(uz).removeRecursively();
            root.mkdir(QStringLiteral("uz"));
        });

    bench::Obiettivi obiettivi;
    obiettivi.verifica(QStringLiteral("every pack and unpack worked"), pack >= 0 && salva >= 0 && unpack >= 0
                                                                           && apri >= 0 && zip >= 0 && unzip >= 0);
    std::printf("document: %d articles, %.1f MB of tables; deflate level %d on both sides, best of 3\n", articoli,
                byte / 1e6, zipio::kDeflateLevel);
    std::printf("archive: ours %.2f MB, zip %s %.2f MB\n", QFileInfo(nostro).size() / 1e6, qPrintable(livello),
                QFileInfo(loro).size() / 1e6);
    riga("zipio::packFolder", pack, "zip -q -r", zip);
    riga("SalvaDocumentoZip", salva, "zip -q -r", zip);
    riga("zipio::unpackArchive", unpack, "unzip -q", unzip);
    riga("ApriDocumentoZip", apri, "unzip -q", unzip);
    return obiettivi.esito();
}
