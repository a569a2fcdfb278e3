#include "SkyDriveItems.h"

#include "CloudCustomSkyDrive.h"

#include "CloudJson.h"
#include "CloudText.h"

void TSkyDriveItem::Assign(const TCloudItem& other)
{
    TCloudItem::Assign(other);
    if (const auto* item = dynamic_cast<const TSkyDriveItem*>(&other)) {
        ID = item->ID;
        Access = item->Access;
        Description = item->Description;
        Link = item->Link;
        User = item->User;
        CommentsEnabled = item->CommentsEnabled;
        Shared = item->Shared;
        AccessValue = item->AccessValue;
        m_share = item->m_share;
    }
}

QString TSkyDriveItem::Share()
{
    if (m_share.isEmpty())
        if (auto* client = dynamic_cast<TAdvCustomSkyDrive*>(CloudStorage()))
            m_share = client->GetShare(this);
    return m_share;
}

bool IsSkyDriveEntry(const QJsonObject& o)
{
    return o.contains(QStringLiteral("file")) || o.contains(QStringLiteral("folder"));
}

bool ReadSkyDriveItem(const QJsonObject& o, TSkyDriveItem* item)
{
    if (!IsSkyDriveEntry(o))
        return false;
    item->FileName = GetJSONProp(o, QStringLiteral("name"));
    item->ID = GetJSONProp(o, QStringLiteral("id"));
    item->Description = GetJSONProp(o, QStringLiteral("description"));
    item->Size = qint64(o.value(QStringLiteral("size")).toDouble());
    item->Link = GetJSONProp(o, QStringLiteral("webUrl"));
    const QJsonObject user = o.value(QStringLiteral("createdBy")).toObject().value(QStringLiteral("user")).toObject();
    item->User = {GetJSONProp(user, QStringLiteral("displayName")), GetJSONProp(user, QStringLiteral("id"))};
    item->Shared = o.contains(QStringLiteral("shared"));
    const QString created = GetJSONProp(o, QStringLiteral("createdDateTime"));
    const QString modified = GetJSONProp(o, QStringLiteral("lastModifiedDateTime"));
    if (!created.isEmpty())
        item->CreationDate = IsoToDateTime(created);
    if (!modified.isEmpty())
        item->ModifiedDate = IsoToDateTime(modified);
    item->ItemType = o.contains(QStringLiteral("folder")) ? TCloudItemType::ciFolder : TCloudItemType::ciFile;
    return true;
}
