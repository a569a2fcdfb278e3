// The HTTPS layer against the recording fake server on 127.0.0.1.

#include "RecordingHttpsServer.h"
#include "TestSupport.h"
#include "net/CurlErrors.h"
#include "net/Net.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <curl/curl.h>

#include <optional>

namespace {

using fakes::ScriptedAnswer;

// server is a recording HTTPS fake on the loopback, started anew for each test. dir holds the
// download targets. options() supplies only the server's CA file, so all other settings stay at
// their defaults.
class NetTest : public ::testing::Test {
protected:
    fakes::RecordingHttpsServer server;
    QTemporaryDir dir;

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        ASSERT_TRUE(dir.isValid());
    }
    QString url(const std::string& path) const { return QString::fromStdString(server.baseUrl() + path); }
    net::Options options() const
    {
        net::Options o;
        o.caFile = QString::fromStdString(server.caFile());
        return o;
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // The calls that go out to a service that does not answer, each on its own path.
    QList<std::pair<const char*, std::function<net::Response(const net::Options&)>>> calls() const
    {
        return {
            {"GET", [this](const net::Options& o) { return net::get(url("/muto"), o); }},
            {"POST multipart",
             [this](const net::Options& o) {
                 return net::postMultipart(url("/muto"), {{"campo", QByteArray(300000, 'x'), {}, {}, {}}}, o);
             }},
            {"download", [this](const net::Options& o) { return net::download(url("/muto"), file("muto"), o); }},
        };
    }
    // The expected bytes are built with the same per-index function the server uses for generated
    // bodies, so a download can be compared byte for byte.
    static QByteArray generated(std::size_t size)
    {
        QByteArray b(qsizetype(size), '\0');
        for (std::size_t i = 0; i < size; ++i)
            b[qsizetype(i)] = ScriptedAnswer::generatedByte(i);
        return b;
    }
};

TEST_F(NetTest, GetGivesStatusBodyAndSendsTheHeadersAsked)
{
    server.route("GET", "/testo", ScriptedAnswer::text(200, "ciao<br>mondo", "text/html"));
    net::Options o = options();
    o.userAgent = QStringLiteral("Prova/1.0");
    o.headers = {{"Accept", "text/html"}};
    const net::Response r = net::get(url("/testo?a=1&b=2"), o);
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "ciao<br>mondo");
    ASSERT_EQ(server.requestCount(), 1u);
    const auto richiesta = server.journal()[0];
    // The query string must reach the server unchanged, in its original order.
    EXPECT_EQ(richiesta.target, "/testo?a=1&b=2");
    EXPECT_EQ(richiesta.header("User-Agent"), "Prova/1.0");
    EXPECT_EQ(richiesta.header("Accept"), "text/html");

    // Any status comes back as a value, with the server's body.
    server.route("GET", "/manca", ScriptedAnswer::text(404, "niente"));
    const net::Response n = net::get(url("/manca"), o);
    // ok means the exchange completed with a status. success() also judges that status, so a 404
    // is ok but not success, and its body is still returned.
    EXPECT_TRUE(n.ok);
    EXPECT_FALSE(n.success());
    EXPECT_EQ(n.status, 404);
    EXPECT_EQ(n.body, "niente");
}

