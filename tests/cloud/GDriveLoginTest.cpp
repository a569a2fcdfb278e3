// The login in the system browser against the imitation of Google's pages:
// the listener, its state and PKCE checks, the hand-off to the client's
// thread, and the dialog's connection with its messages.

#include "CloudForm.h"
#include "FintoBrowser.h"
#include "FreePort.h"
#include "GDriveFixture.h"
#include "MessaggiLibreria.h"
#include "RedirectListener.h"

#include <QCoreApplication>
#include <QFile>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class GDriveLoginTest : public GDriveFixture {
protected:
    void SetUp() override
    {
        GDriveFixture::SetUp();
        drive->FToken_Access.clear();
        drive->App().SetKey(QStringLiteral("client-id"));
        drive->App().SetSecret(QStringLiteral("client-secret"));
        browser = std::make_unique<FintoBrowser>(fake.server().caFile());
        ImpostaRispostaMessaggi([this](const MessaggioLibreria& m) {
            messaggi.append(m.testo);
            if (m.testo.startsWith(QStringLiteral("Attendere"))) {
                // The user waits for the browser, then presses OK.
                browser->attendi();
                QCoreApplication::processEvents();
            }
            return true;
        });
    }
    void TearDown() override
    {
        ImpostaRispostaMessaggi({});
        browser.reset();
    }
    // Completes the browser's visit and runs what the listener handed over.
    void finisciVisita()
    {
        browser->attendi();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<FintoBrowser> browser;
    QStringList messaggi;
    int ricevuti = 0;
    int negati = 0;
};

