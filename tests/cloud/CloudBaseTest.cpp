// The client base: defaults, connection steps, items and the tree view.

#include "ProvaCloud.h"

#include "CloudCustomDropBox.h"
#include "CloudCustomGDrive.h"
#include "CloudCustomSkyDrive.h"
#include "CloudFixture.h"

#include <QTreeWidget>

namespace {

TEST(CloudBaseTest, ANewClientHasTheDefaults)
{
    TProvaCloud client;
    client.App().SetKey(QStringLiteral("  chiave  "));
    client.App().SetSecret(QStringLiteral(" segreto\t"));
    client.App().CallBackURL = QStringLiteral(" http://localhost ");

    EXPECT_EQ(client.LogFileName(), QStringLiteral("TProvaCloud.LOG"));
    EXPECT_TRUE(client.UseSSL);
    EXPECT_EQ(client.App().CallBackPort, 80);
    EXPECT_EQ(client.AuthFormSettings().Width, 900);
    EXPECT_EQ(client.AuthFormSettings().Height, 600);
    EXPECT_EQ(client.AuthFormSettings().Caption, QStringLiteral("Authorize"));
    EXPECT_EQ(client.Version(), QStringLiteral("1.1.3.5"));
    EXPECT_EQ(client.App().Key(), QStringLiteral("chiave"));
    EXPECT_EQ(client.App().Secret(), QStringLiteral("segreto"));
    EXPECT_EQ(client.App().CallBackURL, QStringLiteral(" http://localhost "));
    EXPECT_TRUE(client.Delete(QStringLiteral("/a")));
    EXPECT_TRUE(client.Download(QStringLiteral("/a"), QStringLiteral("b")));
    EXPECT_FALSE(client.Delete(static_cast<TCloudItem*>(nullptr)));
    client.CloseAuthForm(); // no window: nothing happens

    client.Scopes = {QStringLiteral("https://www.googleapis.com/auth/drive"), QStringLiteral("email")};
    EXPECT_EQ(client.ScopeParamText(QStringLiteral(" "), true),
              QStringLiteral("https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fdrive email"));
    EXPECT_EQ(client.ScopeParamText(QStringLiteral("+"), false),
              QStringLiteral("https://www.googleapis.com/auth/drive+email"));
}

class ConnectTest : public CloudFixture {
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        prova.App().SetKey(QStringLiteral("id"));
    }
    TProvaCloud prova;
};

TEST_F(ConnectTest, TestsRefreshesOrStartsTheLogin)
{
    const struct {
        const char* name;
        bool goodTokens;
        bool goodAfterRefresh;
        bool result;
        int connected;
        int refreshes;
        int auths;
    } cases[] = {
        {"good tokens", true, false, true, 1, 0, 0},
        {"a refresh that helps", false, true, true, 1, 1, 0},
        {"bad tokens", false, false, false, 0, 1, 1},
    };
    for (const auto& c : cases) {
        TProvaCloud client;
        client.App().SetKey(QStringLiteral("id"));
        int connected = 0;
        client.OnConnected = [&connected](TCloudBase*) { ++connected; };
        client.testResult = c.goodTokens;
        client.testAfterRefresh = c.goodAfterRefresh;

        EXPECT_EQ(client.Connect(), c.result) << c.name;
        EXPECT_EQ(connected, c.connected) << c.name;
        EXPECT_EQ(client.refreshes, c.refreshes) << c.name;
        EXPECT_EQ(client.auths, c.auths) << c.name;
    }
}

TEST_F(ConnectTest, NoKeyNoConnection)
{
    prova.App().SetKey(QStringLiteral("   "));
    prova.testResult = true;
    EXPECT_FALSE(prova.Connect());
    EXPECT_EQ(prova.LastErrorText(), QStringLiteral("Missing application key"));
    EXPECT_EQ(prova.tests, 0);
    EXPECT_FALSE(prova.DoAuth());
}

// Items that count their own destruction.
int g_alive = 0;

class CountedItem : public TCloudItem {
public:
    explicit CountedItem(TCloudItems* c)
        : TCloudItem(c)
    {
        ++g_alive;
    }
    ~CountedItem() override { --g_alive; }
};

class CountedItems : public TCloudItems {
public:
    using TCloudItems::TCloudItems;

protected:
    std::unique_ptr<TCloudItem> ItemClass() override { return std::make_unique<CountedItem>(this); }
};