TEST_F(NetTest, HeadGivesTheAnnouncedLength)
{
    server.route("HEAD", "/file", ScriptedAnswer::generated(123456));
    const net::Response r = net::head(url("/file"), options());
    ASSERT_TRUE(r.success()) << qPrintable(r.error);
    // For HEAD, the length comes from the announced header, while the body stays empty.
    EXPECT_EQ(r.contentLength, 123456);
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(NetTest, FormAndMultipartBodiesAreEncoded)
{
    server.route("POST", "/modulo", ScriptedAnswer::text(200, "ok"));
    const net::Response f =
        net::postForm(url("/modulo"), {{"utente", "a&b=c"}, {"parola", "è spazio+più"}}, options());
    ASSERT_TRUE(f.success()) << qPrintable(f.error);
    auto journal = server.journal();
    // Worked encoding: "a&b=c" becomes a%26b%3Dc. "è" is sent as its UTF-8 bytes, %C3%A8. A space
    // becomes %20 rather than "+", and a literal "+" becomes %2B.
    EXPECT_EQ(journal[0].body, "utente=a%26b%3Dc&parola=%C3%A8%20spazio%2Bpi%C3%B9");
    EXPECT_EQ(journal[0].header("Content-Type"), "application/x-www-form-urlencoded");

    ASSERT_TRUE(testsupport::writeAll(file("allegato.txt"), "contenuto del file"));
    // The first part carries an inline value. The second names a file path and a type, and it is
    // sent with that file's base name and contents.
    const net::Response m = net::postMultipart(
        url("/modulo"), {{"campo", "valore", {}, {}}, {"file", {}, file("allegato.txt"), "text/plain"}}, options());
    ASSERT_TRUE(m.success()) << qPrintable(m.error);
    journal = server.journal();
    const std::string& body = journal[1].body;
    EXPECT_NE(journal[1].header("Content-Type").find("multipart/form-data"), std::string::npos);
    EXPECT_NE(body.find("name=\"campo\""), std::string::npos);
    EXPECT_NE(body.find("valore"), std::string::npos);
    EXPECT_NE(body.find("filename=\"allegato.txt\""), std::string::npos);
    EXPECT_NE(body.find("contenuto del file"), std::string::npos);
}

TEST_F(NetTest, OnlyHttpsOrLoopbackHttpUnderTheTestSetting)
{
    net::Options prova;
    prova.allowLoopbackHttp = true;
    const struct {
        const char* url;
        bool loopback;
        bool allowed;
    } casi[] = {
        {"https://esempio.it/a", false, true},
        {"http://esempio.it/a", false, false},
        {"http://esempio.it/a", true, false},
        {"http://127.0.0.1:8080/a", false, false},
        {"http://127.0.0.1:8080/a", true, true},
        {"http://localhost:8080/a", true, false},
        {"ftp://esempio.it/a", false, false},
        {"file:///etc/passwd", true, false},
        {"non un indirizzo", false, false},
    };
    for (const auto& c : casi) {
        net::Options o;
        o.allowLoopbackHttp = c.loopback;
        EXPECT_EQ(net::allowedUrl(QString::fromLatin1(c.url), o), c.allowed) << c.url;
    }
    // A refused address never goes out.
    const net::Response r = net::get(QStringLiteral("http://127.0.0.1:%1/a").arg(server.port()), options());
    // options() leaves allowLoopbackHttp unset, and this refusal shows it is off by default. A
    // request count of zero proves the refusal comes before any connection.
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(NetTest, RedirectsAreFollowedOnHttpsOnlyAndBounded)
{
    server.route("GET", "/vecchio", ScriptedAnswer::redirect(server.baseUrl() + "/nuovo"));
    server.route("GET", "/nuovo", ScriptedAnswer::text(200, "arrivato"));
    const net::Response r = net::get(url("/vecchio"), options());
    ASSERT_TRUE(r.success()) << qPrintable(r.error);
    EXPECT_EQ(r.body, "arrivato");
    EXPECT_TRUE(r.finalUrl.endsWith(QLatin1String("/nuovo")));

    // To plain http, even on the loopback with the test setting: refused.
    net::Options o = options();
    o.allowLoopbackHttp = true;
    server.route("GET", "/inchiaro",
                 ScriptedAnswer::redirect("http://127.0.0.1:" + std::to_string(server.port()) + "/nuovo"));
    const net::Response h = net::get(url("/inchiaro"), o);
    // Even with the loopback setting on, a redirect from https down to plain http is refused.
    EXPECT_FALSE(h.ok);

    server.route("GET", "/giro", ScriptedAnswer::redirect(server.baseUrl() + "/giro"));
    server.clearJournal();
    o.maxRedirects = 3;
    const net::Response g = net::get(url("/giro"), o);
    EXPECT_FALSE(g.ok);
    // Four is the first request plus three followed redirects. The fourth redirect exceeds
    // maxRedirects, so the call fails without a further request.
    EXPECT_EQ(server.requestCount(), 4u);
}

TEST_F(NetTest, AServerOfAnUnknownAuthorityIsRefused)
{
    fakes::TestCertificateAuthority altra;
    fakes::RecordingHttpsServer estraneo(altra);
    ASSERT_TRUE(estraneo.start());
    estraneo.route("GET", "/a", ScriptedAnswer::text(200, "segreto"));
    const QString indirizzo = QString::fromStdString(estraneo.baseUrl() + "/a");
    // Neither our test authority nor the system's store knows it.
    for (const QString& ca : {QString::fromStdString(server.caFile()), QString()}) {
        net::Options o;
        o.caFile = ca;
        const net::Response r = net::get(indirizzo, o);
        EXPECT_FALSE(r.ok) << qPrintable(ca);
        // An empty body shows nothing the untrusted server sent reaches the caller.
        EXPECT_TRUE(r.body.isEmpty());
    }
}

TEST_F(NetTest, DownloadRenamesTheWholeBodyIntoPlaceAndReportsProgress)
{
    // The body spans several megabytes, so the download has to arrive in many chunks with many
    // progress reports.
    constexpr std::size_t size = 3 * 1024 * 1024 + 17;
    server.route("GET", "/setup", ScriptedAnswer::generated(size));
    // An existing file with other content shows the finished body replaces it, and the ".part" is
    // gone afterwards.
    ASSERT_TRUE(testsupport::writeAll(file("setup"), "vecchio"));
    QList<std::pair<qint64, qint64>> eventi;
    net::Options o = options();
    o.progress = [&](qint64 ricevuti, qint64 totale) {
        eventi.append({ricevuti, totale});
        return true;
    };
    const net::Response r = net::download(url("/setup"), file("setup"), o);
    ASSERT_TRUE(r.success()) << qPrintable(r.error);
    EXPECT_EQ(testsupport::readAll(file("setup")), generated(size));
    EXPECT_FALSE(QFile::exists(file("setup.part")));
    ASSERT_FALSE(eventi.isEmpty());
    // Progress starts with a report of zero received bytes and ends with received equal to total.
    // The loop checks that received never goes backwards.
    EXPECT_EQ(eventi.first().first, 0);
    EXPECT_EQ(eventi.last(), std::make_pair(qint64(size), qint64(size)));
    for (qsizetype i = 1; i < eventi.size(); ++i)
        EXPECT_LE(eventi[i - 1].first, eventi[i].first);
}

TEST_F(NetTest, AFailedDownloadLeavesTheOldFileAndNoPart)
{
    const struct {
        const char* nome;
        ScriptedAnswer risposta;
        // The 500 and 404 answers complete with a status, so ok is true but success() is false.
        // The cut-short body never completes, so ok is false.
        bool completato; // the exchange completed with a status
    } casi[] = {
        {"errore del server", ScriptedAnswer::text(500, "guasto interno", "text/plain"), true},
        {"non trovato", ScriptedAnswer::text(404, "manca", "text/plain"), true},
        {"corpo troncato", ScriptedAnswer::cutShort(std::string(200000, 'x'), 1000), false},
    };
    for (const auto& c : casi) {
        server.enqueue("GET", "/setup", c.risposta);
        ASSERT_TRUE(testsupport::writeAll(file("setup"), "vecchio"));
        const net::Response r = net::download(url("/setup"), file("setup"), options());
        EXPECT_FALSE(r.success()) << c.nome;
        EXPECT_EQ(r.ok, c.completato) << c.nome;
        // In every case the old file keeps its content and no ".part" remains.
        EXPECT_EQ(testsupport::readAll(file("setup")), "vecchio") << c.nome;
        EXPECT_FALSE(QFile::exists(file("setup.part"))) << c.nome;
    }
    // When no file existed before, the error status and body come back in the Response, and no
    // file is created on disk.
    server.enqueue("GET", "/setup", ScriptedAnswer::text(500, "guasto interno", "text/plain"));
    const net::Response r = net::download(url("/setup"), file("altro"), options());
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, "guasto interno");
    EXPECT_FALSE(QFile::exists(file("altro")));
}

TEST_F(NetTest, ProgressCanCancelADownloadMidWay)
{
    server.route("GET", "/setup", ScriptedAnswer::generated(16 * 1024 * 1024));
    net::Options o = options();
    qint64 fermatoA = -1;
    o.progress = [&](qint64 ricevuti, qint64) {
        // The first report is zero bytes, as the previous test shows. Stopping there would cancel
        // before any data arrived, so it is skipped to prove cancelling mid-way.
        if (ricevuti == 0)
            return true;
        fermatoA = ricevuti;
        return false;
    };
    const net::Response r = net::download(url("/setup"), file("setup"), o);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok);
    EXPECT_GT(fermatoA, 0);
    EXPECT_LT(fermatoA, 16 * 1024 * 1024);
    // No file existed before, so cancelling must leave neither the file nor its ".part".
    EXPECT_FALSE(QFile::exists(file("setup")));
    EXPECT_FALSE(QFile::exists(file("setup.part")));
}

