// Dropbox against its imitation, in one run: a 50 MB document downloaded
// ("files/download") and uploaded ("files/upload") by the library's client,
// as the cloud dialog has it do, against curl making the same requests with
// the same headers (goal: within 1.5x of curl's transfer by its own clock;
// its whole process is printed beside it). Each side's best of three runs.

#include "CloudCustomDropBox.h"
#include "DropBoxFake.h"
#include "TrasferimentiCloud.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const QString kCartella = QStringLiteral("/Documenti Orvilo Tarvesi");
constexpr qsizetype kDimensione = 50 * 1024 * 1024;
constexpr int kVolte = 3;

} // namespace

int main(int argc, char** argv)
{
    benchcloud::Ambiente ambiente; // before the application: it picks the platform
    QApplication app(argc, argv);
    fakes::DropBoxFake fake;
    if (!fake.start())
        return 1;
    if (!ambiente.impostazioni(fake.server,
                               {QStringLiteral("https://api.dropboxapi.com"), QStringLiteral("https://content.dropboxapi.com")},
                               QStringLiteral("[Dropbox]\nClientId4=bench\nClientSecret4=bench\n")))
        return 1;
    const QString base = QString::fromStdString(fake.server.baseUrl());

    const QByteArray bytes = benchcloud::generati(kDimensione);
    fake.addFolder(kCartella);
    fake.addFile(kCartella + QStringLiteral("/Grande.qk5"), bytes);
    TAdvCustomDropBox client;
    client.FToken_Access = fake.accessToken;
    const QString scaricato = ambiente.percorso(QStringLiteral("Grande.qk5"));
    const QString loro = ambiente.percorso(QStringLiteral("curl.qk5"));
    const QStringList comuni = benchcloud::argomentiCurl(fake.server, fake.accessToken);

    // Down.
    bool giu = true;
    const double nostroGiu = benchcloud::secondi([&] {
        QFile::remove(scaricato);
        giu = client.Download(kCartella + QStringLiteral("/Grande.qk5"), scaricato) && giu;
    }, kVolte);
    giu = giu && benchcloud::uguale(scaricato, bytes);
    bench::Curl loroGiu;
    bool curlGiu = true;
    for (int i = 0; i < kVolte; ++i)
        curlGiu = loroGiu.esegui(comuni + QStringList{
                      QStringLiteral("--data-binary"), QString(), QStringLiteral("-H"), QStringLiteral("Content-Type:"),
                      QStringLiteral("-H"), QStringLiteral("Dropbox-API-Arg: {\"path\":\"%1/Grande.qk5\"}").arg(kCartella),
                      QStringLiteral("-o"), loro, base + QStringLiteral("/2/files/download")})
            && curlGiu;
    curlGiu = curlGiu && benchcloud::uguale(loro, bytes);

    // Up: each run adds a document ("add" never replaces).
    bool su = true;
    int caricati = 0;
    const double nostroSu = benchcloud::secondi([&] {
        const QString nome = ambiente.percorso(QStringLiteral("Nostro%1.qk5").arg(++caricati));
        QFile::copy(scaricato, nome);
        TDropBoxItems dentro(&client, nullptr);
        su = client.UploadFile(kCartella, nome, &dentro) && su;
        su = su && fake.content(kCartella + u'/' + QFileInfo(nome).fileName()) == bytes;
    }, kVolte);
    bench::Curl loroSu;
    bool curlSu = true;
    for (int i = 1; i <= kVolte; ++i) {
        const QString nome = QStringLiteral("Curl%1.qk5").arg(i);
        curlSu = loroSu.esegui(comuni + QStringList{
                     QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-H"),
                     QStringLiteral("Dropbox-API-Arg: {\"path\":\"%1/%2\",\"mode\":\"add\",\"autorename\":true}")
                         .arg(kCartella, nome),
                     QStringLiteral("-H"), QStringLiteral("Content-Type: application/octet-stream"),
                     QStringLiteral("-T"), loro, QStringLiteral("-o"), QStringLiteral("/dev/null"),
                     base + QStringLiteral("/2/files/upload")})
            && curlSu && fake.content(kCartella + u'/' + nome) == bytes;
    }

    // The same document through the library's entry points, as the program
    // calls them: opened from the dialog, then saved back over itself (the
    // old file set aside during the upload, then deleted).
    benchcloud::AttraversoLibreria libreria;
    if (!benchcloud::SalvaToken(client, QStringLiteral("DBTOKENS.INI"), fake.accessToken)
        || !benchcloud::AttraversaLibreria(3, ambiente.percorso(QStringLiteral("temp")), QStringLiteral("Grande.qk5"),
                                           QString(), kVolte, &libreria))
        return 1;
    const bool apertoOk = benchcloud::uguale(libreria.aperto, bytes);
    const bool salvatoOk = libreria.salvato && fake.content(kCartella + QStringLiteral("/Grande.qk5")) == bytes
        && fake.paths().filter(QStringLiteral("Grande")).size() == 1; // the set-aside copy went

    std::printf("Dropbox imitation, 50 MB document, best of %d runs each\n", kVolte);
    benchcloud::confronta("50 MB down (files/download):", nostroGiu, giu, loroGiu, curlGiu);
    benchcloud::confronta("50 MB up (files/upload):", nostroSu, su, loroSu, curlSu);
    benchcloud::confronta("50 MB open through OpenFromCloud:", libreria.apertura, apertoOk, loroGiu, curlGiu);
    benchcloud::confronta("50 MB save through SaveToCloud:", libreria.salvataggio, salvatoOk, loroSu, curlSu);
    return benchcloud::obiettivi().esito();
}
