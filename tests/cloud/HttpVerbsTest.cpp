// The HTTPS verbs against the recording fake: statuses, bodies, downloads
// that only count when whole, and what the verbs refuse to send.

#include "CloudFixture.h"
#include "ProvaCloud.h"

#include "RequestPolicy.h"
#include "ServerName.h"

#include <QBuffer>
#include <QFile>

namespace {

using fakes::ScriptedAnswer;

TEST(ServerNameTest, SplitsPortsAndUrls)
{
    const struct {
        const char* serverName;
        int port;
        const char* host;
    } ports[] = {{"h", 443, "h"}, {"h:8443", 8443, "h"}, {"h:abc", 443, "h"}, {"h:", 443, "h"}};
    for (const auto& c : ports) {
        EXPECT_EQ(PortOfServerName(QString::fromLatin1(c.serverName)), c.port) << c.serverName;
        EXPECT_EQ(RemovePortNumber(QString::fromLatin1(c.serverName)), QString::fromLatin1(c.host));
    }

    // The server keeps its port but loses the scheme and any user:password@ part. The resource is
    // the path with its query string.
    const struct {
        const char* url;
        const char* server;
        const char* resource;
    } urls[] = {
        {"https://www.googleapis.com/drive/v3/files?q=1", "www.googleapis.com", "/drive/v3/files?q=1"},
        {"https://user:pw@host:8443/a/b", "host:8443", "/a/b"},
        {"host.example/path", "host.example", "/path"},
        {"https://host.example", "host.example", "host.example"},
        {"https://host/a@b/c", "host", "/a@b/c"},
    };
    for (const auto& c : urls) {
        EXPECT_EQ(ExtractServer(QString::fromLatin1(c.url)), QString::fromLatin1(c.server)) << c.url;
        EXPECT_EQ(RemoveServer(QString::fromLatin1(c.url)), QString::fromLatin1(c.resource)) << c.url;
    }
}

class HttpVerbsTest : public CloudFixture {};

// The three queued answers are consumed in order, one per POST.
TEST_F(HttpVerbsTest, PostReturnsTheStatusAndTheBodyOnlyForTheStatusesThatCarryOne)
{
    server.enqueue("POST", "/token", ScriptedAnswer::text(404, "{\"error\":\"missing\"}"));
    server.enqueue("POST", "/token", ScriptedAnswer::text(401, "{\"error\":\"expired\"}"));
    server.enqueue("POST", "/token", ScriptedAnswer::text(200, std::string("a\0b", 3)));
    TCoreCloudHeaders headers;
    AddHeader(headers, QStringLiteral("Authorization"), QStringLiteral("Bearer tok"));
    AddHeader(headers, QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded"));
    // The buffer starts as "old" so that each call is seen to overwrite it.
    QByteArray response = "old";

    EXPECT_EQ(client->HttpsPost(serverName(), QStringLiteral("/token"), headers, "a=1", response), 404);
    // A 404 empties the response, while the 401 below keeps its error body for the caller.
    EXPECT_TRUE(response.isEmpty());
    EXPECT_EQ(client->HttpsPost(serverName(), QStringLiteral("/token"), headers, "a=1", response), 401);
    EXPECT_EQ(response, "{\"error\":\"expired\"}");
    EXPECT_EQ(client->HttpsPost(serverName(), QStringLiteral("/token"), headers, "a=1", response), 200);
    // The body is kept at its full length; it is not handled as a NUL-terminated C string.
    EXPECT_EQ(response, QByteArray("a\0b", 3)); // a zero byte does not cut the answer
    // The port comes from the "host:port" server name, so it has to match the one the recording
    // server bound.
    EXPECT_EQ(client->Port(), server.port());
    EXPECT_EQ(client->LastHttpStatus(), 200);

    // The journal lists the received requests in arrival order, so index 0 is the 404 exchange.
    const auto journal = server.journal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].method, "POST");
    EXPECT_EQ(journal[0].body, "a=1");
    EXPECT_EQ(journal[0].header("Authorization"), "Bearer tok");
    EXPECT_EQ(journal[0].header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(HttpVerbsTest, PatchAndDeleteUseTheirVerbs)
{
    server.route("DELETE", "/files/1", ScriptedAnswer::text(204, ""));
    server.route("PATCH", "/files/1", ScriptedAnswer::text(200, "{}"));
    QByteArray response = "old";

    EXPECT_EQ(client->HttpsDelete(serverName(), QStringLiteral("/files/1"), {}, response), 204);
    // A 204 has no body, so the response is cleared rather than keeping "old".
    EXPECT_TRUE(response.isEmpty());
    // The optional last argument switches the same POST routine to the PATCH verb.
    EXPECT_EQ(client->HttpsPost(serverName(), QStringLiteral("/files/1"), {}, "{}", response, THTTPCommand::hcPatch), 200);

    const auto journal = server.journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].method, "DELETE");
    EXPECT_EQ(journal[1].method, "PATCH");
    EXPECT_EQ(journal[1].body, "{}");
}