TEST_F(GDriveLoginTest, ConsentGivesTokensOnTheClientThreadWithStateAndPkce)
{
    drive->OnReceivedAccessToken = [this](TCloudBase*) { ++ricevuti; };
    ASSERT_TRUE(drive->DoAuth());
    const QString login = drive->LoginAddress();
    EXPECT_TRUE(login.contains(QStringLiteral("code_challenge_method=S256")));
    EXPECT_FALSE(login.contains(QStringLiteral("state=profile")));
    EXPECT_TRUE(login.contains(QStringLiteral("scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fdrive+")));
    browser->attendi();
    EXPECT_EQ(browser->statoRisposta, 200);
    EXPECT_EQ(browser->pagina, "<BODY><HTML>Application succesfully authorized. You can close this browser window"
                               "</HTML></BODY>");
    // Nothing reaches the client until its own thread runs the hand-off.
    EXPECT_TRUE(drive->FToken_Access.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(ricevuti, 1);
    EXPECT_TRUE(drive->TestTokens());
    EXPECT_FALSE(drive->FToken_Refresh.isEmpty());
}

TEST_F(GDriveLoginTest, AForgedStateAndOtherRequestsAreIgnored)
{
    drive->OnReceivedAccessToken = [this](TCloudBase*) { ++ricevuti; };
    drive->OnAccessDenied = [this](TCloudBase*) { ++negati; };
    browser->alteraRedirect = [](const std::string& r) {
        const std::size_t at = r.find("state=");
        return r.substr(0, at) + "state=forged" + r.substr(r.find('&', at));
    };
    ASSERT_TRUE(drive->DoAuth());
    finisciVisita();
    EXPECT_TRUE(browser->pagina.empty());
    std::string body;
    EXPECT_EQ(GetLocale(callbackPort, "/favicon.ico", &body), 404);
    EXPECT_EQ(GetLocale(callbackPort, "/", &body), 200);
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(GetLocale(callbackPort, "/?error=access_denied", &body), 200);
    EXPECT_EQ(GetLocale(callbackPort, "/?error=access_denied&state=x", &body), 200);
    EXPECT_TRUE(body.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(ricevuti + negati, 0);
    EXPECT_TRUE(drive->FToken_Access.isEmpty());
}

// A code the service would not trade properly ends the login as a refusal
// that says why, not as a login the user waits for in vain.
TEST_F(GDriveLoginTest, AnExchangeAnsweringHtmlEndsTheLoginWithItsReason)
{
    drive->OnReceivedAccessToken = [this](TCloudBase*) { ++ricevuti; };
    drive->OnAccessDenied = [this](TCloudBase*) { ++negati; };
    fake.setTokenAnswersHtml(true);
    ASSERT_TRUE(drive->DoAuth());
    finisciVisita();
    EXPECT_EQ(browser->statoRisposta, 200);
    EXPECT_NE(browser->pagina.find("Authorization failed"), std::string::npos) << browser->pagina;
    QCoreApplication::processEvents(); // the refusal was queued before the page was answered
    EXPECT_EQ(negati, 1);
    EXPECT_EQ(ricevuti, 0);
    EXPECT_EQ(drive->LastFailure().Kind, TFailureKind::Answer);
    EXPECT_TRUE(drive->FToken_Access.isEmpty());
}

bool soloLoopbackAscolta(int port)
{
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    if (!tcp.open(QIODevice::ReadOnly))
        return false;
    const QString porta = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    int ascolti = 0;
    for (const QByteArray& riga : tcp.readAll().split('\n')) {
        const QStringList campi = QString::fromLatin1(riga).simplified().split(u' ');
        if (campi.size() < 4 || !campi.at(1).endsWith(porta) || campi.at(3) != u"0A")
            continue;
        ++ascolti;
        if (campi.at(1) != QStringLiteral("0100007F") + porta)
            return false;
    }
    return ascolti == 1;
}

TEST_F(GDriveLoginTest, TheListenerBindsLoopbackOnlyAndASecondLoginReusesThePort)
{
    ASSERT_TRUE(drive->DoAuth());
    EXPECT_TRUE(soloLoopbackAscolta(callbackPort));
    ASSERT_TRUE(drive->DoAuth());
    EXPECT_EQ(drive->FHttpServer()->Port(), callbackPort);
    finisciVisita();
    drive.reset();
    auto second = std::make_unique<TAdvGDrive>();
    second->App().SetKey(QStringLiteral("client-id"));
    EXPECT_TRUE(second->DoAuth());
    browser->attendi();
    EXPECT_EQ(browser->statoRisposta, 200);
}

TEST_F(GDriveLoginTest, ATakenPortOrAMissingKeyFailsTheLogin)
{
    const int held = HoldLoopbackPort(callbackPort);
    ASSERT_GE(held, 0);
    EXPECT_FALSE(drive->DoAuth());
    EXPECT_EQ(browser->aperture, 0);
    ::close(held);
    drive->App().SetKey(QString());
    EXPECT_FALSE(drive->DoAuth());
    EXPECT_EQ(drive->LastErrorText(), QStringLiteral("Missing application key"));
}

TEST_F(GDriveLoginTest, HandOffsQueuedForAFreedClientAreDropped)
{
    ASSERT_TRUE(drive->DoAuth());
    browser->attendi();
    drive.reset(); // freed before its thread ran the hand-off
    QCoreApplication::processEvents();
    SUCCEED();
}

class CloudFormLoginTest : public GDriveLoginTest {
protected:
    void SetUp() override
    {
        GDriveLoginTest::SetUp();
        drive.reset();
        form = std::make_unique<TCloudForm>();
        form->AdvGDrive1->DoProcessMessages = false;
        form->nCloudService = 1;
        form->nCallingSoftware = 4;
        form->cTipoCloud = QStringLiteral("Google Drive");
    }
    void TearDown() override
    {
        form.reset();
        GDriveLoginTest::TearDown();
    }
    std::unique_ptr<TCloudForm> form;
};

TEST_F(CloudFormLoginTest, LoginEndToEndMakesTheProductFolderAndKeepsTheTokensSealed)
{
    ASSERT_TRUE(form->ConnettiCloud());
    EXPECT_EQ(messaggi, QStringList{QStringLiteral("Attendere la conclusione della procedura di autenticazione.")});
    ASSERT_EQ(form->TreeViewSTRUTTURA->topLevelItemCount(), 1);
    EXPECT_EQ(form->TreeViewSTRUTTURA->topLevelItem(0)->text(0), QStringLiteral("Documenti Orvilo Tarvesi"));
    EXPECT_FALSE(fake.findId("Documenti Orvilo Tarvesi").empty());

    const QString tokenFile = CloudSettings::tokenFilePath(QStringLiteral("GDTOKENS.INI"));
    ASSERT_TRUE(QFile::exists(tokenFile));
    EXPECT_EQ(QFile::permissions(tokenFile) & 0x0077, 0); // no group or other bits
    const QByteArray sealed = testsupport::readAll(tokenFile);
    for (const std::string& secret : fake.issuedSecrets())
        EXPECT_FALSE(sealed.contains(QByteArray::fromStdString(secret))) << secret;

    // A second connection uses the stored tokens without a login.
    form = std::make_unique<TCloudForm>();
    form->nCloudService = 1;
    form->nCallingSoftware = 4;
    messaggi.clear();
    EXPECT_TRUE(form->ConnettiCloud());
    EXPECT_TRUE(messaggi.isEmpty());
    EXPECT_EQ(browser->aperture, 1);
}

TEST_F(CloudFormLoginTest, DenialIsReportedOnce)
{
    fake.setConsent(false);
    EXPECT_FALSE(form->ConnettiCloud());
    EXPECT_EQ(messaggi.count(QStringLiteral("Autenticazione a Google Drive non riuscita.")), 1);
    EXPECT_EQ(browser->pagina, "<BODY><HTML>Authorization failed</HTML></BODY>");
}

TEST_F(CloudFormLoginTest, OtherServicesWithoutTheirAppRegistrationConnectNothing)
{
    for (int servizio : {0, 2, 3, 9}) {
        form->nCloudService = servizio;
        EXPECT_FALSE(form->ConnettiCloud());
    }
    EXPECT_EQ(browser->aperture, 0);
}

} // namespace
