// The Google Drive client against the Drive imitation: listings, searches,
// file ids by path, folders, trash, transfers and tokens.

#include "GDriveFixture.h"

#include <QFile>

namespace {

class GDriveClientTest : public GDriveFixture {};

TEST_F(GDriveClientTest, VersionAndQueryLiterals)
{
    EXPECT_EQ(drive->Version(), QStringLiteral("1.2.3.0"));
    EXPECT_EQ(GDriveQueryLiteral(QStringLiteral("l'a\\b")), QStringLiteral("l\\'a\\\\b"));
}

TEST_F(GDriveClientTest, TestTokensNeedsATokenTheServiceIssuedAndRefreshBringsOne)
{
    EXPECT_TRUE(drive->TestTokens());
    drive->FToken_Access = QStringLiteral("forged");
    EXPECT_FALSE(drive->TestTokens());
    EXPECT_FALSE(drive->RefreshAccess()); // no refresh token
    drive->App().SetKey(QStringLiteral("client"));
    drive->FToken_Refresh = QString::fromStdString(fake.lastRefreshToken());
    ASSERT_TRUE(drive->RefreshAccess());
    EXPECT_TRUE(drive->TestTokens());
    // Never the token in the query: only the Authorization header carries it.
    for (const auto& request : fake.server().journal())
        EXPECT_EQ(request.target.find("access_token"), std::string::npos) << request.target;
}

TEST_F(GDriveClientTest, ListingKeepsTheProductFolderAndAdmittedDocumentsOverEveryPage)
{
    addProductFolders();
    fake.addFolder("documenti orvilo tarvesi"); // wrong case at the root
    fake.addFile("fuori.qk5", fake.kRootId, "x"); // a document at the root
    for (int i = 0; i < 20; ++i)
        fake.addFile("doc" + std::to_string(i) + ".qk5", productId, "d");
    fake.addFile("cestinato.qk5", productId, "t", true);
    fake.addFile("foto.jpg", productId, "j");
    fake.addFile("l'a\\b.qk5", lavoriId, "q");
    fake.addFolder("Vuota", productId);

    drive->GetDriveInfo();
    ASSERT_EQ(drive->GDrive()->Count(), 1);
    TGDriveItem* product = drive->GDrive()->Items(0);
    EXPECT_EQ(product->FileName, QStringLiteral("Documenti Orvilo Tarvesi"));
    ASSERT_NE(product->Folder(), nullptr);
    // Lavori, 20 documents, Vuota: 22 of the 24 entries, over three pages.
    EXPECT_EQ(product->Folder()->Count(), 22);
    const auto* lavori = static_cast<TGDriveItem*>(product->Folder()->Items(0));
    EXPECT_EQ(lavori->ItemType, TCloudItemType::ciFolder);
    ASSERT_EQ(lavori->Folder()->Count(), 1);
    EXPECT_EQ(lavori->Folder()->Items(0)->FileName, QStringLiteral("l'a\\b.qk5"));
    EXPECT_EQ(lavori->Folder()->Items(0)->ParentFolder(), lavori);
    EXPECT_EQ(product->Folder()->Items(1)->Size, 1);
    EXPECT_TRUE(product->Folder()->Items(1)->ModifiedDate.isValid());
    for (int i = 0; i < product->Folder()->Count(); ++i) {
        EXPECT_NE(product->Folder()->Items(i)->FileName, QStringLiteral("cestinato.qk5"));
        EXPECT_NE(product->Folder()->Items(i)->FileName, QStringLiteral("foto.jpg"));
    }
}

TEST_F(GDriveClientTest, APageWithoutItemsEndsTheListingWithTheServiceMessage)
{
    fake.server().enqueue("GET", "/drive/v2/files/", fakes::ScriptedAnswer::text(200, "{\"kind\":\"drive#fileList\"}"));
    drive->GetDriveInfo();
    EXPECT_EQ(drive->GDrive()->Count(), 0);
    EXPECT_EQ(drive->LastErrorText(), QStringLiteral("No drive info returned. Verify that the Drive API is turned on "
                                                     "in the Google services panel"));
}

TEST_F(GDriveClientTest, ARepeatedNextLinkStopsThePaging)
{
    const std::string loop = "{\"items\":[],\"nextLink\":\"" + fake.baseUrl() + "/drive/v2/files?q=%27x%27+in+parents\"}";
    fake.server().route("GET", "/drive/v2/files", fakes::ScriptedAnswer::text(200, loop));
    fake.server().enqueue("GET", "/drive/v2/files/", fakes::ScriptedAnswer::text(200, loop));
    drive->GetDriveInfo();
    EXPECT_LE(fake.server().requestCount(), 3u);
}

TEST_F(GDriveClientTest, GetFileIdFindsTheDocumentInItsOwnFolderOnly)
{
    addProductFolders();
    const std::string other = fake.addFolder("Altro");
    const std::string elsewhere = fake.addFile("l'a\\b.qk5", other, "altro");
    fake.addFile("l'a\\b.qk5", lavoriId, "cestinato", true);
    const std::string wanted = fake.addFile("l'a\\b.qk5", lavoriId, "giusto");
    const QString name = QStringLiteral("l'a\\b.qk5");

    EXPECT_EQ(drive->GetFileID(name, QStringLiteral("\\Documenti Orvilo Tarvesi\\Lavori")),
              QString::fromStdString(wanted));
    EXPECT_EQ(drive->GetFileID(name, QStringLiteral("\\documenti orvilo tarvesi\\LAVORI")),
              QString::fromStdString(wanted));
    EXPECT_EQ(drive->GetFileID(name, QString()), QString::fromStdString(elsewhere));
    EXPECT_TRUE(drive->GetFileID(name, QStringLiteral("\\Documenti Orvilo Tarvesi")).isEmpty());
    EXPECT_TRUE(drive->GetFileID(QStringLiteral("manca.qk5"), QString()).isEmpty());
}

TEST_F(GDriveClientTest, SearchFolderTellsWhetherAnUntrashedItemOfThatTitleExists)
{
    fake.addFolder("Documenti Orvilo Tarvesi", fake.kRootId);
    fake.addFolder("Cestinata", fake.kRootId);
    fake.server().clearJournal();
    EXPECT_TRUE(drive->SearchFolder(QStringLiteral("Documenti Orvilo Tarvesi"), true));
    EXPECT_EQ(drive->GDrive()->Count(), 1);
    EXPECT_FALSE(drive->SearchFolder(QStringLiteral("Nessuna"), true));
    EXPECT_TRUE(drive->SearchFolder(QStringLiteral("orvilo"), false));
}

TEST_F(GDriveClientTest, FoldersUploadsUpdatesDownloadsAndTrash)
{
    addProductFolders();
    drive->GetDriveInfo();
    TCloudItem* product = drive->GDrive()->Items(0);
    TCloudItem* nuova = drive->CreateFolder(product, QStringLiteral("Nuova"));
    ASSERT_NE(nuova, nullptr);
    EXPECT_EQ(fake.file(static_cast<TGDriveItem*>(nuova)->ID.toStdString()).parents.at(0), productId);

    const QString local = path(QStringLiteral("Prova.QK5"));
    QByteArray bytes(70000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31);
    ASSERT_TRUE(testsupport::writeAll(local, bytes));
    auto* uploaded = static_cast<TGDriveItem*>(drive->Upload(nuova, local));
    ASSERT_NE(uploaded, nullptr);
    const std::string id = uploaded->ID.toStdString();
    EXPECT_EQ(fake.file(id).content, bytes.toStdString());
    EXPECT_EQ(fake.file(id).title, "Prova.QK5");

    bytes.append("more");
    ASSERT_TRUE(testsupport::writeAll(local, bytes));
    std::unique_ptr<TGDriveItem> info = drive->GetFileInfo(uploaded->ID);
    ASSERT_TRUE(info);
    EXPECT_EQ(drive->Update(info.get(), local), info.get());
    EXPECT_EQ(info->ID.toStdString(), id);
    EXPECT_EQ(fake.file(id).content, bytes.toStdString());
    EXPECT_EQ(fake.files().size(), 4u); // product, Lavori, Nuova, Prova.QK5

    const QString target = path(QStringLiteral("scaricato.QK5"));
    ASSERT_TRUE(drive->Download(info.get(), target));
    EXPECT_EQ(testsupport::readAll(target), bytes);

    ASSERT_TRUE(drive->Delete(info.get()));
    EXPECT_TRUE(fake.file(id).trashed);
    EXPECT_FALSE(drive->GetFileInfo(uploaded->ID));
}

TEST_F(GDriveClientTest, AFailedDownloadLeavesNoFileAndAForeignAddressGetsNoToken)
{
    addProductFolders();
    const std::string id = fake.addFile("a.qk5", productId, "contenuto");
    std::unique_ptr<TGDriveItem> item = drive->GetFileInfo(QString::fromStdString(id));
    ASSERT_TRUE(item);
    const QString target = path(QStringLiteral("a.qk5"));
    fake.failNext("GET", "/drive/v2/files/" + id, 500);
    EXPECT_FALSE(drive->Download(item.get(), target));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));

    fakes::RecordingHttpsServer foreign;
    ASSERT_TRUE(foreign.start());
    foreign.route("GET", "/file", fakes::ScriptedAnswer::text(200, "stolen?"));
    item->DownloadURL = QString::fromStdString(foreign.baseUrl()) + QStringLiteral("/file");
    drive->Download(item.get(), target);
    ASSERT_EQ(foreign.journal().size(), 1u);
    EXPECT_FALSE(foreign.journal()[0].hasHeader("Authorization"));
}

TEST_F(GDriveClientTest, AnUploadAnswered500GivesNone)
{
    addProductFolders();
    drive->GetDriveInfo();
    const QString local = path(QStringLiteral("x.QK5"));
    ASSERT_TRUE(testsupport::writeAll(local, "x"));
    fake.failNext("PUT", "/upload/", 500);
    EXPECT_EQ(drive->Upload(drive->GDrive()->Items(0), local), nullptr);
    // The entry made for the content that never arrived goes to the trash.
    EXPECT_TRUE(fake.findId("x.QK5").empty());
    EXPECT_FALSE(fake.findId("x.QK5", true).empty());
}

} // namespace
