// OneDrive against its imitation, in one run: a 50 MB document downloaded
// ("items/{id}/content") and a 4 MB one uploaded with the simple upload (its
// documented limit) by the library's client, as the cloud dialog has it do,
// against curl making the same requests with the same headers (goal: within
// 1.5x of curl's transfer by its own clock; its whole process, whose start-up
// weighs much at 4 MB, is printed beside it). Each side's best of three runs.

#include "CloudCustomSkyDrive.h"
#include "Impostazioni.h"
#include "OneDriveFake.h"
#include "TrasferimentiCloud.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

namespace {

constexpr qsizetype kGiu = 50 * 1024 * 1024;
constexpr qsizetype kSu = TAdvCustomSkyDrive::kSimpleUploadLimit;
constexpr int kVolte = 3;

TCloudItem* figlio(TCloudItem* cartella, const QString& nome)
{
    for (int i = 0; cartella && cartella->Folder() && i < cartella->Folder()->Count(); ++i)
        if (cartella->Folder()->Items(i)->FileName == nome)
            return cartella->Folder()->Items(i);
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    benchcloud::Ambiente ambiente; // before the application: it picks the platform
    QApplication app(argc, argv);
    fakes::OneDriveFake fake;
    if (!fake.start())
        return 1;
    if (!ambiente.impostazioni(fake.server, {QStringLiteral("https://api.onedrive.com")},
                               QStringLiteral("[OneDrive]\nClientId4=bench\nClientSecret4=bench\n")))
        return 1;
    const QString base = QString::fromStdString(fake.server.baseUrl());

    cCartellaDocumenti = QStringLiteral("Documenti Orvilo Tarvesi");
    cEstensioniFile = QStringLiteral("QK5");
    const QByteArray grande = benchcloud::generati(kGiu);
    const QByteArray piccolo = grande.left(kSu);
    const QString cartellaId = fake.addFolder(QStringLiteral("root"), cCartellaDocumenti);
    const QString grandeId = fake.addFile(cartellaId, QStringLiteral("Grande.qk5"), grande);
    TAdvOneDrive client;
    client.FToken_Access = fake.accessToken;
    client.GetDriveInfo();
    TCloudItem* cartella = client.SkyDrive()->Count() == 1 ? client.SkyDrive()->Items(0) : nullptr;
    TCloudItem* documento = figlio(cartella, QStringLiteral("Grande.qk5"));
    if (!documento) {
        std::printf("the listing did not give the document\n");
        return 1;
    }
    const QStringList comuni = benchcloud::argomentiCurl(fake.server, fake.accessToken);
    const QString scaricato = ambiente.percorso(QStringLiteral("Grande.qk5"));
    const QString loro = ambiente.percorso(QStringLiteral("curl.qk5"));

    // Down.
    bool giu = true;
    const double nostroGiu = benchcloud::secondi([&] {
        QFile::remove(scaricato);
        giu = client.Download(documento, scaricato) && giu;
    }, kVolte);
    giu = giu && benchcloud::uguale(scaricato, grande);
    bench::Curl loroGiu;
    bool curlGiu = true;
    for (int i = 0; i < kVolte; ++i)
        curlGiu = loroGiu.esegui(comuni + QStringList{QStringLiteral("-o"), loro,
                                                      base + QStringLiteral("/v1.0/drive/items/") + grandeId
                                                          + QStringLiteral("/content")})
            && curlGiu;
    curlGiu = curlGiu && benchcloud::uguale(loro, grande);

    // Up: 4 MB over the same item each time (the simple upload replaces it).
    const QString nostro = ambiente.percorso(QStringLiteral("Piccolo.qk5"));
    const QString loroPiccolo = ambiente.percorso(QStringLiteral("PiccoloCurl.qk5"));
    QFile f1(nostro), f2(loroPiccolo);
    if (!f1.open(QIODevice::WriteOnly) || f1.write(piccolo) != kSu || !f2.open(QIODevice::WriteOnly)
        || f2.write(piccolo) != kSu)
        return 1;
    f1.close();
    f2.close();
    bool su = true;
    const double nostroSu = benchcloud::secondi([&] { su = client.Upload(cartella, nostro) && su; }, kVolte);
    su = su && fake.content(fake.idOf(cartellaId, QStringLiteral("Piccolo.qk5"))) == piccolo;
    bench::Curl loroSu;
    bool curlSu = true;
    for (int i = 0; i < kVolte; ++i)
        curlSu = loroSu.esegui(comuni + QStringList{QStringLiteral("-H"), QStringLiteral("Content-Type: text/plain"),
                                                    QStringLiteral("-T"), loroPiccolo, QStringLiteral("-o"),
                                                    QStringLiteral("/dev/null"),
                                                    base + QStringLiteral("/v1.0/drive/items/") + cartellaId
                                                        + QStringLiteral("/children/PiccoloCurl.qk5/content")})
            && curlSu;
    curlSu = curlSu && fake.content(fake.idOf(cartellaId, QStringLiteral("PiccoloCurl.qk5"))) == piccolo;

    // The same transfers through the library's entry points, as the program
    // calls them: the large document opened from the dialog, the 4 MB one
    // saved back over itself.
    benchcloud::AttraversoLibreria libreria;
    if (!benchcloud::SalvaToken(client, QStringLiteral("ODTOKENS.INI"), fake.accessToken)
        || !benchcloud::AttraversaLibreria(2, ambiente.percorso(QStringLiteral("temp")), QStringLiteral("Grande.qk5"),
                                           nostro, kVolte, &libreria))
        return 1;
    const bool apertoOk = benchcloud::uguale(libreria.aperto, grande);
    const bool salvatoOk = libreria.salvato && fake.content(fake.idOf(cartellaId, QStringLiteral("Piccolo.qk5"))) == piccolo;

    std::printf("OneDrive imitation, best of %d runs each\n", kVolte);
    benchcloud::confronta("50 MB down (items/{id}/content):", nostroGiu, giu, loroGiu, curlGiu);
    benchcloud::confronta("4 MB up (simple upload):", nostroSu, su, loroSu, curlSu);
    benchcloud::confronta("50 MB open through OpenFromCloud:", libreria.apertura, apertoOk, loroGiu, curlGiu);
    benchcloud::confronta("4 MB save through SaveToCloud:", libreria.salvataggio, salvatoOk, loroSu, curlSu);
    return benchcloud::obiettivi().esito();
}
