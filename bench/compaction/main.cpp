// The "Compatta documento" pass on a document of 10,000 articles (about
// 20 MB of tables): unpack, verify, compact and pack back with backup, as the
// command does it, against unzip + the sqlite3 tool ("PRAGMA
// integrity_check; VACUUM;" on each table) + zip at the program's deflate
// level, in the same run. Prints both times, both archives' sizes and the
// ratio (goal: at most 1.5).
//
// bench_compaction [articles] [rounds]

#include "ContenitoreDocumento.h"
#include "DocumentoGrande.h"
#include "Obiettivi.h"
#include "Settaggi.h"
#include "conversione/CompattaDocumento.h"
#include "ui/ScriptedDialogs.h"
#include "zip/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::Esegui;

// The same work done by the stock tools.
bool PassoStrumenti(const QString& archivio, const QString& cartella, const QString& nuovo)
{
    QDir(cartella).removeRecursively();
    QDir().mkpath(cartella);
    QFile::remove(nuovo);
    if (!Esegui(QStringLiteral("unzip"), {QStringLiteral("-q"), archivio, QStringLiteral("-d"), cartella}))
        return false;
    QStringList file;
    for (const QString& f : QDir(cartella).entryList({QStringLiteral("*.DAT")}, QDir::Files)) {
        const QString percorso = QDir(cartella).filePath(f);
        if (!Esegui(QStringLiteral("sqlite3"), {percorso, QStringLiteral("PRAGMA integrity_check; VACUUM;")}))
            return false;
        file << percorso;
    }
    return Esegui(QStringLiteral("zip"),
                  QStringList{QStringLiteral("-q"), QStringLiteral("-%1").arg(zipio::kDeflateLevel), QStringLiteral("-j"), nuovo}
                      + file);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int articoli = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int giri = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    for (const char* c : {"doc", "temp", "strumenti"})
        root.mkdir(QString::fromLatin1(c));
    Settaggi::TempPath = root.filePath(QStringLiteral("temp"));
    const qint64 byte = fixtures::PreparaDocumentoGrande(root.filePath(QStringLiteral("doc")), articoli);
    const QString documento = root.filePath(QStringLiteral("Ponte.QK5"));
    if (byte < 0 || !SalvaDocumentoZip(root.filePath(QStringLiteral("doc")), documento))
        return 1;
    const QString copia = root.filePath(QStringLiteral("Strumenti.zip"));
    QFile::copy(documento, copia);

    ui::ScriptedDialogs dialoghi;
    const QString nuovo = root.filePath(QStringLiteral("Nuovo.zip"));
    std::vector<double> nostri;
    std::vector<double> strumenti;
    int riuscite = 0; // tables verified, per pass
    for (int i = 0; i < giri; ++i) {
        dialoghi.setNextFileName(documento);
        QElapsedTimer t;
        t.start();
        EseguiCompattaDocumento(nullptr, [&](const QString&, const QString& log) {
            riuscite = int(log.count(QStringLiteral("Verifica dati effettuata con successo")));
        });
        nostri.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        if (!PassoStrumenti(copia, root.filePath(QStringLiteral("strumenti")), nuovo)) {
            std::fprintf(stderr, "unzip, sqlite3 o zip non riusciti\n");
            return 1;
        }
        strumenti.push_back(t.nsecsElapsed() / 1e6);
    }
    if (!dialoghi.messages().isEmpty() || riuscite != 4) {
        std::fprintf(stderr, "compattazione non riuscita (%d tabelle verificate)\n", riuscite);
        return 1;
    }
    std::printf("document: %d articles, %.1f MB of tables; %d rounds (medians); deflate level %d on both sides\n",
                articoli, byte / 1e6, giri, zipio::kDeflateLevel);
    std::printf("archive: ours %.2f MB, tools %.2f MB\n", QFileInfo(documento).size() / 1e6, QFileInfo(nuovo).size() / 1e6);
    bench::Obiettivi obiettivi;
    obiettivi.rapporto(QStringLiteral("EseguiCompattaDocumento"), bench::Mediana(nostri),
                       QStringLiteral("unzip + sqlite3 (integrity_check; VACUUM) + zip"), bench::Mediana(strumenti), 1.5);
    return obiettivi.esito();
}
