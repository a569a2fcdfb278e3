// The OneDrive client against the imitation of the v1.0 API: the login in the
// real authorization window ended by its navigation (consent, denial, a forged
// state, a look-alike callback, a window closed by the user), the filtered
// listing over pages, deletions, uploads and their refusals, the refresh
// that hands out a new refresh token.

#include "CloudCustomSkyDrive.h"
#include "OneDriveFake.h"
#include "ServiceFixture.h"
#include "WindowLogin.h"

#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

class OneDriveTest : public ServiceFixture {
protected:
    // Runs once for the suite, before any authorization window is created.
    static void SetUpTestSuite() { AllowWebEngineAsRoot(); }
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(fake.start(&error)) << error;
        // Routes the service and token endpoints to the fake's server, and the authorize and
        // desktop callback pages to its login base, with plain http allowed on loopback.
        writeSettings(fake.server.caFile(),
                      QStringLiteral("AllowLoopbackHttp=true\n[Addresses]\n"
                                     "https://api.onedrive.com=%1\n"
                                     "https://login.live.com/oauth20_token.srf=%1/oauth20_token.srf\n"
                                     "https://login.live.com/oauth20_authorize.srf=%2/oauth20_authorize.srf\n"
                                     "https://login.live.com/oauth20_desktop.srf=%2/oauth20_desktop.srf\n")
                          .arg(QString::fromStdString(fake.server.baseUrl()), fake.loginBase()));
        client = std::make_unique<TAdvOneDrive>();
        // Message processing is off, so the client does not pump the event loop on its own.
        client->DoProcessMessages = false;
        client->App().SetKey(QStringLiteral("chiave-od"));
        client->App().SetSecret(QStringLiteral("segreto-od"));
    }
    void TearDown() override { client.reset(); }

    // Runs the login in the window; the user closes it at that path (empty: never).
    void login(const QString& userClosesAt)
    {
        // The callbacks only count, so each test can check how many times each outcome was
        // reported.
        client->OnReceivedAccessToken = [this](TCloudBase*) { ++received; };
        client->OnAccessDenied = [this](TCloudBase*) { ++denied; };
        // userClosesAt names the path where the simulated user closes the window; an empty path
        // means the window must close itself.
        ExpectWindowLoginEnds(client.get(), userClosesAt);
    }

    fakes::OneDriveFake fake;
    std::unique_ptr<TAdvOneDrive> client;
    int received = 0;
    int denied = 0;
};

TEST_F(OneDriveTest, LoginInTheWindowTradesTheCodeWithPkceAndClosesItself)
{
    login(QString());
    EXPECT_EQ(client->FToken_Access, fake.accessToken);
    EXPECT_EQ(client->FToken_Refresh, fake.refreshToken);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(denied, 0);
    const auto journal = fake.server.journal();
    // Only the token exchange reaches the fake's server, and its form body carries a
    // code_verifier.
    ASSERT_EQ(journal.size(), 1u);
    const QUrlQuery form(QString::fromStdString(journal[0].body));
    EXPECT_FALSE(form.queryItemValue(QStringLiteral("code_verifier")).isEmpty());
    EXPECT_TRUE(client->TestTokens());
    // No request target contains "tok-od", so tokens travel only in headers or bodies.
    for (const auto& r : fake.server.journal())
        EXPECT_EQ(r.target.find("tok-od"), std::string::npos);
}

TEST_F(OneDriveTest, DenialIsReportedOnceAndLeavesNoTokens)
{
    fake.consent = fakes::OneDriveFake::Consent::Deny;
    login(QString());
    EXPECT_EQ(denied, 1);
    EXPECT_EQ(received, 0);
    EXPECT_TRUE(client->FToken_Access.isEmpty());
}

