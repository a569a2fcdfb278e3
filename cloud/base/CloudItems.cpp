#include "CloudItems.h"

#include <algorithm>

TCloudItem::TCloudItem(TCloudItems* collection)
    : m_collection(collection)
{
}

TCloudItem::~TCloudItem() = default;

void TCloudItem::SetFolder(std::unique_ptr<TCloudItems> folder)
{
    m_folder = std::move(folder);
}

TCloudStorage* TCloudItem::CloudStorage() const
{
    return m_collection ? m_collection->CloudStorage() : nullptr;
}

TCloudItem* TCloudItem::ParentFolder() const
{
    return m_collection ? m_collection->Folder() : nullptr;
}

void TCloudItem::Assign(const TCloudItem& other)
{
    FileName = other.FileName;
    Size = other.Size;
    ModifiedDate = other.ModifiedDate;
    CreationDate = other.CreationDate;
    ItemType = other.ItemType;
    Tag = other.Tag;
}

TCloudItems::TCloudItems(TCloudStorage* storage, TCloudItem* folder)
    : m_storage(storage)
    , m_folder(folder)
{
}

TCloudItems::~TCloudItems() = default;

std::unique_ptr<TCloudItem> TCloudItems::ItemClass()
{
    return std::make_unique<TCloudItem>(this);
}

TCloudItem* TCloudItems::Add()
{
    m_items.push_back(ItemClass());
    return m_items.back().get();
}

TCloudItem* TCloudItems::Insert(int index)
{
    const auto at = m_items.begin() + std::clamp<std::ptrdiff_t>(index, 0, std::ptrdiff_t(m_items.size()));
    return m_items.insert(at, ItemClass())->get();
}

void TCloudItems::Delete(int index)
{
    m_items.erase(m_items.begin() + index);
}

void TCloudItems::Clear()
{
    m_items.clear();
}
