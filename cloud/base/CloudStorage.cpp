#include "CloudStorage.h"

#include <QTreeWidget>

TCloudStorage::TCloudStorage(QObject* owner)
    : TCloudBase(owner)
    , m_drive(std::make_unique<TCloudItems>(this, nullptr))
{
}

TCloudStorage::~TCloudStorage() = default;

std::unique_ptr<TCloudItems> TCloudStorage::plainItems(TCloudStorage* storage, TCloudItem* folder)
{
    return std::make_unique<TCloudItems>(storage, folder);
}

std::unique_ptr<TCloudItems> TCloudStorage::MakeItems()
{
    return m_itemsClass(this, nullptr);
}

std::unique_ptr<TCloudItems> TCloudStorage::MakeFolderItems(TCloudItem* folder)
{
    return m_itemsClass(this, folder);
}

TCloudItems* TCloudStorage::ChildrenOf(TCloudItem* folder)
{
    if (!folder)
        return Drive();
    if (!folder->Folder())
        folder->SetFolder(MakeFolderItems(folder));
    return folder->Folder();
}

bool TCloudStorage::GetDriveInfo()
{
    m_drive->Clear();
    return true;
}

TCloudStorageWin::TCloudStorageWin(QObject* owner)
    : TCloudStorage(owner)
{
}

TCloudStorageWin::~TCloudStorageWin() = default;

void TCloudStorageWin::DenyAccessLater()
{
    QMetaObject::invokeMethod(this, [this] {
        CloseAuthForm();
        DoAccessDenied();
    }, Qt::QueuedConnection);
}

namespace {

void addItems(const TCloudItems* items, QTreeWidget* tree, QTreeWidgetItem* parent, int depth)
{
    if (!items || depth > 256)
        return;
    for (int i = 0; i < items->Count(); ++i) {
        TCloudItem* item = items->Items(i);
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        node->setText(0, item->FileName);
        node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
        if (item->ItemType == TCloudItemType::ciFolder)
            addItems(item->Folder(), tree, node, depth + 1);
    }
}

} // namespace

void TCloudStorageWin::FillTreeView(QTreeWidget* treeView) const
{
    if (!treeView)
        return;
    treeView->clear();
    addItems(Drive(), treeView, nullptr, 0);
    if (treeView->topLevelItemCount() > 0)
        treeView->setCurrentItem(treeView->topLevelItem(0));
}