TCloudItem* addFolder(TCloudItems* items, const QString& name)
{
    TCloudItem* folder = items->Add();
    folder->FileName = name;
    folder->ItemType = TCloudItemType::ciFolder;
    folder->SetFolder(std::make_unique<CountedItems>(items->CloudStorage(), folder));
    return folder;
}

TEST(CloudItemsTest, AFolderOwnsItsSubtree)
{
    TProvaCloud storage;
    CountedItems root(&storage, nullptr);
    TCloudItem* a = addFolder(&root, QStringLiteral("a"));
    TCloudItem* b = addFolder(a->Folder(), QStringLiteral("b"));
    b->Folder()->Add()->FileName = QStringLiteral("doc.qk5");
    root.Insert(0)->FileName = QStringLiteral("primo");
    ASSERT_EQ(g_alive, 4);
    EXPECT_EQ(root.Items(0)->FileName, QStringLiteral("primo"));
    EXPECT_EQ(b->Folder()->Items(0)->ParentFolder(), b);
    EXPECT_EQ(b->Folder()->Items(0)->CloudStorage(), &storage);
    EXPECT_EQ(a->ParentFolder(), nullptr);

    root.Delete(1);
    EXPECT_EQ(g_alive, 1);

    TCloudItem copy(nullptr);
    root.Items(0)->Size = 5;
    root.Items(0)->LocalFileName = QStringLiteral("locale");
    copy.Assign(*root.Items(0));
    EXPECT_EQ(copy.FileName, QStringLiteral("primo"));
    EXPECT_EQ(copy.Size, 5);
    EXPECT_TRUE(copy.LocalFileName.isEmpty());
}

TEST(CloudItemsTest, FillTreeViewWalksTheDriveDepthFirst)
{
    TProvaCloud storage;
    QTreeWidget tree;
    storage.FillTreeView(&tree);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(tree.currentItem(), nullptr);

    TCloudItem* folder = storage.Drive()->Add();
    folder->FileName = QStringLiteral("Documenti Orvilo Tarvesi");
    folder->ItemType = TCloudItemType::ciFolder;
    folder->SetFolder(storage.MakeFolderItems(folder));
    folder->Folder()->Add()->FileName = QStringLiteral("lavori.qk5");
    storage.Drive()->Add()->FileName = QStringLiteral("note.txt");
    storage.FillTreeView(&tree);

    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), QStringLiteral("lavori.qk5"));
    EXPECT_EQ(tree.topLevelItem(1)->data(0, Qt::UserRole).value<quintptr>(),
              reinterpret_cast<quintptr>(storage.Drive()->Items(1)));

    storage.GetDriveInfo();
    EXPECT_EQ(storage.Drive()->Count(), 0);
}

// New items of a folder go into its children, made once; without a folder, into the drive.
TEST(CloudItemsTest, ChildrenOfMakesAFolderCollectionOnce)
{
    TProvaCloud storage;
    EXPECT_EQ(storage.ChildrenOf(nullptr), storage.Drive());
    TCloudItem* folder = storage.Drive()->Add();
    TCloudItems* children = storage.ChildrenOf(folder);
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(children->Folder(), folder);
    EXPECT_EQ(children->CloudStorage(), &storage);
    children->Add();
    EXPECT_EQ(storage.ChildrenOf(folder), children);
    EXPECT_EQ(folder->Folder()->Count(), 1);
}

// Every collection of a service's client, the drive's and a folder's, makes that service's items.
template <class TClient, class TItem>
void expectItemsOfTheService()
{
    TClient client;
    TCloudItem* top = client.Drive()->Add();
    EXPECT_NE(dynamic_cast<TItem*>(top), nullptr);
    EXPECT_NE(dynamic_cast<TItem*>(client.ChildrenOf(top)->Add()), nullptr);
    EXPECT_NE(dynamic_cast<TItem*>(client.MakeItems()->Add()), nullptr);
    EXPECT_NE(dynamic_cast<TItem*>(client.MakeFolderItems(top)->Insert(0)), nullptr);
}

TEST(CloudItemsTest, EachServiceMakesItsOwnItems)
{
    expectItemsOfTheService<TAdvCustomDropBox, TDropBoxItem>();
    expectItemsOfTheService<TAdvCustomSkyDrive, TSkyDriveItem>();
    expectItemsOfTheService<TAdvCustomGDrive, TGDriveItem>();
}

} // namespace
