// The Dropbox client against the imitation of the v2 API: the filtered
// listing over pages, folders, uploads that never replace, file information,
// renames and deletions on the current routes, downloads that only a whole answer makes, the header
// argument of awkward names and the token exchange.

#include "CloudCustomDropBox.h"
#include "DropBoxArg.h"
#include "DropBoxFake.h"
#include "ServiceFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

class DropBoxTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(fake.start(&error)) << error;
        writeSettings(fake.server.caFile(), QStringLiteral("[Addresses]\nhttps://api.dropboxapi.com=%1\n"
                                                           "https://content.dropboxapi.com=%1\n")
                                                .arg(QString::fromStdString(fake.server.baseUrl())));
        client = std::make_unique<TAdvCustomDropBox>();
        client->DoProcessMessages = false;
        client->FToken_Access = fake.accessToken;
    }
    void TearDown() override
    {
        client.reset();
        fake.server.stop();
    }
    static QStringList names(const TCloudItems* items, const QString& prefix = {})
    {
        QStringList result;
        for (int i = 0; items && i < items->Count(); ++i) {
            result << prefix + items->Items(i)->FileName;
            result << names(items->Items(i)->Folder(), prefix + items->Items(i)->FileName + u'/');
        }
        return result;
    }

    fakes::DropBoxFake fake;
    std::unique_ptr<TAdvCustomDropBox> client;
};

TEST_F(DropBoxTest, ListingKeepsTheDocumentsFolderOfAnyCaseAndAdmittedFilesAcrossPages)
{
    fake.addFolder(QStringLiteral("/TAVRIN"));
    fake.addFolder(QStringLiteral("/Altro"));
    fake.addFile(QStringLiteral("/Altro/fuori.qk5"), "x");
    fake.addFile(QStringLiteral("/radice.qk5"), "x");
    for (int i = 1; i <= 5; ++i)
        fake.addFile(QStringLiteral("/TAVRIN/doc%1.qk5").arg(i), "x");
    fake.addFile(QStringLiteral("/TAVRIN/note.txt"), "x");
    fake.addFolder(QStringLiteral("/TAVRIN/Sotto"));
    fake.addFile(QStringLiteral("/TAVRIN/Sotto/a.QK5"), "x");
    fake.addFile(QStringLiteral("/TAVRIN/Sotto/b.pdf"), "x");

    client->GetDriveInfo();
    QStringList listed = names(client->DDrive());
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"TAVRIN", "TAVRIN/Sotto", "TAVRIN/Sotto/a.QK5", "TAVRIN/doc1.qk5", "TAVRIN/doc2.qk5",
                                   "TAVRIN/doc3.qk5", "TAVRIN/doc4.qk5", "TAVRIN/doc5.qk5"}));
    const TCloudItems* top = client->DDrive()->Items(0)->Folder();
    for (int i = 0; i < top->Count(); ++i)
        if (top->Items(i)->FileName == QStringLiteral("Sotto")) {
            EXPECT_EQ(static_cast<TDropBoxItem*>(top->Items(i)->Folder()->Items(0))->FullPath(),
                      QStringLiteral("TAVRIN/Sotto/a.QK5"));
        }
    int continuations = 0;
    for (const auto& r : fake.server.journal())
        continuations += r.path == "/2/files/list_folder/continue";
    EXPECT_GE(continuations, 3);
}

TEST_F(DropBoxTest, ListingStopsOnARepeatedCursorAndRefusesAnErrorAnswer)
{
    int calls = 0;
    fake.server.route("POST", "/2/files/list_folder",
                      fakes::ScriptedAnswer::text(200, R"({"entries":[],"cursor":"c1","has_more":true})"));
    fake.server.route("POST", "/2/files/list_folder/continue",
                      fakes::ScriptedAnswer::text(200, R"({"entries":[],"cursor":"c1","has_more":true})"));
    TDropBoxItems items(client.get(), nullptr);
    EXPECT_TRUE(client->GetFolderInfo(QString(), &items));
    for (const auto& r : fake.server.journal())
        calls += r.path == "/2/files/list_folder/continue";
    EXPECT_EQ(calls, 1);

    fake.server.route("POST", "/2/files/list_folder", fakes::ScriptedAnswer::text(409, R"({"error_summary":"path/not_found/.."})"));
    EXPECT_FALSE(client->GetFolderInfo(QStringLiteral("/nessuna"), &items));
    fake.server.route("POST", "/2/files/list_folder", fakes::ScriptedAnswer::text(200, "<html>no</html>", "text/html"));
    EXPECT_FALSE(client->GetFolderInfo(QString(), &items));
    EXPECT_FALSE(client->GetFolderInfo(QString(), nullptr));
}

