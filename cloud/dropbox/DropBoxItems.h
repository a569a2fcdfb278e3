#pragma once
// Dropbox's items, their collection and the account's figures.

#include "CloudItems.h"

class TDropBoxItem : public TCloudItem {
public:
    using TCloudItem::TCloudItem;

    QString Path; // the service's "path_display"
    QString Access;
    QString Revision;
    QString ID;

    // The path without a leading "/": the enclosing folders' names from the
    // top of the listing down, then the name; at the top, its Path.
    QString FullPath() const;
    // The path every call naming this item gives the service: "/" and
    // FullPath(), its names whole ("\" in a name is no separator); empty
    // for an item without any path.
    QString ServicePath() const;
    // A temporary download address and the shared link, asked of the item's
    // client on first reading and kept; empty when none came.
    QString Link();
    QString Share();
    // Copies the base fields, the revision and the links already read
    // (a copy asks the service nothing).
    void Assign(const TCloudItem& other) override;

private:
    QString m_link;
    QString m_share;
};

using TDropBoxItems = TCloudItemsOf<TDropBoxItem>;

class TDropBoxInfo {
public:
    double Quota = 0;
    QString UID;
    QString Country;
    double QuotaNormal = 0;
    double QuotaShared = 0;
    QString UserName;
};
