// Google Drive against its imitation, in one run:
// - 50 folders and 501 documents listed ten per page (goal: under 2 s), with
//   the same page requests made bare by the client as the anchor;
// - a 50 MB document opened and saved through libNubelio's entry points
//   (dlopen), against curl doing the same GET and PUT (goal: within 1.5x of
//   curl's transfer by its own clock; its whole process is printed beside it).

#include "CloudGDrive.h"
#include "GoogleDriveFake.h"
#include "Impostazioni.h"
#include "TrasferimentiCloud.h"

#include <QApplication>

#include <cstdio>

using benchcloud::confronta;
using benchcloud::secondi;

int main(int argc, char** argv)
{
    benchcloud::Ambiente ambiente; // before the application: it picks the platform
    QApplication app(argc, argv);
    fakes::GoogleDriveFake fake;
    if (!fake.start())
        return 1;
    if (!ambiente.impostazioni(fake.server(),
                               {QStringLiteral("https://www.googleapis.com"), QStringLiteral("https://accounts.google.com")},
                               QStringLiteral("[GoogleDrive]\nClientId4=bench\nClientSecret4=bench\n")))
        return 1;
    const QString base = QString::fromStdString(fake.baseUrl());

    const std::string product = fake.addFolder("Documenti Orvilo Tarvesi");
    cCartellaDocumenti = QStringLiteral("Documenti Orvilo Tarvesi");
    cEstensioniFile = QStringLiteral("QK5");

    // 1. 50 MB through the entry points, picked from a short listing so
    //    that the transfer is what is measured. Each transfer is the best of
    //    three runs, on both sides.
    constexpr int volte = 3;
    const QByteArray bytes = benchcloud::generati(50 * 1024 * 1024);
    const std::string id = fake.addFile("Grande.QK5", product, bytes.toStdString());
    const QString token = QString::fromStdString(fake.issueAccessToken());
    TAdvGDrive store;
    benchcloud::AttraversoLibreria libreria;
    if (!benchcloud::SalvaToken(store, QStringLiteral("GDTOKENS.INI"), token)
        || !benchcloud::AttraversaLibreria(1, ambiente.percorso(QStringLiteral("temp")), QStringLiteral("Grande.QK5"),
                                           QString(), volte, &libreria))
        return 1;
    const bool openOk = benchcloud::uguale(libreria.aperto, bytes);
    const bool saveOk = libreria.salvato && fake.file(id).content == bytes.toStdString();

    const QStringList comuni = benchcloud::argomentiCurl(fake.server(), token);
    const QString theirs = ambiente.percorso(QStringLiteral("curl.QK5"));
    const QString fileId = QString::fromStdString(id);
    const QString scarica = base + QStringLiteral("/drive/v2/files/") + fileId + QStringLiteral("?alt=media");
    const QString carica = base + QStringLiteral("/upload/drive/v2/files/") + fileId + QStringLiteral("?uploadType=media");
    bench::Curl curlGet, curlPut;
    bool getOk = true;
    for (int i = 0; i < volte; ++i)
        getOk = curlGet.esegui(comuni + QStringList{QStringLiteral("-o"), theirs, scarica}) && getOk;
    getOk = getOk && benchcloud::uguale(theirs, bytes);
    bool putOk = true;
    for (int i = 0; i < volte; ++i)
        putOk = curlPut.esegui(comuni
                               + QStringList{QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-T"), theirs, carica})
            && fake.file(id).content == bytes.toStdString() && putOk;
    std::printf("50 MB document, best of %d runs each\n", volte);
    confronta("50 MB open through OpenFromCloud", libreria.apertura, openOk, curlGet, getOk);
    confronta("50 MB save through SaveToCloud", libreria.salvataggio, saveOk, curlPut, putOk);

    // 2. The listing, the large document among the folders.
    for (int f = 0; f < 50; ++f) {
        const std::string folder = fake.addFolder("Cartella " + std::to_string(f), product);
        for (int d = 0; d < 10; ++d)
            fake.addFile("Documento " + std::to_string(f * 10 + d) + ".QK5", folder, "x");
    }
    TAdvGDrive client;
    client.DoProcessMessages = false;
    client.FToken_Access = QString::fromStdString(fake.issueAccessToken());
    const int pagesBefore = fake.listPages();
    const double listing = secondi([&] { client.GetDriveInfo(); });
    const int pages = fake.listPages() - pagesBefore;
    int cartelle = 0;
    int documents = 0;
    const TCloudItems* folders = client.GDrive()->Count() ? client.GDrive()->Items(0)->Folder() : nullptr;
    for (int i = 0; folders && i < folders->Count(); ++i) {
        const TCloudItems* cartella = folders->Items(i)->Folder();
        cartelle += cartella ? 1 : 0;
        documents += cartella ? cartella->Count() : 1;
    }
    const QString onePage = base + QStringLiteral("/drive/v2/files/?corpus=DEFAULT&maxResults=10&projection=BASIC&q=%27")
        + QString::fromStdString(product) + QStringLiteral("%27%20in%20parents");
    const double bare = secondi([&] {
        for (int i = 0; i < pages; ++i)
            client.HttpsGet(onePage, {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + client.FToken_Access}});
    });
    std::printf("listing: %d folders, %d documents in %d pages; %d bare page GETs %.3f s, ratio %.2f\n", cartelle,
                documents, pages, pages, bare, listing / bare);
    benchcloud::obiettivi().verifica(QStringLiteral("every folder and document listed"), cartelle == 50 && documents == 501);
    benchcloud::obiettivi().sotto(QStringLiteral("listing"), listing * 1000, 2000);
    return benchcloud::obiettivi().esito();
}