TEST_F(OneDriveTest, ForgedStateLookAlikeCallbackAndClosedWindowLeaveNoTokens)
{
    const struct {
        fakes::OneDriveFake::Consent consent;
        const char* userClosesAt;
    } cases[] = {
        {fakes::OneDriveFake::Consent::ForgedState, "/oauth20_desktop.srf"},
        {fakes::OneDriveFake::Consent::LookAlike, "/oauth20_desktop.srf.evil"},
        {fakes::OneDriveFake::Consent::Stay, "/oauth20_authorize.srf"},
    };
    for (const auto& c : cases) {
        fake.consent = c.consent;
        received = denied = 0;
        login(QString::fromLatin1(c.userClosesAt));
        EXPECT_TRUE(client->FToken_Access.isEmpty()) << c.userClosesAt;
        EXPECT_EQ(received, 0) << c.userClosesAt;
        // A request count of zero shows that no code was sent for exchange.
        EXPECT_EQ(fake.server.requestCount(), 0u) << c.userClosesAt;
    }
}

TEST_F(OneDriveTest, ListingKeepsTheExactRootFolderNoRootFilesAndFollowsPages)
{
    client->FToken_Access = fake.accessToken;
    const QString tavrin = fake.addFolder(QStringLiteral("root"), QStringLiteral("Tavrin"));
    // The folder differs only in case and the file has the same name. Only the exact-case folder
    // is kept at the top.
    fake.addFolder(QStringLiteral("root"), QStringLiteral("TAVRIN"));
    fake.addFile(QStringLiteral("root"), QStringLiteral("Tavrin"), "x");
    // A document in the root is not listed; the top level holds only the one folder.
    fake.addFile(QStringLiteral("root"), QStringLiteral("radice.qk5"), "x");
    for (int i = 1; i <= 5; ++i)
        fake.addFile(tavrin, QStringLiteral("doc%1.qk5").arg(i), "x");
    fake.addFile(tavrin, QStringLiteral("nota.txt"), "x");
    const QString sub = fake.addFolder(tavrin, QStringLiteral("sotto"));
    fake.addFile(sub, QStringLiteral("a.qk5"), "x");
    fake.addFile(sub, QStringLiteral("b.pdf"), "x");

    client->GetDriveInfo();
    ASSERT_EQ(client->SkyDrive()->Count(), 1);
    const TSkyDriveItem* top = client->SkyDrive()->Items(0);
    EXPECT_EQ(top->FileName, QStringLiteral("Tavrin"));
    EXPECT_EQ(top->ItemType, TCloudItemType::ciFolder);
    QStringList names;
    for (int i = 0; i < top->Folder()->Count(); ++i) {
        names << top->Folder()->Items(i)->FileName;
        if (const TCloudItems* inner = top->Folder()->Items(i)->Folder())
            for (int j = 0; j < inner->Count(); ++j)
                names << QStringLiteral("sotto/") + inner->Items(j)->FileName;
    }
    names.sort();
    // nota.txt and b.pdf are filtered out. Subfolders and .qk5 documents remain, gathered across
    // the fake's pages.
    EXPECT_EQ(names, (QStringList{"doc1.qk5", "doc2.qk5", "doc3.qk5", "doc4.qk5", "doc5.qk5", "sotto", "sotto/a.qk5"}));
}

TEST_F(OneDriveTest, DeleteIsTrueOnlyFor204)
{
    client->FToken_Access = fake.accessToken;
    fake.addFolder(QStringLiteral("root"), QStringLiteral("Tavrin"));
    client->GetDriveInfo();
    ASSERT_EQ(client->SkyDrive()->Count(), 1);
    auto* item = client->SkyDrive()->Items(0);
    // The queued 403 answers only the first DELETE; the second one reaches the fake's normal
    // handling.
    fake.server.enqueue("DELETE", "/v1.0/drive/items/" + item->ID.toStdString(),
                        fakes::ScriptedAnswer::text(403, R"({"error":{"code":"accessDenied","message":"no"}})"));
    EXPECT_FALSE(client->Delete(item));
    EXPECT_TRUE(client->Delete(item));
    EXPECT_TRUE(fake.idOf(QStringLiteral("root"), QStringLiteral("Tavrin")).isEmpty());
}

