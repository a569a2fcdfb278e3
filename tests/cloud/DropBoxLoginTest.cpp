// The Dropbox login in the real authorization window against the imitation's
// authorize page: the redirect listener on the callback port checks the
// login's state, the code is traded with its PKCE verifier in a form body and
// the window closes itself; a denial is reported once; a forged state and a
// window closed by the user leave no tokens.

#include "AuthBrowser.h"
#include "CloudDropBox.h"
#include "DropBoxFake.h"
#include "FreePort.h"
#include "ServiceFixture.h"
#include "WindowLogin.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

class DropBoxLoginTest : public ServiceFixture {
protected:
    static void SetUpTestSuite() { AllowWebEngineAsRoot(); }
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(fake.start(&error)) << error;
        callbackPort = FreeLoopbackPort();
        writeSettings(fake.server.caFile(),
                      QStringLiteral("AllowLoopbackHttp=true\n[Addresses]\n"
                                     "https://api.dropboxapi.com=%1\nhttps://content.dropboxapi.com=%1\n"
                                     "https://www.dropbox.com=%2\n[Dropbox]\nCallbackPort=%3\n")
                          .arg(QString::fromStdString(fake.server.baseUrl()), fake.webBase())
                          .arg(callbackPort));
        client = std::make_unique<TAdvDropBox>();
        client->DoProcessMessages = false;
        client->App().SetKey(QStringLiteral("chiavedbx12345"));
        client->App().SetSecret(QStringLiteral("segretodbx6789"));
        client->Logging = true;
        client->SetLogFileName(home.filePath(QStringLiteral("dropbox.log")));
        client->OnReceivedAccessToken = [this](TCloudBase*) { ++received; };
        client->OnAccessDenied = [this](TCloudBase*) { ++denied; };
    }
    void TearDown() override { client.reset(); }

    // Runs the login in the window; the user closes it at that path (empty: never).
    void login(const QString& userClosesAt)
    {
        received = denied = 0;
        ExpectWindowLoginEnds(client.get(), userClosesAt);
    }

    fakes::DropBoxFake fake;
    std::unique_ptr<TAdvDropBox> client;
    int callbackPort = 0;
    int received = 0;
    int denied = 0;
};

