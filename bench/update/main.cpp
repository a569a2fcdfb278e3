// bench_update [megabyte] [giri]
// Times the update wizard's download of a signed installer served by the fake
// update service (the wizard verifies the signature before it announces the
// download), against curl fetching installer and signature from the same
// addresses and openssl verifying them, alternating in one run.
#include "AutoUpdateForm.h"
#include "ChiaviDiProva.h"
#include "Obiettivi.h"
#include "RecordingHttpsServer.h"
#include "Settaggi.h"
#include "registry/Registry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool Imposta(const QString& nome, const QString& valore)
{
    registry::Registry reg(registry::Hive::LocalMachine, true);
    return reg.OpenKey(ValoriAggiornamento::Chiave, true) && reg.WriteString(nome, valore);
}

// One download through the wizard: the check (not timed), then "Avanti >>" on page 1.
double Procedura(qint64 attesi)
{
    TAutoUpdateForm form;
    form.cxButtonAVANTI->click();
    if (form.PageControl->currentIndex() != 1 || !form.cxButtonAVANTI->isEnabled()) {
        std::fprintf(stderr, "il controllo non ha offerto l'aggiornamento\n");
        return -1;
    }
    QElapsedTimer t;
    t.start();
    form.cxButtonAVANTI->click();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (form.PageControl->currentIndex() != 2 || QFileInfo(form.FileSetup).size() != attesi) {
        std::fprintf(stderr, "download della procedura non riuscito\n");
        return -1;
    }
    QFile::remove(form.FileSetup);
    QFile::remove(form.FileSetup + QStringLiteral(".sig"));
    return ms;
}

double Curl(const QString& indirizzo, const QString& ca, const QString& chiave, const QString& file, qint64 attesi)
{
    QElapsedTimer t;
    t.start();
    const QString firma = file + QStringLiteral(".sig");
    const int esito = QProcess::execute(QStringLiteral("curl"),
                                        {QStringLiteral("-sS"), QStringLiteral("--cacert"), ca, QStringLiteral("-o"), file,
                                         indirizzo, QStringLiteral("-o"), firma, indirizzo + QStringLiteral(".sig")});
    const int verifica = esito != 0 ? -1
                                    : QProcess::execute(QStringLiteral("openssl"),
                                                        {QStringLiteral("pkeyutl"), QStringLiteral("-verify"),
                                                         QStringLiteral("-pubin"), QStringLiteral("-inkey"), chiave,
                                                         QStringLiteral("-rawin"), QStringLiteral("-in"), file,
                                                         QStringLiteral("-sigfile"), firma});
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (esito != 0 || verifica != 0 || QFileInfo(file).size() != attesi) {
        std::fprintf(stderr, "curl o openssl non riuscito (%d, %d)\n", esito, verifica);
        return -1;
    }
    QFile::remove(file);
    QFile::remove(firma);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir radice;
    qputenv("TAVRIN_REGISTRY", (radice.path() + "/registro").toUtf8());
    QDir().mkpath(radice.path() + "/registro");
    QDir().mkpath(radice.path() + "/bin");
    QApplication app(argc, argv);
    const qint64 megabyte = argc > 1 ? QByteArray(argv[1]).toLongLong() : 64;
    const int giri = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    const qint64 dimensione = megabyte * 1024 * 1024;

    fakes::RecordingHttpsServer server;
    std::string errore;
    if (!server.start(&errore)) {
        std::fprintf(stderr, "%s\n", errore.c_str());
        return 1;
    }
    const std::string installatore = server.baseUrl() + "/file/setup1102";
    server.route("GET", "/vramtbin/update.aspx",
                 fakes::ScriptedAnswer::text(200, "Anno=2021<br>Versione=11.02<br>" + installatore, "text/html"));
    server.route("HEAD", "/file/setup1102", fakes::ScriptedAnswer::generated(std::size_t(dimensione)));
    server.route("GET", "/file/setup1102", fakes::ScriptedAnswer::generated(std::size_t(dimensione)));
    // The installer is signed as the maker signs it.
    ChiaviDiProva chiavi;
    QByteArray installatoreCompleto(dimensione, Qt::Uninitialized);
    for (qint64 i = 0; i < dimensione; ++i)
        installatoreCompleto[i] = fakes::ScriptedAnswer::generatedByte(std::size_t(i));
    const QByteArray firma = chiavi.Firma(installatoreCompleto);
    installatoreCompleto.clear();
    const QString chiave = radice.path() + "/aggiornamento.pem";
    if (firma.size() != 64 || !chiavi.ScriviChiavePubblica(chiave)) {
        std::fprintf(stderr, "firma non preparata\n");
        return 1;
    }
    server.route("GET", "/file/setup1102.sig", fakes::ScriptedAnswer::text(200, firma.toStdString(), "application/octet-stream"));
    Settaggi::BinPath = radice.path() + "/bin";
    const QString ca = QString::fromStdString(server.caFile());
    if (!Imposta(ValoriAggiornamento::Servizio, QString::fromStdString(server.baseUrl())) ||
        !Imposta(ValoriAggiornamento::FileCA, ca) || !Imposta(ValoriAggiornamento::ChiavePubblica, chiave)) {
        std::fprintf(stderr, "registro non scrivibile\n");
        return 1;
    }

    std::vector<double> procedura, curl;
    for (int i = 0; i < giri; ++i) {
        const double c = Curl(QString::fromStdString(installatore), ca, chiave, radice.path() + "/curl.bin", dimensione);
        const double p = Procedura(dimensione);
        if (c < 0 || p < 0)
            return 1;
        curl.push_back(c);
        procedura.push_back(p);
        std::printf("giro %d: procedura %.1f ms, curl %.1f ms\n", i + 1, p, c);
    }
    const double mp = bench::Mediana(procedura), mc = bench::Mediana(curl);
    std::printf("download di %lld MB, %d giri, mediane: procedura %.1f ms (%.0f MB/s), curl %.1f ms (%.0f MB/s)\n",
                static_cast<long long>(megabyte), giri, mp, double(megabyte) * 1000.0 / mp, mc,
                double(megabyte) * 1000.0 / mc);
    bench::Obiettivi obiettivi;
    obiettivi.rapporto(QStringLiteral("download and verification through the update wizard (median)"), mp,
                       QStringLiteral("curl and openssl"), mc, 1.25);
    return obiettivi.esito();
}