TEST_F(NetTest, AnEmptyBodyMakesAnEmptyFile)
{
    server.route("GET", "/vuoto", ScriptedAnswer::text(200, "", "application/octet-stream"));
    const net::Response r = net::download(url("/vuoto"), file("vuoto"), options());
    ASSERT_TRUE(r.success()) << qPrintable(r.error);
    EXPECT_TRUE(QFile::exists(file("vuoto")));
    // A zero-length body still produces the target file, with size zero.
    EXPECT_EQ(QFileInfo(file("vuoto")).size(), 0);
}

TEST_F(NetTest, ConnectionProbeReachesTheGivenPortOnly)
{
    EXPECT_TRUE(net::canConnect(url("/")));
    server.stop();
    QString errore;
    EXPECT_FALSE(net::canConnect(url("/"), options(), &errore));
    EXPECT_FALSE(errore.isEmpty());
    // The count covers both probes, including the successful one, so canConnect only opens a
    // connection and sends no HTTP request.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(NetTest, AServiceThatNeverAnswersEndsTheCallOnceNoByteCameForTheLimit)
{
    // In holding mode the server reads the request but never answers, so only the stall limit can
    // end each call.
    server.setHolding(true);
    net::Options o = options();
    o.limits.stallSeconds = 1;
    for (const auto& [nome, chiamata] : calls()) {
        server.clearJournal();
        const net::Response r = chiamata(o);
        EXPECT_FALSE(r.ok) << nome;
        // The stall is reported as timedOut, not cancelled, and the message embeds the configured
        // one second.
        EXPECT_TRUE(r.timedOut) << nome;
        EXPECT_FALSE(r.cancelled) << nome;
        EXPECT_EQ(r.error, QStringLiteral("Il server non risponde: nessun dato ricevuto negli ultimi 1 secondi")) << nome;
        // The request did reach the service, the whole body with it.
        ASSERT_EQ(server.requestCount(), 1u) << nome;
        if (std::string(nome) == "POST multipart") {
            // The multipart framing wraps the 300000-byte field, so the recorded body is larger
            // than the field alone.
            EXPECT_GT(server.journal()[0].bodySize, 300000u);
        }
    }
    EXPECT_FALSE(QFile::exists(file("muto")));
    EXPECT_FALSE(QFile::exists(file("muto.part")));
}

TEST_F(NetTest, TheCancelSwitchEndsACallAtOnceFromAnyThread)
{
    server.setHolding(true);
    net::Options o = options();
    o.limits.stallSeconds = 3600;
    // Pulled by the service's own thread as soon as the request is in: the call waits for nothing more.
    server.setRequestHook([cancel = o.cancel](const fakes::RecordedRequest&) { cancel.request(); });
    for (const auto& [nome, chiamata] : calls()) {
        // The switch stays pulled after each call, so it is reset before the next one.
        o.cancel.reset();
        const net::Response r = chiamata(o);
        EXPECT_FALSE(r.ok) << nome;
        EXPECT_TRUE(r.cancelled) << nome;
        EXPECT_EQ(r.error, QStringLiteral("Trasferimento annullato")) << nome;
    }
    EXPECT_FALSE(QFile::exists(file("muto.part")));
    // A switch already pulled stops the next call before it waits.
    o.cancel.request();
    server.setRequestHook({});
    server.setHolding(false);
    server.route("GET", "/testo", ScriptedAnswer::text(200, "ciao"));
    // The server would answer now, but a switch already pulled ends the call as cancelled. After
    // the reset the same request succeeds.
    EXPECT_TRUE(net::get(url("/testo"), o).cancelled);
    o.cancel.reset();
    EXPECT_TRUE(net::get(url("/testo"), o).success());
}

TEST_F(NetTest, QuittingTheProgramEndsARunningCall)
{
    server.setHolding(true);
    net::Options o = options();
    o.limits.stallSeconds = 3600;
    // As soon as the request arrives, the hook queues quit on the application. Quitting must end
    // the call, which is waiting on a held server with a one-hour stall limit.
    server.setRequestHook([](const fakes::RecordedRequest&) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    net::Response r;
    bool tornata = false;
    // The call runs inside the event loop that exec starts. tornata shows get returned before exec
    // did.
    QTimer::singleShot(0, [&] {
        r = net::get(url("/muto"), o);
        tornata = true;
    });
    // The program's own loop: quitting ends it, and with it the call.
    QCoreApplication::exec();
    EXPECT_TRUE(tornata);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok);
}

TEST_F(NetTest, ABodyLongerThanTheCapEndsTheDownloadWithoutAFile)
{
    server.route("GET", "/firma", ScriptedAnswer::generated(64 * 1024));
    net::Options o = options();
    // Worked cap: a 64 KiB body far exceeds 64 bytes and fails with no file left. A body of
    // exactly 64 bytes then succeeds, so the cap is inclusive.
    o.maxBytes = 64;
    const net::Response r = net::download(url("/firma"), file("firma"), o);
    EXPECT_FALSE(r.success());
    EXPECT_EQ(r.error, QStringLiteral("La risposta del server è più lunga del previsto"));
    EXPECT_FALSE(QFile::exists(file("firma")));
    EXPECT_FALSE(QFile::exists(file("firma.part")));
    server.route("GET", "/firma", ScriptedAnswer::text(200, std::string(64, 's'), "application/octet-stream"));
    EXPECT_TRUE(net::download(url("/firma"), file("firma"), o).success());
}

TEST_F(NetTest, AReplyThatNeverEndsStopsAtTheCapOfWhatTheCallReads)
{
    // Every request gets a body that never ends, so only a byte cap can stop each call.
    server.setFallback([](const fakes::RecordedRequest&) { return ScriptedAnswer::endlessBody(); });
    const struct {
        const char* nome;
        std::optional<qint64> cap;
        std::function<net::Response(const net::Options&)> chiamata;
    } casi[] = {
        {"GET, cap of the reply's kind", net::kShortAnswerBytes,
         [this](const net::Options& o) { return net::get(url("/senza-fine"), o); }},
        {"GET, cap of any reply", std::nullopt, [this](const net::Options& o) { return net::get(url("/senza-fine"), o); }},
        {"POST form", net::kShortAnswerBytes,
         [this](const net::Options& o) { return net::postForm(url("/senza-fine"), {{"a", "1"}}, o); }},
        {"POST multipart", net::kShortAnswerBytes,
         [this](const net::Options& o) {
             return net::postMultipart(url("/senza-fine"), {{"campo", "valore", {}, {}, {}}}, o);
         }},
        {"download with a cap", 4096,
         [this](const net::Options& o) { return net::download(url("/senza-fine"), file("senza-fine"), o); }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        net::Options o = options();
        o.maxBytes = c.cap;
        const net::Response r = c.chiamata(o);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.tooLong);
        EXPECT_FALSE(r.cancelled);
        // Status 200 shows the headers arrived. tooLong marks that the body, not the exchange, was
        // cut off by the cap.
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.error, net::kReplyTooLong);
        // Without a cap set, the call falls back to kDefaultReplyBytes. Either way, the body kept
        // is never longer than the cap in force.
        EXPECT_LE(r.body.size(), c.cap.value_or(net::kDefaultReplyBytes));
    }
    EXPECT_FALSE(QFile::exists(file("senza-fine")));
    EXPECT_FALSE(QFile::exists(file("senza-fine.part")));
}

