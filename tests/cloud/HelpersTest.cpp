// Text, JSON and log helpers.

#include "CloudFixture.h"

#include "CloudJson.h"
#include "CloudLog.h"
#include "CloudText.h"

#include <QDir>

namespace {

// The expected URL-encoded text keeps letters, digits, '-', '.' and '_' as they are and
// percent-encodes everything else, '~' and '/' included. The 'è' goes out as its two UTF-8 bytes,
// C3 and A8.
TEST(CloudTextTest, EncodesTrimsAndReadsDates)
{
    EXPECT_EQ(URLEncode(QStringLiteral("a b~/è-._Z9")), QStringLiteral("a%20b%7E%2F%C3%A8-._Z9"));
    // Text before the first brace and after the closing one is dropped, and the nested object
    // stays whole inside the result.
    EXPECT_EQ(TrimToJSONObject("HTTP junk {\"a\":{\"b\":1}} trailing"), QByteArray("{\"a\":{\"b\":1}}"));
    // With no brace at all, the expected answer is the single character "n", not an empty array.
    // Callers cannot use an empty result to mean that the text held no object.
    EXPECT_EQ(TrimToJSONObject("no object"), QByteArray("n"));
    // Tab, CR and LF are removed outright rather than turned into spaces, so "a\tb\r\nc" becomes
    // "abc".
    EXPECT_EQ(RemoveLineBreaks(QStringLiteral("a\tb\r\nc")), QStringLiteral("abc"));
    // 5368709120 is 5 × 1073741824, which is past the 32-bit range, so the parse has to keep all
    // 64 bits.
    EXPECT_EQ(StrToInt64T(QStringLiteral("5368709120")), 5368709120ULL);
    EXPECT_EQ(ZeroPad(7, 3), QStringLiteral("007"));
    EXPECT_EQ(AddBackSlash(QStringLiteral("a")), QStringLiteral("a\\"));
    // An empty path stays empty instead of becoming a lone backslash.
    EXPECT_EQ(AddBackSlash(QString()), QString());

    // The fractional seconds and the trailing 'Z' are dropped. A date with no time reads as
    // midnight. The all-zero date maps to 1 January of year 1, not to an invalid value.
    const struct {
        const char* iso;
        QDateTime expected;
    } dates[] = {
        {"2024-03-05T09:07:03.123Z", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))},
        {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"0000-00-00T00:00:00", QDateTime(QDate(1, 1, 1), QTime(0, 0))},
    };
    for (const auto& d : dates)
        EXPECT_EQ(IsoToDateTime(QString::fromLatin1(d.iso)), d.expected) << d.iso;
    QDateTime bad;
    // Month 13 and hour 25 are out of range, so the two-argument form reports failure instead of
    // rolling the values over.
    EXPECT_FALSE(IsoToDateTime(QStringLiteral("2024-13-05T25:00:00"), &bad));
    // The output uses the compact form with no separators, yyyyMMddTHHmmss, the same stamp that
    // starts each log line.
    EXPECT_EQ(DateTimeToIso(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))), QStringLiteral("20240305T090703"));

    EXPECT_EQ(GetMimeType(QStringLiteral("a.pdf")), QStringLiteral("application/pdf"));
    // An extension that is not in the table and a name with no extension both fall back to the
    // generic binary type.
    EXPECT_EQ(GetMimeType(QStringLiteral("a.qk5")), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(GetMimeType(QStringLiteral("senza")), QStringLiteral("application/octet-stream"));
}