TEST_F(DropBoxTest, FoldersFilesAndRenames)
{
    fake.addFolder(QStringLiteral("/Tavrin"));
    fake.addFile(QStringLiteral("/Tavrin/Capitolato.qk5"), "vecchio");
    fake.addFile(QStringLiteral("/Tavrin/Preso.qk5"), "altro");

    // An existing folder: none, nothing changed.
    const QStringList before = fake.paths();
    EXPECT_EQ(client->CreateFolder(nullptr, QStringLiteral("Tavrin")), nullptr);
    EXPECT_EQ(fake.paths(), before);
    TCloudItem* made = client->CreateFolder(nullptr, QStringLiteral("Nuova"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(fake.exists(QStringLiteral("/Nuova")));
    EXPECT_EQ(made->ItemType, TCloudItemType::ciFolder);
    EXPECT_EQ(made->FileName, QStringLiteral("Nuova"));
    EXPECT_FALSE(static_cast<TDropBoxItem*>(made)->ID.isEmpty());

    // An upload over a name is stored by the service under a numbered name:
    // not the file asked for, so a failure, and the numbered copy goes again.
    const QStringList prima = fake.paths();
    EXPECT_EQ(client->Upload(QStringLiteral("/Tavrin"), local(QStringLiteral("Capitolato.qk5"), "nuovo")), nullptr);
    EXPECT_EQ(client->LastFailure().Kind, TFailureKind::Answer);
    EXPECT_EQ(client->LastFailure().Detail, QStringLiteral("/Tavrin/Capitolato (1).qk5"));
    EXPECT_EQ(fake.content(QStringLiteral("/Tavrin/Capitolato.qk5")), "vecchio");
    EXPECT_EQ(fake.paths(), prima);

    EXPECT_EQ(client->GetFileInfo(QStringLiteral("\\Tavrin\\Manca.qk5")), nullptr);
    TDropBoxItem* info = client->GetFileInfo(QStringLiteral("Tavrin\\Capitolato.qk5"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Size, 7);
    EXPECT_EQ(info->Path, QStringLiteral("/Tavrin/Capitolato.qk5"));

    EXPECT_FALSE(client->RenameFile(QStringLiteral("Tavrin/Capitolato.qk5"), QStringLiteral("Tavrin/Preso.qk5")));
    EXPECT_EQ(fake.content(QStringLiteral("/Tavrin/Preso.qk5")), "altro");
    EXPECT_TRUE(client->RenameFile(QStringLiteral("Tavrin\\Capitolato.qk5"), QStringLiteral("Tavrin\\Vecchio.qk5")));
    EXPECT_TRUE(fake.exists(QStringLiteral("/Tavrin/Vecchio.qk5")));

    EXPECT_TRUE(client->Delete(QStringLiteral("/Tavrin/Vecchio.qk5")));
    EXPECT_FALSE(fake.exists(QStringLiteral("/Tavrin/Vecchio.qk5")));
    EXPECT_FALSE(client->Delete(QStringLiteral("/Tavrin/Vecchio.qk5")));

    // Only the current routes: the imitation, as the service, no longer serves the retired ones.
    std::set<std::string> routes;
    for (const auto& r : fake.server.journal())
        routes.insert(r.path);
    for (const char* route : {"/2/files/create_folder_v2", "/2/files/move_v2", "/2/files/delete_v2"})
        EXPECT_EQ(routes.count(route), 1u) << route;
    for (const char* retired : {"/2/files/create_folder", "/2/files/move", "/2/files/delete"})
        EXPECT_EQ(routes.count(retired), 0u) << retired;
}

TEST_F(DropBoxTest, DownloadWritesOnlyAWholeAnswer)
{
    fake.addFile(QStringLiteral("/Tavrin/Doc.qk5"), "contenuto");
    const QString target = home.filePath(QStringLiteral("scaricato.qk5"));
    EXPECT_TRUE(client->Download(QStringLiteral("Tavrin/Doc.qk5"), target));
    EXPECT_EQ(testsupport::readAll(target), "contenuto");
    const QString missing = home.filePath(QStringLiteral("mancante.qk5"));
    EXPECT_FALSE(client->Download(QStringLiteral("Tavrin/Manca.qk5"), missing));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(DropBoxTest, AwkwardNamesTravelAsAsciiArgumentsAndArriveExact)
{
    const QString name = QStringLiteral("Perizia è \"bis\"\r\nX.qk5");
    EXPECT_EQ(DropBoxUploadArg(QStringLiteral("/a/") + name),
              QByteArray(R"({"path": "/a/Perizia \u00e8 \"bis\"\r\nX.qk5", "mode": "add", "autorename": true, "mute": false})"));
    fake.addFolder(QStringLiteral("/Tavrin"));
    // The local file system may not hold the line break: the name is given to the service by the folder upload.
    const QString plain = QStringLiteral("Perizia è \"bis\".qk5");
    ASSERT_NE(client->Upload(QStringLiteral("/Tavrin"), local(plain, "dati")), nullptr);
    EXPECT_EQ(fake.content(QStringLiteral("/Tavrin/") + plain), "dati");
    fake.addFile(QStringLiteral("/Tavrin/") + name, "riga");
    const QString target = home.filePath(QStringLiteral("giu.qk5"));
    EXPECT_TRUE(client->Download(QStringLiteral("/Tavrin/") + name, target));
    EXPECT_EQ(testsupport::readAll(target), "riga");
    for (const auto& r : fake.server.journal())
        for (const auto& [header, value] : r.headers)
            for (const unsigned char c : value)
                EXPECT_TRUE(c >= 0x20 && c < 0x7F) << header;
}

TEST_F(DropBoxTest, CodeIsExchangedInAnEncodedFormBodyAndTheTokenStaysOutOfAddresses)
{
    client->App().SetKey(QStringLiteral("chiave"));
    client->App().SetSecret(QStringLiteral("s&greto+1"));
    client->FToken_Access.clear();
    int received = 0;
    client->OnReceivedAccessToken = [&](TCloudBase*) { ++received; };
    EXPECT_TRUE(client->ExchangeCode(fake.validCode));
    EXPECT_EQ(client->FToken_Access, fake.accessToken);
    EXPECT_EQ(received, 1);
    EXPECT_TRUE(client->TestTokens());
    const auto journal = fake.server.journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal[0].target, "/oauth2/token");
    const QUrlQuery form(QString::fromStdString(journal[0].body));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded), QStringLiteral("s&greto+1"));
    for (const auto& r : journal)
        EXPECT_EQ(r.target.find(fake.accessToken.toStdString()), std::string::npos);

    client->FToken_Access = QStringLiteral("scaduto");
    EXPECT_FALSE(client->TestTokens());
    EXPECT_FALSE(client->ExchangeCode(QStringLiteral("falso")) && !client->FToken_Access.isEmpty());
}

TEST_F(DropBoxTest, AuthorizeAddressCarriesTheCallbackAndLanguage)
{
    client->App().SetKey(QStringLiteral("chiave"));
    client->Language = TDropBoxLanguage::dlItalian;
    EXPECT_EQ(client->BuildAuthURL(),
              QStringLiteral("https://www.dropbox.com/oauth2/authorize?client_id=chiave&response_type=code"
                             "&token_access_type=offline&redirect_uri=http%3A%2F%2F127.0.0.1%3A8888&locale=it"));
    EXPECT_EQ(client->VersionNumber(), 0x02000003u);
}

} // namespace