TEST_F(OneDriveTest, UploadReusesTheItemOfTheSameNameAndRefusesWhatItCannotStore)
{
    client->FToken_Access = fake.accessToken;
    const QString tavrin = fake.addFolder(QStringLiteral("root"), QStringLiteral("Tavrin"));
    fake.addFile(tavrin, QStringLiteral("Doc.qk5"), "vecchio");
    client->GetDriveInfo();
    TCloudItem* folder = client->SkyDrive()->Items(0);
    ASSERT_EQ(folder->Folder()->Count(), 1);
    // An item of the same name is overwritten in place. The folder still holds one entry, and the
    // returned pointer is that entry.
    TCloudItem* up = client->Upload(folder, local(QStringLiteral("Doc.qk5"), "nuovo"));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(folder->Folder()->Count(), 1);
    EXPECT_EQ(up, folder->Folder()->Items(0));
    EXPECT_EQ(fake.content(fake.idOf(tavrin, QStringLiteral("Doc.qk5"))), "nuovo");
    EXPECT_TRUE(client->UploadError.isEmpty());

    // An error answer of the service.
    fake.server.enqueue("PUT", "/v1.0/drive/items/" + tavrin.toStdString() + "/children/Altro.qk5/content",
                        fakes::ScriptedAnswer::text(507, R"({"error":{"code":"quotaLimitReached","message":"full"}})"));
    // The 507 error answer makes Upload return null with a prefixed error text, and no item is
    // created.
    EXPECT_EQ(client->Upload(folder, local(QStringLiteral("Altro.qk5"), "x")), nullptr);
    EXPECT_TRUE(client->UploadError.startsWith(QStringLiteral("Error uploading file: ")));
    EXPECT_TRUE(fake.idOf(tavrin, QStringLiteral("Altro.qk5")).isEmpty());
}

// Above 4 MB a document goes up through an upload session: fragments of
// multiples of 320 KiB with their ranges, to the session's own host without
// the token, progress over the whole file; a fragment refused ends the
// session, cancelled, with nothing stored.
TEST_F(OneDriveTest, ALargeDocumentGoesUpThroughAnUploadSession)
{
    client->FToken_Access = fake.accessToken;
    const QString tavrin = fake.addFolder(QStringLiteral("root"), QStringLiteral("Tavrin"));
    ASSERT_TRUE(client->GetDriveInfo());
    TCloudItem* folder = client->SkyDrive()->Items(0);
    // The size is 6 MiB plus 12345 bytes, which is 6303801. The computed byte pattern means that a
    // misplaced fragment would change the stored content.
    QByteArray grande(6 * 1024 * 1024 + 12345, Qt::Uninitialized);
    for (qsizetype i = 0; i < grande.size(); ++i)
        grande[i] = char((i * 131 + i / 4099) & 0xff);
    qint64 ultimo = 0;
    qint64 totale = 0;
    int avanzamenti = 0;
    client->OnUploadProgress = [&](TCloudBase*, const QString&, qint64 position, qint64 total) {
        // Positions must never go backwards across the session's progress events.
        EXPECT_GE(position, ultimo);
        ultimo = position;
        totale = total;
        ++avanzamenti;
    };
    TCloudItem* up = client->Upload(folder, local(QStringLiteral("Grande.qk5"), grande));
    ASSERT_NE(up, nullptr) << client->UploadError.toStdString();
    EXPECT_EQ(fake.content(fake.idOf(tavrin, QStringLiteral("Grande.qk5"))), grande);
    EXPECT_EQ(up->Size, grande.size());
    // All 6303801 bytes go up in two fragments.
    EXPECT_EQ(fake.fragments(), 2);
    EXPECT_EQ(ultimo, grande.size());
    EXPECT_EQ(totale, grande.size());
    EXPECT_GT(avanzamenti, 2);
    // Fragments go to the upload host, whose journal must hold no Authorization header.
    for (const auto& r : fake.uploads.journal())
        EXPECT_FALSE(r.hasHeader("Authorization"));
    for (const auto& r : fake.server.journal())
        EXPECT_NE(r.method, "PUT") << r.target; // no simple upload of it

    client->OnUploadProgress = {};
    const QString altro = local(QStringLiteral("Rifiutato.qk5"), grande);
    // The next fragment is answered with 500. Its error text reaches UploadError, the failure is
    // classed as a status failure, and the session is cancelled once.
    fake.failNextFragment = 500;
    EXPECT_EQ(client->Upload(folder, altro), nullptr);
    EXPECT_EQ(client->UploadError, QStringLiteral("Error uploading file: guasto"));
    EXPECT_EQ(client->LastFailure().Kind, TFailureKind::Status);
    EXPECT_TRUE(fake.idOf(tavrin, QStringLiteral("Rifiutato.qk5")).isEmpty());
    EXPECT_EQ(fake.cancelledSessions(), 1);
}