TEST(CloudJsonTest, ReadsMembersOfEveryKind)
{
    QJsonObject o;
    ASSERT_TRUE(ParseJSONObject("{\"name\":\"città\",\"size\":5368709120,\"n\":3,\"ok\":true,\"list\":[1,2]}", &o));
    EXPECT_EQ(GetJSONProp(o, QStringLiteral("name")), QStringLiteral("città"));
    // Numbers come back as their full digit text, so 5368709120 stays whole, and booleans come
    // back as "true" or "false".
    EXPECT_EQ(GetJSONProp(o, QStringLiteral("size")), QStringLiteral("5368709120"));
    EXPECT_EQ(GetJSONProp(o, QStringLiteral("ok")), QStringLiteral("true"));
    EXPECT_EQ(GetJSONProp(o, QStringLiteral("missing")), QString());
    // A missing key gives an empty string in both the strict and the lenient lookup.
    EXPECT_EQ(GetJSONPropIfPresent(o, QStringLiteral("missing")), QString());
    EXPECT_EQ(GetJSONInt(o, QStringLiteral("n")), 3);
    // A member that holds a string reads as 0 through the integer getter.
    EXPECT_EQ(GetJSONInt(o, QStringLiteral("name")), 0);
    EXPECT_EQ(JSONArrayCount(o.value(QStringLiteral("list")).toArray()), 2);
    // This overload parses the JSON text itself, and non-ASCII characters survive it.
    EXPECT_EQ(GetJSONProp(QStringLiteral("{\"name\":\"perché\"}"), QStringLiteral("name")), QStringLiteral("perché"));
    // A top-level array and unparsable text both give an empty string rather than an error.
    EXPECT_EQ(GetJSONProp(QStringLiteral("[1]"), QStringLiteral("name")), QString());
    EXPECT_EQ(GetJSONProp(QStringLiteral("not json"), QStringLiteral("name")), QString());
    // The optional flag separates valid JSON that is not an object, like "[1]", from text that
    // fails to parse at all.
    bool otherKind = false;
    EXPECT_FALSE(ParseJSONObject("[1]", &o, &otherKind));
    EXPECT_TRUE(otherKind);
}

// Each row pairs a line with one secret that must be gone after masking. The rows cover query
// parameters, form fields, JSON members with spaces around the colon, and Bearer and Basic
// Authorization headers, including a lower-case header name between CRLFs.
TEST(CloudLogTest, MasksEverySecretForm)
{
    const struct {
        const char* line;
        const char* secret;
    } cases[] = {
        {"POST /token?access_token=ya29.AAA&x=1", "ya29.AAA"},
        {"grant_type=authorization_code&code=4/CODE1&client_secret=SECRET2&code_verifier=VERIF3", "4/CODE1"},
        {"grant_type=authorization_code&code=4/CODE1&client_secret=SECRET2&code_verifier=VERIF3", "SECRET2"},
        {"grant_type=authorization_code&code=4/CODE1&client_secret=SECRET2&code_verifier=VERIF3", "VERIF3"},
        {"{\"access_token\" : \"ya29.BBB\", \"refresh_token\":\"1//CCC\"}", "ya29.BBB"},
        {"{\"access_token\" : \"ya29.BBB\", \"refresh_token\":\"1//CCC\"}", "1//CCC"},
        {"Authorization: Bearer TOKEN4", "TOKEN4"},
        {"x\r\nauthorization:Basic dXNlcg==\r\ny", "dXNlcg"},
        {"refresh_token=1//DDD", "1//DDD"},
    };
    for (const auto& c : cases) {
        const QString masked = MaskSecrets(QString::fromLatin1(c.line));
        // This only checks that the secret is absent. The exact replacement form is pinned
        // separately below.
        EXPECT_FALSE(masked.contains(QString::fromLatin1(c.secret))) << qPrintable(masked);
    }
    // Only the value is replaced, by "***", and it ends at the next '&', so the other parameters
    // stay readable.
    EXPECT_EQ(MaskSecrets(QStringLiteral("GET /files?access_token=abc&q=name")),
              QStringLiteral("GET /files?access_token=***&q=name"));
    // A line with no secret key in it comes back unchanged, even though "authorization" and "code"
    // appear inside its value.
    EXPECT_EQ(MaskSecrets(QStringLiteral("grant_type=authorization_code")), QStringLiteral("grant_type=authorization_code"));
}

