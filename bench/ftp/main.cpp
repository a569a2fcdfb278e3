// bench_ftp [megabyte] [giri]
// Times a download and an upload of one file through net::FtpClient (on the
// user-interface thread, with progress, as the FTP dialog does; login timed
// too) against curl
// --ssl-reqd on the same FTPS server, alternating in one run.
#include "FtpsTestServer.h"
#include "Obiettivi.h"
#include "net/Ftp.h"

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
#include <vector>

namespace {

double Tempo(const std::function<bool()>& lavoro)
{
    QElapsedTimer t;
    t.start();
    if (!lavoro())
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

bool Curl(const QStringList& argomenti)
{
    return QProcess::execute(QStringLiteral("curl"), QStringList{QStringLiteral("-sS"), QStringLiteral("--ssl-reqd")}
                                                         + argomenti) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabyte = argc > 1 ? QByteArray(argv[1]).toLongLong() : 64;
    const int giri = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    const qint64 dimensione = megabyte * 1024 * 1024;

    QTemporaryDir radice, locale;
    QByteArray contenuto(dimensione, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(contenuto.data()), int(dimensione / 4));
    const QString sorgente = locale.filePath(QStringLiteral("sorgente.QK5"));
    {
        QFile f(sorgente);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenuto) != dimensione)
            return 1;
        QFile g(radice.filePath(QStringLiteral("GRANDE.QK5")));
        if (!g.open(QIODevice::WriteOnly) || g.write(contenuto) != dimensione)
            return 1;
    }
    contenuto.clear();

    fakes::FtpsTestServer server(radice.path().toStdString());
    server.addUser("utente", "segreta", "elradfmwMT");
    std::string errore;
    if (!server.start(&errore)) {
        std::fprintf(stderr, "%s\n", errore.c_str());
        return 1;
    }
    const QString ca = QString::fromStdString(server.caFile());
    const QString base = QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port());

    net::FtpOptions opzioni;
    opzioni.host = QString::fromStdString(server.hostAndPort());
    opzioni.userName = QStringLiteral("utente");
    opzioni.password = QStringLiteral("segreta");
    opzioni.caFile = ca;
    qint64 eventi = 0;
    opzioni.progress = [&](qint64, qint64) { return ++eventi, true; };
    QString cartella, motivo;
    const QString scaricato = locale.filePath(QStringLiteral("scaricato.QK5"));
    const auto giusto = [&](const QString& file) { return QFileInfo(file).size() == dimensione; };

    std::vector<double> giuDati, giuCurl, suDati, suCurl;
    for (int i = 0; i < giri; ++i) {
        // Each client run logs in afresh, as curl does.
        giuDati.push_back(Tempo([&] {
            net::FtpClient client(opzioni);
            return client.login(&cartella, &motivo) && client.download(QStringLiteral("/"), QStringLiteral("GRANDE.QK5"), scaricato, &motivo)
                   && giusto(scaricato);
        }));
        QFile::remove(scaricato);
        giuCurl.push_back(Tempo([&] {
            return Curl({QStringLiteral("--cacert"), ca, QStringLiteral("-u"), QStringLiteral("utente:segreta"),
                         QStringLiteral("-o"), scaricato, base + QStringLiteral("GRANDE.QK5")})
                   && giusto(scaricato);
        }));
        QFile::remove(scaricato);
        suDati.push_back(Tempo([&] {
            net::FtpClient client(opzioni);
            return client.login(&cartella, &motivo) && client.upload(sorgente, QStringLiteral("/"), QStringLiteral("SU.QK5"), &motivo)
                   && giusto(radice.filePath(QStringLiteral("SU.QK5")));
        }));
        QFile::remove(radice.filePath(QStringLiteral("SU.QK5")));
        suCurl.push_back(Tempo([&] {
            return Curl({QStringLiteral("--cacert"), ca, QStringLiteral("-u"), QStringLiteral("utente:segreta"),
                         QStringLiteral("-T"), sorgente, base + QStringLiteral("SU.QK5")})
                   && giusto(radice.filePath(QStringLiteral("SU.QK5")));
        }));
        QFile::remove(radice.filePath(QStringLiteral("SU.QK5")));
        for (double ms : {giuDati.back(), giuCurl.back(), suDati.back(), suCurl.back()})
            if (ms < 0) {
                std::fprintf(stderr, "giro %d non riuscito: %s\n", i + 1, qPrintable(motivo));
                return 1;
            }
    }
    using bench::Mediana;
    const double gd = Mediana(giuDati), gc = Mediana(giuCurl), sd = Mediana(suDati), sc = Mediana(suCurl);
    std::printf("FTPS %lld MB, %d giri (mediane), %lld eventi di avanzamento\n", megabyte, giri, eventi);
    bench::Obiettivi obiettivi;
    obiettivi.rapporto(QStringLiteral("download (median)"), gd, QStringLiteral("curl"), gc, 1.25);
    obiettivi.rapporto(QStringLiteral("upload (median)"), sd, QStringLiteral("curl"), sc, 1.25);
    return obiettivi.esito();
}