TEST_F(OneDriveTest, RefreshWithoutARefreshTokenSendsNothingAndVersionReads1413)
{
    // Without a refresh token, the refresh fails before sending anything.
    EXPECT_FALSE(client->RefreshAccess());
    EXPECT_EQ(fake.server.requestCount(), 0u);
    client->FToken_Refresh = fake.refreshToken;
    EXPECT_TRUE(client->RefreshAccess());
    EXPECT_EQ(client->FToken_Access, fake.accessToken);
    EXPECT_EQ(client->Version(), QStringLiteral("1.4.1.3"));
}

// Each refresh hands out a new refresh token that replaces the old one: it
// reaches the token file at once, sealed, so a later run refreshes with it
// even once the first has lapsed.
TEST_F(OneDriveTest, RefreshKeepsTheRotatedRefreshTokenSealedInTheTokenFile)
{
    const QString file = home.filePath(QStringLiteral("ODTOKENS.INI"));
    client->PersistTokens().Key = file;
    client->PersistTokens().Section = QStringLiteral("TOKENS");
    // The token file path and section are set before the refresh, so the rotated token is written
    // at once.
    client->FToken_Refresh = fake.refreshToken;
    ASSERT_TRUE(client->RefreshAccess());
    ASSERT_EQ(fake.rotatedRefreshTokens().size(), 1);
    const QString rotated = fake.rotatedRefreshTokens().first();
    EXPECT_EQ(client->FToken_Refresh, rotated);
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    // Neither the new refresh token, nor the old one, nor the access token appears as plain text
    // in the file.
    EXPECT_FALSE(text.contains(rotated.toUtf8()));
    EXPECT_FALSE(text.contains(fake.refreshToken.toUtf8()));
    EXPECT_FALSE(text.contains(fake.accessToken.toUtf8()));

    // Once the original refresh token has lapsed, a refresh only works with the rotated one loaded
    // from the file.
    fake.lapse(fake.refreshToken);
    TAdvOneDrive later;
    later.DoProcessMessages = false;
    later.App().SetKey(QStringLiteral("chiave-od"));
    later.SetPersistTokens(client->PersistTokens());
    // The new instance gets the same key and token file. LoadTokens restores both tokens from the
    // sealed file.
    later.LoadTokens();
    EXPECT_EQ(later.FToken_Refresh, rotated);
    EXPECT_EQ(later.FToken_Access, fake.accessToken);
    EXPECT_TRUE(later.RefreshAccess());
    // The second refresh rotates again and keeps the newest refresh token.
    EXPECT_EQ(later.FToken_Refresh, fake.rotatedRefreshTokens().last());
}

} // namespace