class CloudLogFileTest : public CloudFixture {};

// At detail level the log receives request lines, statuses and bodies. Secrets are put in the URL,
// the form body, a header, the JSON answer and a direct log call, and none of them may reach the
// file.
TEST_F(CloudLogFileTest, ALogFedSecretsHoldsNone)
{
    const QString logFile = path(QStringLiteral("client.log"));
    client->Logging = true;
    client->LogLevel = TLogLevel::llDetail;
    client->SetLogFileName(logFile);
    server.route("POST", "/token", fakes::ScriptedAnswer::text(200, "{\n  \"access_token\": \"ya29.SEGRETO\",\n  \"refresh_token\": \"1//RINNOVO\"\n}"));
    TCoreCloudHeaders headers;
    AddHeader(headers, QStringLiteral("Authorization"), QStringLiteral("Bearer ya29.VECCHIO"));
    QByteArray response;

    client->HttpsPost(serverName(), QStringLiteral("/token?code=4/CODICE"), headers,
                      "code=4/CODICE&client_secret=CLIENTE&code_verifier=VERIFICA", response);
    client->HttpsGet(url(QStringLiteral("/x?access_token=ya29.SEGRETO")));
    client->WriteLog(QStringLiteral("Authorization: Bearer ya29.VECCHIO"));

    const QByteArray log = testsupport::readAll(logFile);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.contains("HTTPS POST: "));
    EXPECT_TRUE(log.contains("HTTPS POST RES:200"));
    EXPECT_TRUE(log.contains("HTTPS POST RESULT:"));
    // Each value is searched for on its own, so a masked key followed by a leaked value would
    // still be caught.
    for (const char* secret : {"SEGRETO", "RINNOVO", "VECCHIO", "CODICE", "CLIENTE", "VERIFICA"})
        EXPECT_FALSE(log.contains(secret)) << secret << "\n" << log.constData();
    // Without a multiline option, '^' anchors only to the start of the whole log. So this checks
    // that the first record is the POST, stamped yyyyMMddTHHmmss and a colon.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}T\\d{6}:HTTPS POST: ")).match(QString::fromUtf8(log)).hasMatch());
}

TEST_F(CloudLogFileTest, ABareNameLogsToTheDocumentsFolder)
{
    QDir().mkpath(DocumentsFolder());
    client->Logging = true;
    // No log file name was set, so the record goes to TCloudStorageWin.LOG in the documents
    // folder.
    client->WriteLog(QStringLiteral("riga"));
    EXPECT_TRUE(testsupport::readAll(QDir(DocumentsFolder()).filePath(QStringLiteral("TCloudStorageWin.LOG"))).contains("riga"));
    // The documents folder lies under the fixture's home, so this test writes nothing outside it.
    EXPECT_TRUE(DocumentsFolder().startsWith(home.path()));
}

TEST_F(CloudLogFileTest, AFileDownloadLogsItsSizeNotItsContent)
{
    const QString logFile = path(QStringLiteral("client.log"));
    client->Logging = true;
    client->LogLevel = TLogLevel::llDetail;
    client->SetLogFileName(logFile);
    server.route("GET", "/f", fakes::ScriptedAnswer::text(200, "CONTENUTO-PRIVATO", "application/octet-stream"));
    ASSERT_TRUE(client->HttpsGet(url(QStringLiteral("/f")), path(QStringLiteral("f.qk5")), 0));
    const QByteArray log = testsupport::readAll(logFile);
    EXPECT_FALSE(log.contains("CONTENUTO-PRIVATO"));
    // For a download to a file, the log notes only the length: "CONTENUTO-PRIVATO" is 17 bytes.
    EXPECT_TRUE(log.contains("HTTPS GET RESULT:<17 bytes>"));
}

} // namespace
