// Packs and unpacks a document folder of 10,000 articles (about 20 MB of
// tables, written with the table engine) with the program's own routines and
// with zip/unzip, in one run.
//
// bench_container [articles]

#include "ContenitoreDocumento.h"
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

// Text shaped like the RTF of articles, so that it compresses like them.
QByteArray articolo(QRandomGenerator& rng, int lunghezza)
{
    static const char* parole[] = {"lavori", "opere", "appaltatore", "direzione", "calcestruzzo", "armatura",
                                   "muratura", "esecuzione", "secondo", "norme", "della", "delle", "il", "per",
                                   "misurazione", "fornitura", "posa", "in", "opera", "compreso", "ogni", "onere",
                                   "magistero", "materiali", "qualità", "conglomerato", "cementizio", "classe"};
    QByteArray testo("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 ");
    while (testo.size() < lunghezza) {
        testo += parole[rng.bounded(int(std::size(parole)))];
        testo += rng.bounded(12) == 0 ? "\\par\n" : " ";
        if (rng.bounded(40) == 0)
            testo += QByteArray::number(rng.bounded(100000)) + ",00 ";
    }
    return testo + "\\par }";
}

// A real new document whose INDICE holds that many articles.
qint64 preparaDocumento(const QString& cartella, int articoli)
{
    QString errore;
    if (!CreaTabelleDocumento(cartella, &errore)) {
        std::fprintf(stderr, "%s\n", qPrintable(errore));
        return -1;
    }
    QRandomGenerator rng(20181);
    tables::Table indice;
    indice.setDatabaseName(cartella);
    indice.setTableName(QStringLiteral("INDICE"));
    if (!indice.open(&errore))
        return -1;
    indice.startTransaction();
    for (int i = 0; i < articoli; ++i) {
        indice.append();
        indice.fieldByName(QStringLiteral("PADRE")).setInteger(i < 20 ? 1 : 2 + rng.bounded(20));
        indice.fieldByName(QStringLiteral("ORDINE")).setInteger(i + 1);
        indice.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("ARTICOLO %1").arg(i + 1));
        indice.fieldByName(QStringLiteral("TESTO")).setString(QString::fromLatin1(articolo(rng, 1000 + rng.bounded(1200))));
        if (!indice.post(&errore)) {
            std::fprintf(stderr, "%s\n", qPrintable(errore));
            return -1;
        }
    }
    indice.commit();
    indice.close();
    qint64 byte = 0;
    for (const QFileInfo& f : QDir(cartella).entryInfoList(QDir::Files))
        byte += f.size();
    return byte;
}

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
    const qint64 byte = preparaDocumento(doc, articoli);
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
