#pragma once
// A drive of items and the storage operations, each with the neutral answer
// of a service that does not offer it; and the variant with a login window.

#include "CloudBase.h"
#include "CloudItems.h"

#include <memory>

class QTreeWidget;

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
    virtual void GetDriveInfo();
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

protected:
    // Services whose drive is of their own collection class replace it here.
    void SetDrive(std::unique_ptr<TCloudItems> drive) { m_drive = std::move(drive); }

private:
    std::unique_ptr<TCloudItems> m_drive;
};

class TCloudStorageWin : public TCloudStorage {
    Q_OBJECT

public:
    explicit TCloudStorageWin(QObject* owner = nullptr);
    ~TCloudStorageWin() override;

    TAuthFormSettings& AuthFormSettings() { return m_authFormSettings; }
    TNotifyEvent OnAuthFormClose;

    // Closes the login window when one is open.
    virtual void CloseAuthForm() {}

    // Fills the tree with the drive's items, depth first, each node carrying
    // its item (Qt::UserRole); selects the first node.
    void FillTreeView(QTreeWidget* treeView) const;

private:
    TAuthFormSettings m_authFormSettings;
};
