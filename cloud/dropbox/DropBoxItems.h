#pragma once
// Dropbox's items, their collection and the account's figures.

#include "CloudItems.h"

class TDropBoxItem : public TCloudItem {
public:
    using TCloudItem::TCloudItem;

    QString Link;
    QString Path; // the service's "path_display"
    QString Share;
    QString Access;
    QString Revision;
    QString ID;

    // The path without a leading "/": the enclosing folders' names from the
    // top of the listing down, then the name; at the top, its Path.
    QString FullPath() const;
    void Assign(const TCloudItem& other) override;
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
