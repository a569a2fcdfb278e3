// The recording server, spoken to by libcurl with the test CA as its only trust.

#include "RecordingHttpsServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

// Outcome of one request: libcurl's result code, the HTTP status (0 when no response arrived), the
// body received and the redirect target, if any.
struct Reply {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    std::string location;
};

// libcurl write callback: appends each chunk to the string passed through CURLOPT_WRITEDATA and
// reports every byte as taken, since returning less would make libcurl abort the transfer.
size_t append(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Sends one request on a fresh easy handle that trusts only caFile, so each call is verified
// against exactly that authority. Redirects are not followed; their target is read back from
// CURLINFO_REDIRECT_URL instead.
Reply send(const std::string& caFile, const std::string& method, const std::string& url,
           const std::vector<std::string>& headers = {}, const std::string& body = {})
{
    Reply reply;
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const auto& h : headers)
        list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    // CUSTOMREQUEST only sets the method word; the body still comes from POSTFIELDS below.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    // A body is attached for every method except GET; the explicit size lets a body with embedded
    // zero bytes, such as the second request below, go through whole.
    if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    reply.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    char* location = nullptr;
    // The redirect string belongs to the handle, so it is copied into the reply before
    // curl_easy_cleanup.
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        reply.location = location;
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return reply;
}

class RecordingHttpsServerTest : public ::testing::Test {
protected:
    // If the server cannot start, the test stops here and shows the reason the server gave.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
    }
    fakes::RecordingHttpsServer server;
};

TEST_F(RecordingHttpsServerTest, JournalsRequestsAndAnswersFromTheScript)
{
    // The enqueued answer serves the first matching request and the route serves the ones after
    // it, so the first POST gets 401 and the second gets 200.
    server.enqueue("POST", "/token", fakes::ScriptedAnswer::text(401, "{\"error\":\"expired\"}"));
    server.route("POST", "/token", fakes::ScriptedAnswer::text(200, "{\"ok\":1}"));
    const std::string url = server.baseUrl() + "/token?x=1";

    const Reply first = send(server.caFile(), "POST", url, {"X-First: 1", "Authorization: Bearer abc"}, "a=1");
    // Building the string with an explicit length keeps the NUL in the middle; the journal must
    // record all three bytes.
    const Reply second = send(server.caFile(), "POST", url, {}, std::string("z\0z", 3));
    // Nothing is routed or queued for this path, so the server replies 404 but still records the
    // request.
    const Reply missing = send(server.caFile(), "DELETE", server.baseUrl() + "/nothing");

    EXPECT_EQ(first.status, 401);
    EXPECT_EQ(first.body, "{\"error\":\"expired\"}");
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(missing.status, 404);
    const auto journal = server.journal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].method, "POST");
    // target keeps the query string, while path drops it.
    EXPECT_EQ(journal[0].target, "/token?x=1");
    EXPECT_EQ(journal[0].path, "/token");
    // Header lookup ignores the case of the name.
    EXPECT_EQ(journal[0].header("x-first"), "1");
    EXPECT_EQ(journal[0].header("Authorization"), "Bearer abc");
    EXPECT_EQ(journal[0].body, "a=1");
    EXPECT_EQ(journal[1].body, std::string("z\0z", 3));
    EXPECT_EQ(journal[2].method, "DELETE");
    EXPECT_EQ(journal[2].bodySize, 0u);
}

TEST_F(RecordingHttpsServerTest, KeepsAMultipartBodyAsItsBytes)
{
    const std::string body = "--AaB03x\r\nContent-Type: text/plain\r\n\r\nfile\r\n--AaB03x--\r\n";
    // The multipart body must be kept as its raw bytes, together with the Content-Type and
    // Content-Length the client sent.
    send(server.caFile(), "PUT", server.baseUrl() + "/upload",
         {"Content-Type: multipart/form-data; boundary=AaB03x"}, body);

    const auto journal = server.journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].body, body);
    EXPECT_EQ(journal[0].header("Content-Type"), "multipart/form-data; boundary=AaB03x");
    EXPECT_EQ(journal[0].header("Content-Length"), std::to_string(body.size()));
}

TEST_F(RecordingHttpsServerTest, CutsABodyShortRedirectsAndStreamsGeneratedBodies)
{
    // cutShort sends 1000 of the 10000 bytes, which libcurl reports as a partial file. generated
    // streams 300000 bytes, and its last byte is checked against generatedByte.
    server.route("GET", "/cut", fakes::ScriptedAnswer::cutShort(std::string(10000, 'x'), 1000));
    // Port 1 in the redirect target is never contacted, because the client does not follow
    // redirects.
    server.route("GET", "/moved", fakes::ScriptedAnswer::redirect("https://127.0.0.1:1/elsewhere"));
    server.route("GET", "/big", fakes::ScriptedAnswer::generated(300000));

    const Reply cut = send(server.caFile(), "GET", server.baseUrl() + "/cut");
    const Reply moved = send(server.caFile(), "GET", server.baseUrl() + "/moved");
    const Reply big = send(server.caFile(), "GET", server.baseUrl() + "/big");

    EXPECT_EQ(cut.code, CURLE_PARTIAL_FILE);
    EXPECT_EQ(cut.body.size(), 1000u);
    EXPECT_EQ(moved.status, 302);
    EXPECT_EQ(moved.location, "https://127.0.0.1:1/elsewhere");
    ASSERT_EQ(big.body.size(), 300000u);
    EXPECT_EQ(big.body[299999], fakes::ScriptedAnswer::generatedByte(299999));
}

TEST_F(RecordingHttpsServerTest, IsTrustedOnlyThroughItsOwnAuthority)
{
    // A second, independent authority with its own key; its CA file cannot verify the server's
    // certificate.
    fakes::TestCertificateAuthority other;
    ASSERT_TRUE(other.isValid());

    const Reply refused = send(other.caFile(), "GET", server.baseUrl() + "/");

    EXPECT_EQ(refused.code, CURLE_PEER_FAILED_VERIFICATION);
    // The handshake fails before any request is made, so the server counts none.
    EXPECT_EQ(server.requestCount(), 0u);
}

} // namespace