TEST(CurlErrorsTest, TheLibrarysCommonTextsReachTheUserInItalian)
{
    // The same curl code can map to different texts depending on the detail. The three certificate
    // cases with CURLE_PEER_FAILED_VERIFICATION show the detail is inspected, not only the code. A
    // code with no text of its own falls back to a generic message carrying the numeric code.
    const struct {
        int code;
        const char* detail;
        const char* testo;
    } casi[] = {
        {CURLE_PARTIAL_FILE, "transfer closed with 81920 bytes remaining to read",
         "Il trasferimento si è interrotto prima della fine: i dati ricevuti sono incompleti"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL: no alternative certificate subject name matches target host name 'x'",
         "Il certificato del server non è valido per l'indirizzo indicato"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: unable to get local issuer certificate",
         "Il certificato del server non è attendibile"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: certificate has expired",
         "Il certificato del server è scaduto"},
        {CURLE_USE_SSL_FAILED, "Requested SSL level failed",
         "Il server non offre un collegamento protetto (TLS): per sicurezza il collegamento è stato rifiutato"},
        {CURLE_COULDNT_CONNECT, "Failed to connect to 127.0.0.1 port 9: Connection refused",
         "Impossibile collegarsi al server: non è raggiungibile o rifiuta il collegamento"},
        {CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: nessuno.invalid", "Server non trovato: controllare l'indirizzo"},
        {CURLE_OPERATION_TIMEDOUT, "Connection timed out after 30001 milliseconds",
         "Il server non risponde: tempo di attesa scaduto"},
        {CURLE_LOGIN_DENIED, "Access denied: 530", "Nome utente o password non accettati dal server"},
        {CURLE_GOT_NOTHING, "Empty reply from server", "Il server ha chiuso il collegamento senza rispondere"},
        {CURLE_RECV_ERROR, "OpenSSL SSL_read: Connection reset by peer, errno 104",
         "Il collegamento con il server si è interrotto"},
        {CURLE_TOO_MANY_REDIRECTS, "Maximum (3) redirects followed", "Troppi reindirizzamenti"},
        {CURLE_BAD_CONTENT_ENCODING, "Unrecognized content encoding type", "Errore di collegamento (codice 61)"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(net::describeCurlFailure(c.code, QString::fromUtf8(c.detail)), QString::fromUtf8(c.testo)) << c.detail;
}

} // namespace
