// The saver and the checker that kill-loop.sh drives.
//
// bench_killsave salva <document> <working folder> [saves]
//     Saves the document again and again (or that many times), each time with a higher number in
//     VERSIONE.DAT and about 6 MB of incompressible tables, and prints
//     "salvato N" after each save that reported success.
// bench_killsave verifica <document>
//     Prints "documento N" and "backup1 M" (-1 when missing or unreadable).

#include "ContenitoreDocumento.h"
#include "Settaggi.h"
#include "zip/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QByteArray leggi(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool scrivi(const QString& file, const QByteArray& dati)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size();
}

// The number in VERSIONE.DAT of a document file, -1 when it cannot be read.
long versione(const QString& documento)
{
    QTemporaryDir fuori;
    if (!QFile::exists(documento) || !zipio::unpackArchive(documento, fuori.path()))
        return -1;
    bool ok = false;
    const long n = leggi(QDir(fuori.path()).filePath(QStringLiteral("VERSIONE.DAT"))).toLong(&ok);
    return ok ? n : -1;
}

int salva(const QString& documento, const QString& cartella, long volte)
{
    QDir().mkpath(cartella);
    QRandomGenerator rng = QRandomGenerator::securelySeeded();
    const long primo = qMax(0L, versione(documento)) + 1;
    for (long n = primo; volte <= 0 || n < primo + volte; ++n) {
        for (int t = 0; t < 3; ++t) {
            QByteArray dati(2 << 20, Qt::Uninitialized);
            rng.fillRange(reinterpret_cast<quint32*>(dati.data()), dati.size() / 4);
            scrivi(QDir(cartella).filePath(QStringLiteral("TABELLA%1.DAT").arg(t)), dati);
        }
        scrivi(QDir(cartella).filePath(QStringLiteral("VERSIONE.DAT")), QByteArray::number(qlonglong(n)));
        QString errore;
        if (!SalvaDocumentoZip(cartella, documento, &errore)) {
            std::fprintf(stderr, "%s\n", qPrintable(errore));
            return 1;
        }
        std::printf("salvato %ld\n", n);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if ((args.size() == 4 || args.size() == 5) && args.at(1) == QLatin1String("salva"))
        return salva(args.at(2), args.at(3), args.size() == 5 ? args.at(4).toLong() : 0);
    if (args.size() == 3 && args.at(1) == QLatin1String("verifica")) {
        std::printf("documento %ld\nbackup1 %ld\n", versione(args.at(2)), versione(NomeBackup(args.at(2), 1)));
        return 0;
    }
    std::fprintf(stderr, "uso: bench_killsave salva <documento> <cartella> [volte] | verifica <documento>\n");
    return 2;
}
