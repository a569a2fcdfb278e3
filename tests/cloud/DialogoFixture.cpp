#include "DialogoFixture.h"

#include "CloudCustomSkyDrive.h"
#include "CloudDropBox.h"
#include "CloudGDrive.h"
#include "FreePort.h"
#include "LogicaCloud.h"
#include "MessaggiLibreria.h"
#include "WindowLogin.h"

#include <QDir>

void DialogoFixture::SetUpTestSuite()
{
    AllowWebEngineAsRoot();
}

void DialogoFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(google.start(&error)) << error;
    ASSERT_TRUE(dropbox.start(&error)) << error;
    ASSERT_TRUE(onedrive.start(&error)) << error;
    const QString gd = QString::fromStdString(google.baseUrl());
    const QString db = QString::fromStdString(dropbox.server.baseUrl());
    const QString od = QString::fromStdString(onedrive.server.baseUrl());
    portaDropbox = FreeLoopbackPort();
    // The imitations share the test CA of this process.
    impostazioni = QStringLiteral("AllowLoopbackHttp=true\n[Addresses]\n"
                                 "https://www.googleapis.com=%1\nhttps://accounts.google.com=%1\n"
                                 "https://oauth2.googleapis.com=%1\n"
                                 "https://api.dropboxapi.com=%2\nhttps://content.dropboxapi.com=%2\n"
                                 "https://www.dropbox.com=%3\nhttps://api.onedrive.com=%4\n"
                                 "https://login.live.com/oauth20_token.srf=%4/oauth20_token.srf\n"
                                 "https://login.live.com/oauth20_authorize.srf=%5/oauth20_authorize.srf\n"
                                 "https://login.live.com/oauth20_desktop.srf=%5/oauth20_desktop.srf\n"
                                 "https://login.live.com/oauth20_logout.srf=%5/oauth20_logout.srf\n"
                                 "[GoogleDrive]\nCallbackPort=%6\nClientId4=123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.example\n"
                                 "ClientSecret4=SECRET_of_the_test_app_1\n"
                                 "[Dropbox]\nCallbackPort=%7\nClientId4=chiavedbx12345\nClientSecret4=segretodbx6789\n"
                                 "[OneDrive]\nClientId4=00000000480F1A2B\nClientSecret4=segretoOneDrive23lettere\n")
                      .arg(gd, db, dropbox.webBase(), od, onedrive.loginBase())
                      .arg(FreeLoopbackPort())
                      .arg(portaDropbox);
    writeSettings(dropbox.server.caFile(), impostazioni);
    cCartellaDocumenti = QString::fromLatin1(kProdotto);
    cEstensioniFile = QStringLiteral("QK5");
    ImpostaRispostaMessaggi([this](const MessaggioLibreria& m) {
        messaggi.append(m.testo);
        return risposta;
    });
}

void DialogoFixture::TearDown()
{
    form.reset();
    ImpostaRispostaMessaggi({});
}

void DialogoFixture::nuovoDialogo(int servizio)
{
    form = std::make_unique<TCloudForm>();
    form->nCloudService = servizio;
    form->nCallingSoftware = 4;
    form->cTipoCloud = NomeServizio(servizio);
    form->cTempPath = home.filePath(QStringLiteral("temp"));
    QDir().mkpath(form->cTempPath);
    form->AdvGDrive1->DoProcessMessages = false;
    form->AdvDropBox1->DoProcessMessages = false;
    form->AdvOneDrive1->DoProcessMessages = false;
}

QString DialogoFixture::fileToken(int servizio) const
{
    return CloudSettings::tokenFilePath(servizio == 1   ? QStringLiteral("GDTOKENS.INI")
                                        : servizio == 2 ? QStringLiteral("ODTOKENS.INI")
                                                        : QStringLiteral("DBTOKENS.INI"));
}

void DialogoFixture::giaCollegato(int servizio)
{
    std::unique_ptr<TCloudBase> client;
    if (servizio == 1)
        client = std::make_unique<TAdvGDrive>();
    else if (servizio == 2)
        client = std::make_unique<TAdvOneDrive>();
    else
        client = std::make_unique<TAdvDropBox>();
    client->SetPersistTokens(TokenUtente(QFileInfo(fileToken(servizio)).fileName()));
    if (servizio == 1) {
        client->FToken_Access = QString::fromStdString(google.issueAccessToken());
        client->FToken_Refresh = QString::fromStdString(google.lastRefreshToken());
    } else if (servizio == 2) {
        client->FToken_Access = onedrive.accessToken;
        client->FToken_Refresh = onedrive.refreshToken;
    } else {
        client->FToken_Access = dropbox.accessToken;
        client->FToken_Refresh = dropbox.refreshToken;
    }
    ASSERT_TRUE(client->SaveTokens());
}

QString DialogoFixture::cartellaDropbox(const QString& cartella)
{
    const QString prodotto = u'/' + QString::fromLatin1(kProdotto);
    if (!dropbox.exists(prodotto))
        dropbox.addFolder(prodotto);
    const QString percorso = prodotto + u'/' + cartella;
    if (!dropbox.exists(percorso))
        dropbox.addFolder(percorso);
    return percorso;
}

QStringList DialogoFixture::nomiDropbox(const QString& cartella) const
{
    QStringList trovati;
    for (const QString& p : dropbox.paths())
        if (p.startsWith(cartella + u'/') && !p.mid(cartella.size() + 1).contains(u'/'))
            trovati << p.mid(cartella.size() + 1);
    return trovati;
}
