// Uploads: the framings as the server receives them, byte for byte.

#include "CloudFixture.h"

namespace {

using fakes::ScriptedAnswer;

// Adds to CloudFixture a helper that writes the upload source and returns its path; a failed write
// is recorded by EXPECT_TRUE, but the path is still returned, so the test goes on and fails later
// at the upload.
class UploadTest : public CloudFixture {
protected:
    QString writeFile(const QString& name, const QByteArray& content)
    {
        EXPECT_TRUE(testsupport::writeAll(path(name), content));
        return path(name);
    }
};

TEST_F(UploadTest, AMultipartBodyIsPreambleDataFileAndEpilogue)
{
    QByteArray content;
    // Fills 300000 bytes with i*31 mod 256. Because 31 is odd, every 256 bytes run through all
    // byte values, zero and CR/LF included, so any text handling or truncation of the body would
    // show.
    for (int i = 0; i < 300000; ++i)
        content.append(char(i * 31 % 256));
    writeFile(QStringLiteral("doc.qk5"), content);
    server.route("PUT", "/upload/files", ScriptedAnswer::text(200, "{\"id\":\"1\"}"));
    TCoreCloudHeaders headers;
    AddHeader(headers, QStringLiteral("Authorization"), QStringLiteral("Bearer tok"));
    // The caller supplies the metadata part's headers and JSON, the boundary that closes it, and
    // the file part's headers; the client adds the opening boundary before this and the file plus
    // the closing boundary after it.
    const QByteArray data = "Content-Type: application/json\r\n\r\n{\"name\":\"doc.qk5\"}\r\n--AaB03x\r\n"
                            "Content-Type: application/octet-stream\r\n\r\n";
    std::vector<qint64> positions;
    // Progress counts file bytes only: total is the file size, not the longer framed body, so the
    // last position is 300000.
    client->OnUploadProgress = [&](TCloudBase*, const QString&, qint64 position, qint64 total) {
        positions.push_back(position);
        EXPECT_EQ(total, content.size());
    };

    const QByteArray answer = client->HttpsPut(url(QStringLiteral("/upload/files?uploadType=multipart")), home.path(),
                                               QStringLiteral("doc.qk5"), headers, data, THTTPCommand::hcPutMultiPart);

    EXPECT_EQ(answer, "{\"id\":\"1\"}");
    const auto journal = server.journal();
    ASSERT_EQ(journal.size(), 1u);
    // The opening "--AaB03x" line, then data verbatim, then the raw file, then CRLF and the
    // closing "--AaB03x--" line.
    const QByteArray expected = "--AaB03x\r\n" + data + content + "\r\n--AaB03x--\r\n";
    EXPECT_EQ(journal[0].method, "PUT");
    EXPECT_EQ(journal[0].target, "/upload/files?uploadType=multipart");
    // Comparing sizes first reports a length mismatch without dumping a 300 KB diff. The
    // std::string comparison keeps embedded NUL bytes.
    EXPECT_EQ(journal[0].body.size(), size_t(expected.size()));
    EXPECT_TRUE(journal[0].body == expected.toStdString());
    // Content-Length covers the whole framed body, not just the file.
    EXPECT_EQ(journal[0].header("Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(journal[0].header("Content-Type"), "multipart/form-data; boundary=AaB03x");
    EXPECT_EQ(journal[0].header("Authorization"), "Bearer tok");
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), content.size());
    // Positions may repeat but never go backwards.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

TEST_F(UploadTest, EachFramingHasItsVerbAndHeaders)
{
    writeFile(QStringLiteral("a.txt"), "abc");
    // Every request gets a 201, and its body is still returned as the result.
    server.setFallback([](const fakes::RecordedRequest&) { return ScriptedAnswer::text(201, "{}"); });
    TCoreCloudHeaders custom;
    AddHeader(custom, QStringLiteral("X-Custom"), QStringLiteral("1"));
    // In most framings the caller's Content-Type replaces the default. hcPost keeps
    // application/octet-stream, and hcPutNoHeader drops every custom header and sends text/plain.
    AddHeader(custom, QStringLiteral("Content-Type"), QStringLiteral("text/csv"));
    // The multipart framings put the data argument "D" before the file's "abc". The related
    // variant leaves out the opening boundary and starts at the CRLF.
    const struct {
        THTTPCommand command;
        const char* verb;
        const char* contentType;
        bool custom;
        const char* body;
    } cases[] = {
        {THTTPCommand::hcPost, "POST", "application/octet-stream", true, "abc"},
        {THTTPCommand::hcPut, "PUT", "text/csv", true, "abc"},
        {THTTPCommand::hcPatch, "PATCH", "text/csv", true, "abc"},
        {THTTPCommand::hcPutNoHeader, "PUT", "text/plain", false, "abc"},
        {THTTPCommand::hcPutData, "PUT", "text/csv", true, "abc"},
        {THTTPCommand::hcPostMultiPart, "POST", "text/csv", true, "--AaB03x\r\nDabc\r\n--AaB03x--\r\n"},
        {THTTPCommand::hcPostMultiPartRelated, "POST", "text/csv", true, "\r\nDabc\r\n--AaB03x--\r\n"},
    };
    for (const auto& c : cases) {
        // Clearing the journal lets each case see only its own request.
        server.clearJournal();
        EXPECT_EQ(client->HttpsPut(url(QStringLiteral("/up")), home.path(), QStringLiteral("a.txt"), custom, "D", c.command), "{}");
        const auto journal = server.journal();
        ASSERT_EQ(journal.size(), 1u) << c.verb;
        EXPECT_EQ(journal[0].method, c.verb);
        EXPECT_EQ(journal[0].header("Content-Type"), c.contentType) << c.verb;
        EXPECT_EQ(journal[0].hasHeader("X-Custom"), c.custom) << c.verb;
        EXPECT_EQ(journal[0].body, c.body) << c.verb;
    }
}

TEST_F(UploadTest, OnlyASuccessCountsAndNothingIsSentWithoutTheFile)
{
    // A zero-byte file.
    writeFile(QStringLiteral("empty.qk5"), QByteArray());
    // Queued answers are used in order: the first PUT gets 200, the second gets 500.
    server.enqueue("PUT", "/up", ScriptedAnswer::text(200, "{\"id\":\"2\"}"));
    server.enqueue("PUT", "/up", ScriptedAnswer::text(500, "{\"error\":\"boom\"}"));
    int events = 0;
    client->OnUploadProgress = [&](TCloudBase*, const QString&, qint64, qint64) { ++events; };

    EXPECT_EQ(client->HttpsPut(url(QStringLiteral("/up")), home.path(), QStringLiteral("empty.qk5"), {}, {},
                               THTTPCommand::hcPut), "{\"id\":\"2\"}");
    // Uploading an empty file raises no progress event at all.
    EXPECT_EQ(events, 0);
    QString responseHeader;
    // On a 500 the result is empty even though the server sent a body, while the overload with
    // responseHeader still receives the raw status line.
    EXPECT_TRUE(client->HttpsPut(url(QStringLiteral("/up")), home.path(), QStringLiteral("empty.qk5"), {}, {},
                                 THTTPCommand::hcPut, responseHeader).isEmpty());
    EXPECT_EQ(client->LastHttpStatus(), 500);
    EXPECT_TRUE(responseHeader.startsWith(QStringLiteral("HTTP/1.1 500")));
    // A missing source file gives an empty result, and the request count staying at 2 shows
    // nothing reached the server.
    EXPECT_TRUE(client->HttpsPut(url(QStringLiteral("/up")), home.path(), QStringLiteral("nothing.qk5"), {}, {},
                                 THTTPCommand::hcPut).isEmpty());
    EXPECT_EQ(server.requestCount(), 2u);
}

} // namespace
