// The login window with the real web engine, offscreen: its size and caption,
// the page's navigation reaching the handlers, closing by the client or the
// user, a host's browser used in its place, and pages it must not show.

#include "AuthBrowser.h"
#include "CloudStorage.h"
#include "PlainLoginPages.h"
#include "RecordingHttpsServer.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <httplib.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A plain http login page on 127.0.0.1, as the test settings allow: the
// browser does not know the test CA.
class LoginPages {
public:
    LoginPages()
    {
        m_pages.page("/authorize", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/callback?code=abc&state=s1");
        });
        m_pages.page("/callback", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>ok</body></html>", "text/html");
        });
        m_pages.page("/noisy", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body><script>alert('x'); confirm('y'); prompt('z');"
                            "document.title = 'done';</script></body></html>",
                            "text/html");
        });
        std::string error;
        EXPECT_TRUE(m_pages.start(&error)) << error;
    }
    QString url(const QString& path) const { return QString::fromStdString(m_pages.base()) + path; }
    std::vector<std::string> paths() const { return m_pages.paths(); }

private:
    fakes::PlainLoginPages m_pages;
};

class AuthFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Chromium refuses to start its sandbox as root; the test alone allows it.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    // Closes a window that a broken test would leave open for ever.
    void guard()
    {
        QTimer::singleShot(30000, &client, [this] {
            timedOut = true;
            client.CloseAuthForm();
        });
    }

    TCloudStorageWin client;
    LoginPages pages;
    bool timedOut = false;
};

TEST_F(AuthFormTest, OpensAtItsSizeFollowsTheRedirectAndIsGoneAfterClosing)
{
    ASSERT_TRUE(WebEngineUsable());
    int closes = 0;
    client.OnAuthFormClose = [&](TCloudBase* sender) {
        EXPECT_EQ(sender, &client);
        ++closes;
    };
    QStringList before;
    QSize size;
    QString caption;
    bool browserWhileOpen = false;
    guard();
    QDialog* result = client.ShowAuthForm(
        pages.url(QStringLiteral("/authorize")),
        [&](const QUrl& url, bool&) { before << url.path(); },
        [&](const QUrl& url) {
            if (url.path() != QStringLiteral("/callback"))
                return;
            size = client.OAuthForm()->size();
            caption = client.OAuthForm()->windowTitle();
            browserWhileOpen = client.Browser() != nullptr && client.UsedBrowser() == client.Browser();
            client.CloseAuthForm();
        });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(size, QSize(900, 600));
    EXPECT_EQ(caption, QStringLiteral("Authorize"));
    EXPECT_TRUE(browserWhileOpen);
    EXPECT_EQ(before, (QStringList{QStringLiteral("/authorize"), QStringLiteral("/callback")}));
    EXPECT_EQ(client.Browser(), nullptr);
    EXPECT_EQ(client.UsedBrowser(), nullptr);
    EXPECT_EQ(client.OAuthForm(), nullptr);
    EXPECT_EQ(closes, 1);
    // Nothing to close any more.
    client.CloseAuthForm();
    EXPECT_EQ(closes, 1);
}

TEST_F(AuthFormTest, CancelledNavigationNeverReachesTheServerAndTheCaptionIsTheDialogs)
{
    client.AuthFormSettings().Caption = QStringLiteral("Richiesta autorizzazione");
    QString caption;
    guard();
    client.ShowAuthForm(pages.url(QStringLiteral("/authorize")), [&](const QUrl& url, bool& cancel) {
        if (url.path() != QStringLiteral("/callback"))
            return;
        caption = client.OAuthForm()->windowTitle();
        cancel = true;
        client.CloseAuthForm();
    });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(caption, QStringLiteral("Richiesta autorizzazione"));
    EXPECT_EQ(pages.paths(), std::vector<std::string>{"/authorize"});
}

TEST_F(AuthFormTest, UserClosingTheWindowEndsTheCallAndPageDialogsNeverShow)
{
    QString title;
    bool dialogSeen = false;
    guard();
    client.ShowAuthForm(pages.url(QStringLiteral("/noisy")), {}, [&](const QUrl&) {
        title = client.Browser()->title();
        QWidget* modal = QApplication::activeModalWidget();
        dialogSeen = modal && modal != client.OAuthForm();
        // The user closes the window from its title bar.
        client.OAuthForm()->close();
    });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(title, QStringLiteral("done"));
    EXPECT_FALSE(dialogSeen);
    EXPECT_EQ(client.Browser(), nullptr);
}

TEST_F(AuthFormTest, PageWithAnUntrustedCertificateIsNotLoaded)
{
    fakes::RecordingHttpsServer server;
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    server.route("GET", "/authorize", fakes::ScriptedAnswer::text(200, "<html>login</html>", "text/html"));
    guard();
    client.ShowAuthForm(QString::fromStdString(server.baseUrl()) + QStringLiteral("/authorize"), {},
                        [&](const QUrl&) { client.CloseAuthForm(); });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(AuthFormTest, HostsBrowserIsNavigatedInsteadOfAWindow)
{
    TAuthBrowser hostBrowser;
    client.AuthBrowser = &hostBrowser;
    QStringList reached;
    EXPECT_EQ(client.ShowAuthForm(pages.url(QStringLiteral("/authorize")), {},
                                  [&](const QUrl& url) { reached << url.path(); }),
              nullptr);
    EXPECT_EQ(client.OAuthForm(), nullptr);
    EXPECT_EQ(client.UsedBrowser(), &hostBrowser);
    QTRY_COMPARE_WITH_TIMEOUT(reached, QStringList{QStringLiteral("/callback")}, 30000);
    EXPECT_EQ(client.Browser(), nullptr);
}

} // namespace
