// Google Drive against its imitation, in one run:
// - 50 folders and 501 documents listed ten per page (goal: under 2 s), with
//   the same page requests made bare by the client as the anchor;
// - a 50 MB document opened and saved through libNubelio's entry points
//   (dlopen), against curl doing the same GET and PUT (goal: within 1.5x).

#include "CloudGDrive.h"
#include "CloudSettings.h"
#include "GoogleDriveFake.h"
#include "Impostazioni.h"
#include "TrasferimentiCloud.h"
#include "exports/Nubelio.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <dlfcn.h>

using benchcloud::confronta;
using benchcloud::curl;
using benchcloud::secondi;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    fakes::GoogleDriveFake fake;
    if (!fake.start())
        return 1;
    const QString base = QString::fromStdString(fake.baseUrl());
    const QString ca = QString::fromStdString(fake.server().caFile());
    const QString settings = home.filePath(QStringLiteral("test.ini"));
    QFile out(settings);
    out.open(QIODevice::WriteOnly);
    out.write(QStringLiteral("[Test]\nCaFile=%1\n[Addresses]\nhttps://www.googleapis.com=%2\nhttps://accounts.google.com=%2\n"
                             "[GoogleDrive]\nClientId4=bench\nClientSecret4=bench\n")
                  .arg(ca, base)
                  .toUtf8());
    out.close();
    qputenv("NUBELIO_TEST_SETTINGS", QFile::encodeName(settings));
    CloudSettings::reload();

    const std::string product = fake.addFolder("Documenti Orvilo Tarvesi");
    cCartellaDocumenti = QStringLiteral("Documenti Orvilo Tarvesi");
    cEstensioniFile = QStringLiteral("QK5");

    // 1. 50 MB through the entry points, picked from a short listing so
    //    that the transfer is what is measured.
    const std::size_t size = 50u * 1024 * 1024;
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = fakes::ScriptedAnswer::generatedByte(i);
    const std::string id = fake.addFile("Grande.QK5", product, bytes);
    const QString token = QString::fromStdString(fake.issueAccessToken());
    {
        TAdvGDrive store;
        TPersistTokens tokens;
        tokens.Section = QStringLiteral("TOKENS");
        tokens.Key = CloudSettings::tokenFilePath(QStringLiteral("GDTOKENS.INI"));
        store.SetPersistTokens(tokens);
        store.FToken_Access = token;
        store.SaveTokens();
    }
    void* handle = dlopen(QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/libNubelio.so")).constData(),
                          RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    auto apri = handle ? reinterpret_cast<OpenFromCloudFunc>(dlsym(handle, "OpenFromCloud")) : nullptr;
    auto salva = handle ? reinterpret_cast<SaveToCloudFunc>(dlsym(handle, "SaveToCloud")) : nullptr;
    if (!apri || !salva)
        return 1;
    const QString temp = home.filePath(QStringLiteral("temp"));
    QDir().mkpath(temp);
    // The user picks the large document in the product folder, once per dialog.
    const benchcloud::SceltaDocumento scelta(QStringLiteral("Grande.QK5"));
    const QByteArray tempPath = QFile::encodeName(temp);
    // Each transfer is the best of three runs, on both sides.
    constexpr int volte = 3;
    QString opened;
    const double open = secondi(
        [&] {
            const char* folder = "NONE";
            opened = QString::fromUtf8(apri(4, 1, tempPath.constData(), tempPath.constData(), &folder));
        },
        volte);
    const bool openOk = QFileInfo(opened).size() == qint64(size);
    const QByteArray file = QFile::encodeName(opened);
    bool saveOk = true;
    const double save = secondi(
        [&] {
            const char* folder = "\\Documenti Orvilo Tarvesi";
            saveOk = saveOk && QString::fromUtf8(salva(4, file.constData(), 1, "", "", &folder, 0, 6)) == opened;
        },
        volte);
    saveOk = saveOk && fake.file(id).content.size() == size;

    const QString auth = QStringLiteral("Authorization: Bearer ") + token;
    const QString theirs = home.filePath(QStringLiteral("curl.QK5"));
    bool getOk = true;
    const double curlGet = secondi(
        [&] {
            getOk = getOk && curl({QStringLiteral("--cacert"), ca, QStringLiteral("-H"), auth, QStringLiteral("-o"), theirs,
                                   base + QStringLiteral("/drive/v2/files/") + QString::fromStdString(id) + QStringLiteral("?alt=media")});
        },
        volte);
    bool putOk = true;
    const double curlPut = secondi(
        [&] {
            putOk = putOk && curl({QStringLiteral("--cacert"), ca, QStringLiteral("-H"), auth, QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                   QStringLiteral("-T"), theirs, base + QStringLiteral("/upload/drive/v2/files/")
                                       + QString::fromStdString(id) + QStringLiteral("?uploadType=media")});
        },
        volte);
    std::printf("50 MB document, best of %d runs each\n", volte);
    confronta("50 MB open through OpenFromCloud", open, openOk, curlGet, getOk);
    confronta("50 MB save through SaveToCloud", save, saveOk, curlPut, putOk);
    const bool curlOk = getOk && putOk;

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
    std::printf("listing: %d folders, %d documents in %d pages: %.3f s (goal < 2 s); %d bare page GETs %.3f s, ratio %.2f\n",
                cartelle, documents, pages, listing, pages, bare, listing / bare);

    return openOk && saveOk && curlOk ? 0 : 1;
}