TEST_F(HttpVerbsTest, ADownloadCountsOnlyWhenWholeAndSuccessful)
{
    const std::string content(100000, 'x');
    server.route("GET", "/ok", ScriptedAnswer::text(200, content, "application/octet-stream"));
    server.route("GET", "/missing", ScriptedAnswer::text(404, "{\"error\":\"not found\"}"));
    // cutShort ends the answer before the full content has been sent, so the body arrives
    // incomplete.
    server.route("GET", "/cut", ScriptedAnswer::cutShort(content, 5000));
    int events = 0;
    qint64 last = 0;
    client->OnDownloadProgress = [&](TCloudBase*, const QString&, qint64 position, qint64) {
        ++events;
        last = position;
    };

    const QString target = path(QStringLiteral("doc.qk5"));
    EXPECT_TRUE(client->HttpsGet(url(QStringLiteral("/ok")), target, 0));
    EXPECT_EQ(testsupport::readAll(target).size(), qsizetype(content.size()));
    EXPECT_GT(events, 0);
    // The last progress event reports the full 100000 bytes, so progress is raised once the final
    // chunk is written.
    EXPECT_EQ(last, qint64(content.size()));

    // A 404 and a truncated body are both failures: neither leaves the target or its ".part" side
    // file behind, and each sets an error text.
    for (const char* resource : {"/missing", "/cut"}) {
        const QString fresh = path(QStringLiteral("fresh.qk5"));
        EXPECT_FALSE(client->HttpsGet(url(QString::fromLatin1(resource)), fresh, 0)) << resource;
        EXPECT_FALSE(QFile::exists(fresh)) << resource;
        EXPECT_FALSE(QFile::exists(fresh + QStringLiteral(".part"))) << resource;
        EXPECT_FALSE(client->LastErrorText().isEmpty());
        // An existing file is left as it was.
        EXPECT_FALSE(client->HttpsGet(url(QString::fromLatin1(resource)), target, 0));
        EXPECT_EQ(testsupport::readAll(target).size(), qsizetype(content.size()));
    }
}

// This POST overload writes the answer into a file, and only a complete 200 leaves that file on
// disk.
TEST_F(HttpVerbsTest, APostWhoseAnswerGoesToAFileKeepsOnlyAWholeSuccess)
{
    server.enqueue("POST", "/download", ScriptedAnswer::text(200, "contenuto", "application/octet-stream"));
    server.enqueue("POST", "/download", ScriptedAnswer::text(409, "{\"error\":\"path\"}"));
    const QString target = path(QStringLiteral("dropbox.qk5"));

    EXPECT_EQ(client->HttpsPost(serverName(), QStringLiteral("/download"), target, {}, QByteArray()), 200);
    EXPECT_EQ(testsupport::readAll(target), "contenuto");
    // The file is removed so that its absence after the 409 proves nothing was written.
    QFile::remove(target);
    EXPECT_EQ(client->HttpsPost(serverName(), QStringLiteral("/download"), target, {}, QByteArray()), 409);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
}

TEST_F(HttpVerbsTest, GetToTextAndStreamDeliverTheBodyWithTheStatus)
{
    server.route("GET", "/about", ScriptedAnswer::text(403, "{\"error\":\"denied\"}"));
    // The text form returns the body whatever the status is, and the status itself is read from
    // LastHttpStatus.
    EXPECT_EQ(client->HttpsGet(url(QStringLiteral("/about"))), "{\"error\":\"denied\"}");
    EXPECT_EQ(client->LastHttpStatus(), 403);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The stream form returns true for a 403 and writes its body. So true means the transfer
    // completed, unlike the file form, which treats an error status as failure.
    EXPECT_TRUE(client->HttpsGet(url(QStringLiteral("/about")), &buffer, 0));
    EXPECT_EQ(buffer.data(), "{\"error\":\"denied\"}");
}

