// finticloud: the Dropbox and OneDrive imitations of the tests on 127.0.0.1,
// each with a product folder to browse, for trying the program's cloud
// commands by hand.
//
//   build/bin/finticloud [--documento file.qk5] [--accedi] [--nega] [--porta N] [--prova-apertura 2|3]
//
// It writes a test settings file for the cloud library and prints the
// variable to export before starting the program (./run.sh). Each service's
// login page (plain http on 127.0.0.1) offers "Allow" and "Cancel"; --nega
// makes it refuse at once. --accedi stores working tokens for the user (no
// login). --porta sets the Dropbox callback port (default 8888).
// --prova-apertura calls the library's OpenFromCloud itself for service 2
// (OneDrive) or 3 (Dropbox) and prints the result.

#include "CloudCustomSkyDrive.h"
#include "CloudDropBox.h"
#include "CloudSettings.h"
#include "DropBoxFake.h"
#include "OneDriveFake.h"
#include "exports/Nubelio.h"
#include "../DocumentoDiProva.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <dlfcn.h>

namespace {

QString argomento(const QStringList& args, const QString& nome, const QString& predefinito)
{
    const qsizetype i = args.indexOf(nome);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : predefinito;
}

void salvaToken(TCloudBase& client, const QString& file, const QString& access, const QString& refresh)
{
    TPersistTokens tokens;
    tokens.Section = QStringLiteral("TOKENS");
    tokens.Key = CloudSettings::tokenFilePath(file);
    client.SetPersistTokens(tokens);
    client.FToken_Access = access;
    client.FToken_Refresh = refresh;
    client.SaveTokens();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    fakes::DropBoxFake dropbox;
    fakes::OneDriveFake onedrive;
    const bool nega = args.contains(QStringLiteral("--nega"));
    dropbox.consent = nega ? fakes::DropBoxFake::Consent::Deny : fakes::DropBoxFake::Consent::Page;
    onedrive.consent = nega ? fakes::OneDriveFake::Consent::Deny : fakes::OneDriveFake::Consent::Page;
    std::string error;
    if (!dropbox.start(&error) || !onedrive.start(&error)) {
        std::fprintf(stderr, "finticloud: %s\n", error.c_str());
        return 1;
    }
    const QString prodotto = QStringLiteral("/Documenti Orvilo Tarvesi");
    dropbox.addFolder(prodotto + QStringLiteral("/Lavori"));
    dropbox.addFolder(prodotto + QStringLiteral("/Archivio"));
    const DocumentoDiProva documento = LeggiDocumentoDiProva(args);
    dropbox.addFile(prodotto + QStringLiteral("/Lavori/") + documento.nome, documento.contenuto);
    dropbox.addFile(prodotto + QStringLiteral("/Relazione.QK5"), QByteArray(123456, 'r'));
    dropbox.addFile(prodotto + QStringLiteral("/Foto.jpg"), "non elencata");
    const QString cartellaOd = onedrive.addFolder(QStringLiteral("root"), prodotto.mid(1));
    onedrive.addFile(onedrive.addFolder(cartellaOd, QStringLiteral("Lavori")), documento.nome, documento.contenuto);
    onedrive.addFile(cartellaOd, QStringLiteral("Relazione.QK5"), QByteArray(123456, 'r'));

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/finticloud");
    QDir().mkpath(folder);
    const QString settings = folder + QStringLiteral("/nubelio-test.ini");
    QFile out(settings);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "finticloud: cannot write %s\n", qPrintable(settings));
        return 1;
    }
    const QString db = QString::fromStdString(dropbox.server.baseUrl());
    const QString od = QString::fromStdString(onedrive.server.baseUrl());
    out.write(QStringLiteral("[Test]\nCaFile=%1\nAllowLoopbackHttp=true\n[Addresses]\n"
                             "https://api.dropboxapi.com=%2\nhttps://content.dropboxapi.com=%2\nhttps://www.dropbox.com=%3\n"
                             "https://api.onedrive.com=%4\nhttps://login.live.com/oauth20_token.srf=%4/oauth20_token.srf\n"
                             "https://login.live.com/oauth20_authorize.srf=%5/oauth20_authorize.srf\n"
                             "https://login.live.com/oauth20_desktop.srf=%5/oauth20_desktop.srf\n"
                             "https://login.live.com/oauth20_logout.srf=%5/oauth20_logout.srf\n"
                             "[Dropbox]\nCallbackPort=%6\nClientId4=finticloud4dbx\nClientSecret4=finticloud\n"
                             "[OneDrive]\nClientId4=00000000F1C7C10D\nClientSecret4=finticloud\n")
                  .arg(QString::fromStdString(dropbox.server.caFile()), db, dropbox.webBase(), od, onedrive.loginBase(),
                       argomento(args, QStringLiteral("--porta"), QStringLiteral("8888")))
                  .toUtf8());
    out.close();
    qputenv("NUBELIO_TEST_SETTINGS", QFile::encodeName(settings));
    CloudSettings::reload();

    if (args.contains(QStringLiteral("--accedi"))) {
        TAdvDropBox clientDb;
        salvaToken(clientDb, QStringLiteral("DBTOKENS.INI"), dropbox.accessToken, QString());
        TAdvOneDrive clientOd;
        salvaToken(clientOd, QStringLiteral("ODTOKENS.INI"), onedrive.accessToken, onedrive.refreshToken);
    }
    std::printf("Dropbox imitation on %s (login pages %s)\nOneDrive imitation on %s (login pages %s)\n"
                "export NUBELIO_TEST_SETTINGS=%s\n",
                qPrintable(db), qPrintable(dropbox.webBase()), qPrintable(od), qPrintable(onedrive.loginBase()),
                qPrintable(settings));
    std::fflush(stdout);

    const int servizio = argomento(args, QStringLiteral("--prova-apertura"), QStringLiteral("0")).toInt();
    if (servizio != 0) {
        const QString library = QCoreApplication::applicationDirPath() + QStringLiteral("/libNubelio.so");
        void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        auto apri = handle ? reinterpret_cast<OpenFromCloudFunc>(dlsym(handle, "OpenFromCloud")) : nullptr;
        if (!apri) {
            std::fprintf(stderr, "finticloud: %s\n", dlerror());
            return 1;
        }
        const QByteArray temp = QFile::encodeName(folder);
        const char* cartella = "NONE";
        const char* risultato = apri(4, servizio, temp.constData(), temp.constData(), &cartella);
        std::printf("result: %s\nfolder: %s\n", risultato, cartella);
        return 0;
    }
    return app.exec();
}
