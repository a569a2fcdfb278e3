#pragma once
// OneDrive's items, their collection and the account's figures.

#include "CloudItems.h"

#include <QJsonObject>

enum class TSkyDriveItemAccess { iaPublic, iaPrivate };

struct TSkyDriveUser {
    QString Name;
    QString ID;
};

class TSkyDriveItem : public TCloudItem {
public:
    using TCloudItem::TCloudItem;

    QString ID;
    TSkyDriveItemAccess Access = TSkyDriveItemAccess::iaPrivate;
    QString Description;
    QString Link;
    TSkyDriveUser User;
    bool CommentsEnabled = false;
    QString AccessValue;
    bool Shared = false;

    // A view link of the item, asked of its client on first reading and
    // kept; empty when none came.
    QString Share();
    // Copies the base fields, the OneDrive fields and a view link already
    // read (a copy asks the service nothing).
    void Assign(const TCloudItem& other) override;

private:
    QString m_share;
};

using TSkyDriveItems = TCloudItemsOf<TSkyDriveItem>;

class TSkyDriveInfo {
public:
    double Quota = 0;
    double QuotaAvailable = 0;
    double QuotaUsed = 0;
    QString UID;
    QString UserName;
};

// An API item object: false (nothing read) when it is neither file nor folder.
bool ReadSkyDriveItem(const QJsonObject& o, TSkyDriveItem* item);
bool IsSkyDriveEntry(const QJsonObject& o);