TEST_F(HttpVerbsTest, GetJSONObjectTellsObjectsFromEverythingElse)
{
    // Newlines and tabs inside the object still parse.
    server.enqueue("GET", "/j", ScriptedAnswer::text(200, "{\"name\":\n\t\"a\"}"));
    server.enqueue("GET", "/j", ScriptedAnswer::text(200, "[1,2]"));
    server.enqueue("GET", "/j", ScriptedAnswer::text(200, "<html>no</html>"));
    server.enqueue("GET", "/j", ScriptedAnswer::cutShort("{\"name\":\"abcdef\"}", 5));
    QJsonObject object;

    EXPECT_TRUE(client->GetJSONObject(url(QStringLiteral("/j")), &object));
    EXPECT_EQ(object.value(QStringLiteral("name")).toString(), QStringLiteral("a"));
    // The three remaining answers are an array, HTML and a truncated object. Each one returns
    // false and empties the object filled by the first call.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(client->GetJSONObject(url(QStringLiteral("/j")), &object)) << i;
        EXPECT_TRUE(object.isEmpty());
    }
}

TEST_F(HttpVerbsTest, RefusesUnsafeRequestsWithoutSendingThem)
{
    TCoreCloudHeaders injected;
    // A CRLF inside a value would start a second header line, so the request is refused before
    // anything is sent.
    AddHeader(injected, QStringLiteral("X-Test"), QStringLiteral("a\r\nX-Evil: 1"));
    TCoreCloudHeaders badName;
    AddHeader(badName, QStringLiteral("X-Test\n"), QStringLiteral("a"));
    QByteArray response;

    // A refused POST returns status 0, and its error text names the request-opening step.
    EXPECT_EQ(client->HttpsPost(serverName(), QStringLiteral("/x"), injected, "a", response), 0);
    EXPECT_TRUE(client->LastErrorText().startsWith(QStringLiteral("HttpOpenRequest Error")));
    EXPECT_TRUE(client->HttpsGet(url(QStringLiteral("/x")), badName).isEmpty());
    EXPECT_TRUE(client->LastErrorText().startsWith(QStringLiteral("Cannot open URL")));
    // With SSL off, the POST is refused with status 0.
    client->UseSSL = false;
    EXPECT_EQ(client->HttpsPost(serverName(), QStringLiteral("/x"), {}, "a", response), 0);
    client->UseSSL = true;
    // Plain http to loopback is refused here because this test has not written the loopback
    // setting.
    EXPECT_TRUE(client->HttpsGet(QStringLiteral("http://127.0.0.1:%1/x").arg(server.port())).isEmpty());
    // All four refusals happened before any byte reached the server.
    EXPECT_EQ(server.requestCount(), 0u);

    // This server's certificate comes from a different authority. The connection fails at the
    // connect step, and no request reaches the server.
    fakes::TestCertificateAuthority otherAuthority;
    fakes::RecordingHttpsServer stranger(otherAuthority);
    ASSERT_TRUE(stranger.start());
    EXPECT_EQ(client->HttpsPost(QString::fromStdString(stranger.hostAndPort()), QStringLiteral("/x"), {}, "a", response), 0);
    EXPECT_TRUE(client->LastErrorText().startsWith(QStringLiteral("InternetConnect Error"))) << qPrintable(client->LastErrorText());
    EXPECT_EQ(stranger.requestCount(), 0u);
}

TEST_F(HttpVerbsTest, PlainHttpIsAllowedOnlyToLoopbackUnderTheTestSetting)
{
    QString reason;
    // With no settings file, even loopback http is refused. The second argument receives the
    // reason.
    EXPECT_FALSE(UrlAllowed(QStringLiteral("http://127.0.0.1:8080/x"), &reason));
    writeSettings(QStringLiteral("AllowLoopbackHttp=true\n"));
    EXPECT_TRUE(UrlAllowed(QStringLiteral("http://127.0.0.1:8080/x"), &reason));
    EXPECT_FALSE(UrlAllowed(QStringLiteral("http://example.com/x"), &reason));
    EXPECT_FALSE(UrlAllowed(QStringLiteral("ftp://127.0.0.1/x"), &reason));
    EXPECT_FALSE(UrlAllowed(QStringLiteral("https://u:p@example.com/x"), &reason));
    EXPECT_TRUE(UrlAllowed(QStringLiteral("https://example.com/x"), &reason));
}

