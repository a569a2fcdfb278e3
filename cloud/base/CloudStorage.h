#pragma once
// A drive of items and the storage operations, each with the neutral answer
// of a service that does not offer it; and the variant with a login window.

#include "CloudBase.h"
#include "CloudItems.h"

#include <memory>

class QDialog;
class QTreeWidget;
class QUrl;
class TAuthBrowser;

class TCloudStorage : public TCloudBase {
    Q_OBJECT

public:
    explicit TCloudStorage(QObject* owner = nullptr);
    ~TCloudStorage() override;

    TCloudItems* Drive() const { return m_drive.get(); }
    QString APIBase;

    virtual std::unique_ptr<TCloudItems> MakeItems();
    virtual std::unique_ptr<TCloudItems> MakeFolderItems(TCloudItem* folder);
    virtual void Disconnect() {}
    // Rebuilds the drive's tree; false when the service did not give the
    // whole listing (what was read so far stays, and is not complete).
    virtual bool GetDriveInfo();
    virtual TCloudItems* GetFolderList(TCloudItem*) { return nullptr; }
    virtual TCloudItems* GetFolderListHierarchical(TCloudItem*, bool) { return nullptr; }
    virtual TCloudItem* CreateFolder(TCloudItem*, const QString&) { return nullptr; }
    virtual bool Delete(TCloudItem*) { return false; }
    virtual bool Delete(const QString&) { return true; }
    virtual bool Download(TCloudItem*, const QString&) { return false; }
    virtual bool Download(const QString&, const QString&) { return true; }
    virtual TCloudItem* Upload(TCloudItem*, const QString&) { return nullptr; }
    virtual TCloudItem* Upload(TCloudItem*, const QString&, const QString&) { return nullptr; }
    virtual TCloudItem* Upload(const QString&, const QString&) { return nullptr; }
    virtual TCloudItems* SearchList(const QString&, bool, TCloudItem*) { return nullptr; }

    // Where new items of the folder go: its children, made when it has none;
    // the drive when there is no folder.
    TCloudItems* ChildrenOf(TCloudItem* folder);

protected:
    // The id of a folder item of the service's item class, to list it
    // ("root" without a folder); false, with "Missing Folder ID", for an
    // item that names none.
    template <class TItem>
    bool FolderIdOf(TCloudItem* folder, QString* id)
    {
        if (!folder) {
            *id = QStringLiteral("root");
            return true;
        }
        const auto* own = dynamic_cast<const TItem*>(folder);
        *id = own ? own->ID : QString();
        return !id->isEmpty() || fail(QStringLiteral("Missing Folder ID"));
    }
    // Services whose drive is of their own collection class replace it here.
    void SetDrive(std::unique_ptr<TCloudItems> drive) { m_drive = std::move(drive); }
    // The drive and every folder's children become collections of that class.
    template <class TItems>
    void SetItemsClass()
    {
        m_itemsClass = [](TCloudStorage* storage, TCloudItem* folder) -> std::unique_ptr<TCloudItems> {
            return std::make_unique<TItems>(storage, folder);
        };
        SetDrive(MakeItems());
    }

private:
    using TItemsClass = std::unique_ptr<TCloudItems> (*)(TCloudStorage* storage, TCloudItem* folder);
    static std::unique_ptr<TCloudItems> plainItems(TCloudStorage* storage, TCloudItem* folder);

    TItemsClass m_itemsClass = &plainItems;
    std::unique_ptr<TCloudItems> m_drive;
};

class TCloudStorageWin : public TCloudStorage {
    Q_OBJECT

public:
    explicit TCloudStorageWin(QObject* owner = nullptr);
    ~TCloudStorageWin() override;

    TAuthFormSettings& AuthFormSettings() { return m_authFormSettings; }
    TNotifyEvent OnAuthFormClose;

    // The login window (finestra/CloudAuthForm.cpp): shows the authorize
    // address modally and returns, with none, once the window has closed.
    // The handlers follow the page's navigation; either may be empty.
    using TBeforeNavigate = std::function<void(const QUrl& url, bool& cancel)>;
    using TNavigateComplete = std::function<void(const QUrl& url)>;
    QDialog* ShowAuthForm(const QString& url, const TBeforeNavigate& beforeNavigate = {},
                          const TNavigateComplete& navigateComplete = {});
    // Closes the login window when one is open.
    virtual void CloseAuthForm();
    // Closes the login window and reports the refusal, later on the client's
    // own thread (from a listener's thread); dropped when the client is freed first.
    void DenyAccessLater();
    void AuthFormClosed();
    QDialog* OAuthForm() const { return m_oauthForm; }
    TAuthBrowser* Browser() const { return m_browser; }
    TAuthBrowser* UsedBrowser() const { return m_usedBrowser; }
    // A browser of the host's that a service navigates instead of opening the window.
    TAuthBrowser* AuthBrowser = nullptr;

    // Fills the tree with the drive's items, depth first, each node carrying
    // its item (Qt::UserRole); selects the first node.
    void FillTreeView(QTreeWidget* treeView) const;

private:
    TAuthFormSettings m_authFormSettings;
    QDialog* m_oauthForm = nullptr;
    TAuthBrowser* m_browser = nullptr;
    TAuthBrowser* m_usedBrowser = nullptr;
};