TEST_F(DropBoxLoginTest, ConsentTradesTheCodeWithPkceAndTheWindowClosesItself)
{
    login(QString());
    EXPECT_EQ(client->FToken_Access, fake.accessToken);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(denied, 0);

    // The authorize request: the registered loopback callback, a random state and an S256 challenge.
    const auto web = fake.webTargets();
    ASSERT_EQ(web.size(), 1u);
    const QUrlQuery authorize(QUrl(QString::fromStdString(web[0])).query());
    EXPECT_EQ(authorize.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              QStringLiteral("http://127.0.0.1:%1").arg(callbackPort));
    EXPECT_GE(authorize.queryItemValue(QStringLiteral("state")).size(), 24);
    EXPECT_EQ(authorize.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_FALSE(authorize.queryItemValue(QStringLiteral("code_challenge")).isEmpty());

    // The exchange: one form body carrying the verifier; the secret in no address.
    const auto journal = fake.server.journal();
    ASSERT_GE(journal.size(), 1u);
    EXPECT_EQ(journal[0].target, "/oauth2/token");
    const QUrlQuery form(QString::fromStdString(journal[0].body));
    EXPECT_FALSE(form.queryItemValue(QStringLiteral("code_verifier")).isEmpty());
    EXPECT_EQ(form.queryItemValue(QStringLiteral("client_secret")), QStringLiteral("segretodbx6789"));
    for (const auto& r : journal) {
        EXPECT_EQ(r.target.find("segretodbx6789"), std::string::npos);
        EXPECT_EQ(r.target.find(fake.accessToken.toStdString()), std::string::npos);
    }
    EXPECT_TRUE(client->TestTokens());

    // The log tells the story without a secret the service issued or was given.
    const QByteArray log = testsupport::readAll(home.filePath(QStringLiteral("dropbox.log")));
    EXPECT_TRUE(log.contains("AUTH URL: "));
    for (const QString& secret : {fake.accessToken, fake.validCode, QStringLiteral("segretodbx6789")})
        EXPECT_FALSE(log.contains(secret.toUtf8())) << secret.toStdString();
}

TEST_F(DropBoxLoginTest, DenialIsReportedOnceAndASecondLoginBindsThePortAgain)
{
    fake.consent = fakes::DropBoxFake::Consent::Deny;
    login(QString());
    EXPECT_EQ(denied, 1);
    EXPECT_EQ(received, 0);
    EXPECT_TRUE(client->FToken_Access.isEmpty());
    EXPECT_EQ(fake.server.requestCount(), 0u);

    fake.consent = fakes::DropBoxFake::Consent::Grant;
    login(QString());
    EXPECT_EQ(received, 1);
    EXPECT_EQ(client->FToken_Access, fake.accessToken);
}

TEST_F(DropBoxLoginTest, ACodeTheServiceWillNotTradeIsARefusalSaidOnce)
{
    const struct {
        fakes::ScriptedAnswer answer;
        int denials;
    } cases[] = {
        {fakes::ScriptedAnswer::text(400, R"({"error":"invalid_grant","error_description":"code doesn't exist"})"), 1},
        {fakes::ScriptedAnswer::text(200, "<html>not json</html>", "text/html"), 1},
    };
    for (const auto& c : cases) {
        fake.server.enqueue("POST", "/oauth2/token", c.answer);
        login(QString());
        EXPECT_EQ(denied, c.denials);
        EXPECT_EQ(received, 0);
        EXPECT_TRUE(client->FToken_Access.isEmpty());
    }
}

TEST_F(DropBoxLoginTest, ForgedStateAndAWindowClosedByTheUserLeaveNoTokens)
{
    const struct {
        fakes::DropBoxFake::Consent consent;
        const char* userClosesAt;
    } cases[] = {
        {fakes::DropBoxFake::Consent::ForgedState, "/"},
        {fakes::DropBoxFake::Consent::Stay, "/oauth2/authorize"},
    };
    for (const auto& c : cases) {
        fake.consent = c.consent;
        login(QString::fromLatin1(c.userClosesAt));
        EXPECT_TRUE(client->FToken_Access.isEmpty()) << c.userClosesAt;
        EXPECT_EQ(received, 0) << c.userClosesAt;
        EXPECT_EQ(denied, 0) << c.userClosesAt;
        EXPECT_EQ(fake.server.requestCount(), 0u) << c.userClosesAt;
    }
}

TEST_F(DropBoxLoginTest, TheHostsBrowserIsNavigatedInsteadOfAWindow)
{
    TAuthBrowser browser;
    client->AuthBrowser = &browser;
    QEventLoop loop;
    client->OnReceivedAccessToken = [&](TCloudBase*) {
        ++received;
        loop.quit();
    };
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    EXPECT_TRUE(client->DoAuth());
    EXPECT_EQ(client->OAuthForm(), nullptr);
    EXPECT_EQ(client->UsedBrowser(), &browser);
    loop.exec();
    EXPECT_EQ(received, 1);
    EXPECT_EQ(client->FToken_Access, fake.accessToken);
    EXPECT_EQ(client->Browser(), nullptr);
    client->AuthBrowser = nullptr;
}

TEST_F(DropBoxLoginTest, TheListenerAnswersOnlyItsOwnLoginOnce)
{
    // Without a login nothing counts.
    EXPECT_TRUE(client->DoCommandGet({{QStringLiteral("code"), fake.validCode}, {QStringLiteral("state"), QString()}})
                    .isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(client->FToken_Access.isEmpty());
    EXPECT_EQ(fake.server.requestCount(), 0u);

    // A port that another program holds: the login fails with the reason, no window.
    const int held = HoldLoopbackPort(callbackPort);
    ASSERT_GE(held, 0);
    EXPECT_FALSE(client->DoAuth());
    ::close(held);
    EXPECT_TRUE(client->LastErrorText().contains(QString::number(callbackPort)));
    EXPECT_TRUE(fake.webTargets().empty());

    client->App().SetKey(QString());
    EXPECT_FALSE(client->DoAuth());
    EXPECT_EQ(client->LastErrorText(), QStringLiteral("Missing application key"));
}

} // namespace
