#pragma once
// Files and folders of a drive: items held in collections that form a tree.
// A folder item owns the collection of its children; a collection owns its items.

#include "CloudTypes.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class TCloudStorage;
class TCloudItems;

class TCloudItem {
public:
    explicit TCloudItem(TCloudItems* collection);
    virtual ~TCloudItem();
    TCloudItem(const TCloudItem&) = delete;
    TCloudItem& operator=(const TCloudItem&) = delete;

    QString LocalFileName;
    QString Resumeurl;
    qint64 StartRange = 0;
    qint64 EndRange = 0;
    QString FileName;
    TCloudItemType ItemType = TCloudItemType::ciFile;
    qint64 Size = 0;
    QDateTime ModifiedDate;
    QDateTime CreationDate;
    int Tag = 0;

    // The children of a folder, none until loaded.
    TCloudItems* Folder() const { return m_folder.get(); }
    void SetFolder(std::unique_ptr<TCloudItems> folder);
    TCloudItems* Collection() const { return m_collection; }
    TCloudStorage* CloudStorage() const;
    // The folder item whose children hold this item; none at the root.
    TCloudItem* ParentFolder() const;

    // Copies name, size, dates, kind and tag.
    virtual void Assign(const TCloudItem& other);

private:
    TCloudItems* m_collection;
    std::unique_ptr<TCloudItems> m_folder;
};

class TCloudItems {
public:
    TCloudItems(TCloudStorage* storage, TCloudItem* folder);
    virtual ~TCloudItems();
    TCloudItems(const TCloudItems&) = delete;
    TCloudItems& operator=(const TCloudItems&) = delete;

    TCloudStorage* CloudStorage() const { return m_storage; }
    TCloudItem* Folder() const { return m_folder; }
    int Tag = 0;

    int Count() const { return int(m_items.size()); }
    TCloudItem* Items(int index) const { return m_items.at(size_t(index)).get(); }
    TCloudItem* Add();
    TCloudItem* Insert(int index);
    void Delete(int index);
    void Clear();

protected:
    // A new, empty item of the collection's item class.
    virtual std::unique_ptr<TCloudItem> ItemClass();

private:
    TCloudStorage* m_storage;
    TCloudItem* m_folder;
    std::vector<std::unique_ptr<TCloudItem>> m_items;
};

// A collection whose items are all of one service's item class.
template <class TItem>
class TCloudItemsOf : public TCloudItems {
public:
    using TCloudItems::TCloudItems;
    TItem* Items(int index) const { return static_cast<TItem*>(TCloudItems::Items(index)); }
    TItem* Add() { return static_cast<TItem*>(TCloudItems::Add()); }

protected:
    std::unique_ptr<TCloudItem> ItemClass() override { return std::make_unique<TItem>(this); }
};
