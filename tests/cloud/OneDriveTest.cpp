// The OneDrive client against the imitation of the v1.0 API: the login in the
// real authorization window ended by its navigation (consent, denial, a forged
// state, a look-alike callback, a window closed by the user), the filtered
// listing over pages, deletions, uploads and their refusals.

#include "CloudCustomSkyDrive.h"
#include "OneDriveFake.h"
#include "ServiceFixture.h"
#include "WindowLogin.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

class OneDriveTest : public ServiceFixture {
protected:
    static void SetUpTestSuite() { AllowWebEngineAsRoot(); }
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(fake.start(&error)) << error;
        writeSettings(fake.server.caFile(),
                      QStringLiteral("AllowLoopbackHttp=true\n[Addresses]\n"
                                     "https://api.onedrive.com=%1\n"
                                     "https://login.live.com/oauth20_token.srf=%1/oauth20_token.srf\n"
                                     "https://login.live.com/oauth20_authorize.srf=%2/oauth20_authorize.srf\n"
                                     "https://login.live.com/oauth20_desktop.srf=%2/oauth20_desktop.srf\n")
                          .arg(QString::fromStdString(fake.server.baseUrl()), fake.loginBase()));
        client = std::make_unique<TAdvOneDrive>();
        client->DoProcessMessages = false;
        client->App().SetKey(QStringLiteral("chiave-od"));
        client->App().SetSecret(QStringLiteral("segreto-od"));
    }
    void TearDown() override { client.reset(); }

    // Runs the login in the window; the user closes it at that path (empty: never).
    void login(const QString& userClosesAt)
    {
        client->OnReceivedAccessToken = [this](TCloudBase*) { ++received; };
        client->OnAccessDenied = [this](TCloudBase*) { ++denied; };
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
    ASSERT_EQ(journal.size(), 1u);
    const QUrlQuery form(QString::fromStdString(journal[0].body));
    EXPECT_FALSE(form.queryItemValue(QStringLiteral("code_verifier")).isEmpty());
    EXPECT_TRUE(client->TestTokens());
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
        EXPECT_EQ(fake.server.requestCount(), 0u) << c.userClosesAt;
    }
}

TEST_F(OneDriveTest, ListingKeepsTheExactRootFolderNoRootFilesAndFollowsPages)
{
    client->FToken_Access = fake.accessToken;
    const QString tavrin = fake.addFolder(QStringLiteral("root"), QStringLiteral("Tavrin"));
    fake.addFolder(QStringLiteral("root"), QStringLiteral("TAVRIN"));
    fake.addFile(QStringLiteral("root"), QStringLiteral("Tavrin"), "x");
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
    EXPECT_EQ(names, (QStringList{"doc1.qk5", "doc2.qk5", "doc3.qk5", "doc4.qk5", "doc5.qk5", "sotto", "sotto/a.qk5"}));
}

TEST_F(OneDriveTest, DeleteIsTrueOnlyFor204)
{
    client->FToken_Access = fake.accessToken;
    fake.addFolder(QStringLiteral("root"), QStringLiteral("Tavrin"));
    client->GetDriveInfo();
    ASSERT_EQ(client->SkyDrive()->Count(), 1);
    auto* item = client->SkyDrive()->Items(0);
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
    TCloudItem* up = client->Upload(folder, local(QStringLiteral("Doc.qk5"), "nuovo"));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(folder->Folder()->Count(), 1);
    EXPECT_EQ(up, folder->Folder()->Items(0));
    EXPECT_EQ(fake.content(fake.idOf(tavrin, QStringLiteral("Doc.qk5"))), "nuovo");
    EXPECT_TRUE(client->UploadError.isEmpty());

    // 5 MB: refused before sending, with the message.
    const std::size_t before = fake.server.requestCount();
    EXPECT_EQ(client->Upload(folder, local(QStringLiteral("Grande.qk5"), QByteArray(5 * 1024 * 1024, 'x'))), nullptr);
    EXPECT_TRUE(client->UploadError.startsWith(QStringLiteral("Error uploading file: ")));
    EXPECT_EQ(fake.server.requestCount(), before);

    // An error answer of the service.
    fake.server.enqueue("PUT", "/v1.0/drive/items/" + tavrin.toStdString() + "/children/Altro.qk5/content",
                        fakes::ScriptedAnswer::text(507, R"({"error":{"code":"quotaLimitReached","message":"full"}})"));
    EXPECT_EQ(client->Upload(folder, local(QStringLiteral("Altro.qk5"), "x")), nullptr);
    EXPECT_TRUE(client->UploadError.startsWith(QStringLiteral("Error uploading file: ")));
    EXPECT_TRUE(fake.idOf(tavrin, QStringLiteral("Altro.qk5")).isEmpty());
}

TEST_F(OneDriveTest, RefreshWithoutARefreshTokenSendsNothingAndVersionReads1413)
{
    EXPECT_FALSE(client->RefreshAccess());
    EXPECT_EQ(fake.server.requestCount(), 0u);
    client->FToken_Refresh = fake.refreshToken;
    EXPECT_TRUE(client->RefreshAccess());
    EXPECT_EQ(client->FToken_Access, fake.accessToken);
    EXPECT_EQ(client->Version(), QStringLiteral("1.4.1.3"));
}

} // namespace