TEST_F(HttpVerbsTest, TestSettingsSendServiceAddressesOnlyToLoopback)
{
    // The [Addresses] section maps a service origin to a replacement. The first entry points at
    // the local server; the second points at a non-loopback host.
    writeSettings(QStringLiteral("[Addresses]\nhttps://www.googleapis.com=%1\nhttps://api.dropboxapi.com=https://evil.example\n")
                      .arg(url(QString())));
    const CloudSettings& settings = CloudSettings::current();
    EXPECT_EQ(settings.serviceAddress(QStringLiteral("https://www.googleapis.com/drive/v3/about")),
              url(QStringLiteral("/drive/v3/about")));
    // The replacement to a non-loopback address is ignored, and the original URL is kept.
    EXPECT_EQ(settings.serviceAddress(QStringLiteral("https://api.dropboxapi.com/2/files")),
              QStringLiteral("https://api.dropboxapi.com/2/files"));
    // Matching is on the whole origin, so a host that only starts with the same text is not
    // rewritten.
    EXPECT_EQ(settings.serviceAddress(QStringLiteral("https://www.googleapis.community/x")),
              QStringLiteral("https://www.googleapis.community/x"));

    // The replaced origin is the one the bearer token may reach.
    TProvaCloud google;
    google.SetServiceHosts({QStringLiteral("https://www.googleapis.com")});
    // The origin list reports the rewritten origin, which is the one the bearer token is allowed
    // to reach.
    EXPECT_EQ(google.ServiceOrigins(), QStringList{OriginOf(url(QString()))});
}

TEST_F(HttpVerbsTest, TheBearerTokenNeverReachesAnotherServer)
{
    fakes::RecordingHttpsServer other;
    ASSERT_TRUE(other.start());
    const QString otherUrl = QString::fromStdString(other.baseUrl()) + QStringLiteral("/file");
    other.route("GET", "/file", ScriptedAnswer::text(200, "dati", "application/octet-stream"));
    server.route("GET", "/redirect", ScriptedAnswer::redirect(otherUrl.toStdString()));
    server.route("GET", "/same", ScriptedAnswer::redirect("/file"));
    server.route("GET", "/file", ScriptedAnswer::text(200, "dati", "application/octet-stream"));
    TCoreCloudHeaders headers;
    AddHeader(headers, QStringLiteral("Authorization"), QStringLiteral("Bearer tok"));

    // The other server receives three requests: this direct GET, the redirect to text and the
    // redirect to a file. None of them carries Authorization.
    EXPECT_EQ(client->HttpsGet(otherUrl, headers), "dati");
    EXPECT_EQ(client->HttpsGet(url(QStringLiteral("/redirect")), headers), "dati");
    EXPECT_TRUE(client->HttpsGet(url(QStringLiteral("/redirect")), headers, path(QStringLiteral("f")), 0));
    // "/same" redirects within the same origin, so both that request and the "/file" it leads to
    // keep the header.
    EXPECT_EQ(client->HttpsGet(url(QStringLiteral("/same")), headers), "dati");

    const auto reached = other.journal();
    ASSERT_EQ(reached.size(), 3u);
    for (const auto& request : reached)
        EXPECT_FALSE(request.hasHeader("Authorization"));
    const auto own = server.journal();
    // The four requests on the own server are two "/redirect", one "/same" and one "/file", and
    // each one carries the token.
    ASSERT_EQ(own.size(), 4u);
    for (const auto& request : own)
        EXPECT_EQ(request.header("Authorization"), "Bearer tok") << request.target;
}

TEST_F(HttpVerbsTest, RedirectsAreBounded)
{
    server.route("GET", "/loop", ScriptedAnswer::redirect("/loop"));
    EXPECT_TRUE(client->HttpsGet(url(QStringLiteral("/loop"))).isEmpty());
    EXPECT_FALSE(client->LastErrorText().isEmpty());
    // A redirect that points at itself stops with an empty result and an error text, after at most
    // five requests.
    EXPECT_LE(server.requestCount(), 5u);
}

} // namespace
