#include "DropBoxEntry.h"

#include "CloudJson.h"
#include "CloudText.h"
#include "DropBoxItems.h"

void ReadDropBoxEntry(const QJsonObject& entry, TDropBoxItem* item)
{
    item->ID = GetJSONProp(entry, QStringLiteral("id"));
    item->Size = entry.value(QStringLiteral("size")).toInteger(0);
    item->Revision = GetJSONProp(entry, QStringLiteral("rev"));
    item->Path = GetJSONProp(entry, QStringLiteral("path_display"));
    if (entry.contains(QStringLiteral("client_modified")))
        item->CreationDate = IsoToDateTime(GetJSONProp(entry, QStringLiteral("client_modified")));
    if (entry.contains(QStringLiteral("server_modified")))
        item->ModifiedDate = IsoToDateTime(GetJSONProp(entry, QStringLiteral("server_modified")));
    item->FileName = GetJSONProp(entry, QStringLiteral("name"));
    item->ItemType = GetJSONProp(entry, QStringLiteral(".tag")) == QStringLiteral("folder") ? TCloudItemType::ciFolder
                                                                                        : TCloudItemType::ciFile;
}
