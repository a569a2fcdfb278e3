#include "GDriveItems.h"

#include "CloudCustomGDrive.h"
#include "CloudJson.h"
#include "CloudText.h"

#include <QJsonArray>

void TGDriveItem::Assign(const TCloudItem& other)
{
    TCloudItem::Assign(other);
    const auto* o = dynamic_cast<const TGDriveItem*>(&other);
    if (!o)
        return;
    ID = o->ID;
    Description = o->Description;
    Link = o->Link;
    LastUser = o->LastUser;
    CommentsEnabled = o->CommentsEnabled;
    MimeType = o->MimeType;
    Owners = o->Owners;
    ParentRoot = o->ParentRoot;
    ParentID = o->ParentID;
    DownloadURL = o->DownloadURL;
    Shared = o->Shared;
    AlternateLink = o->AlternateLink;
    WebContentLink = o->WebContentLink;
}

namespace {

int indexIn(const TCloudItems* items, const TCloudItem* item)
{
    for (int i = 0; i < items->Count(); ++i)
        if (items->Items(i) == item)
            return i;
    return -1;
}

} // namespace

TGDriveItem* TGDriveItem::nextSiblingFrom(const TCloudItem* item) const
{
    for (const TCloudItem* current = item; current && current->Collection();) {
        const TCloudItems* siblings = current->Collection();
        const int index = indexIn(siblings, current);
        if (index >= 0 && index + 1 < siblings->Count())
            return static_cast<TGDriveItem*>(siblings->Items(index + 1));
        current = siblings->Folder();
    }
    return nullptr;
}

TGDriveItem* TGDriveItem::GetNext() const
{
    if (Folder() && Folder()->Count() > 0)
        return static_cast<TGDriveItem*>(Folder()->Items(0));
    return nextSiblingFrom(this);
}

TGDriveItem* TGDriveItem::GetPrev() const
{
    return nextSiblingFrom(ParentFolder());
}

bool TGDriveItem::SetPublicShare(bool share)
{
    auto* client = dynamic_cast<TAdvCustomGDrive*>(CloudStorage());
    if (!client || !(share ? client->SharePublic(this) : client->UnsharePublic(this)))
        return false;
    m_publicShare = share;
    return true;
}

void TGoogleProfile::FromJSON(const QJsonObject& o)
{
    Email = GetJSONProp(o, QStringLiteral("email"));
    LastName = GetJSONProp(o, QStringLiteral("family_name"));
    ImageURL = GetJSONProp(o, QStringLiteral("picture"));
    Link = GetJSONProp(o, QStringLiteral("link"));
    Verified = GetJSONValue(o, QStringLiteral("verified_email")).toBool();
    Locale = GetJSONProp(o, QStringLiteral("locale"));
    Gender = GetJSONProp(o, QStringLiteral("gender")) == u"female" ? TGoogleGender::ggFemale : TGoogleGender::ggMale;
    ID = GetJSONProp(o, QStringLiteral("id"));
    FullName = GetJSONProp(o, QStringLiteral("name"));
    FirstName = GetJSONProp(o, QStringLiteral("given_name"));
}

void ReadItemJSON(const QJsonObject& o, TGDriveItem* item)
{
    item->FileName = GetJSONProp(o, QStringLiteral("title"));
    item->Description = GetJSONProp(o, QStringLiteral("description"));
    item->ID = GetJSONProp(o, QStringLiteral("id"));
    item->MimeType = GetJSONProp(o, QStringLiteral("mimeType"));
    item->DownloadURL = GetJSONProp(o, QStringLiteral("downloadUrl"));
    item->ETag = GetJSONProp(o, QStringLiteral("etag"));
    item->AlternateLink = GetJSONProp(o, QStringLiteral("alternateLink"));
    item->WebContentLink = GetJSONProp(o, QStringLiteral("webContentLink"));
    item->CreationDate = IsoToDateTime(GetJSONProp(o, QStringLiteral("createdDate")));
    item->ModifiedDate = IsoToDateTime(GetJSONProp(o, QStringLiteral("modifiedDate")));
    item->Shared = GetJSONValue(o, QStringLiteral("shared")).toBool(false);
    item->ItemType = item->MimeType == kGDriveFolderMimeType ? TCloudItemType::ciFolder : TCloudItemType::ciFile;
    item->Size = qint64(StrToInt64T(GetJSONProp(o, QStringLiteral("fileSize"))));
    const QJsonArray parents = o.value(QStringLiteral("parents")).toArray();
    item->ParentID.clear();
    item->ParentRoot = false;
    if (!parents.isEmpty()) {
        const QJsonObject first = parents.first().toObject();
        item->ParentID = GetJSONProp(first, QStringLiteral("id"));
        item->ParentRoot = first.value(QStringLiteral("isRoot")).toBool(false);
    }
    QStringList owners;
    for (const QJsonValue& name : o.value(QStringLiteral("ownerNames")).toArray())
        owners.append(name.toString());
    item->Owners = owners.join(u',');
}
