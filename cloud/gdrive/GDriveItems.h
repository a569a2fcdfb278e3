#pragma once
// Google Drive's files and folders, the signed-in user and the account, as
// read from the v2 API's JSON resources.

#include "CloudItems.h"

#include <QJsonObject>
#include <QString>

class TGDriveItem : public TCloudItem {
public:
    using TCloudItem::TCloudItem;

    QString ID;
    QString Description;
    QString Link;
    QString LastUser;
    bool CommentsEnabled = false;
    QString Access;
    QString MimeType;
    QString Owners; // owner names joined by ","
    bool ParentRoot = false; // the first parent is the drive's root
    QString ParentID; // id of the first parent
    bool InTree = false; // placed while building a search tree
    QString DownloadURL;
    bool Shared = false;
    QString AlternateLink;
    QString WebContentLink;
    QString ETag;

    // Whether anyone with the link may read the item. Setting it asks the
    // service (through the item's client) and keeps the value only when the
    // service agreed.
    bool PublicShare() const { return m_publicShare; }
    bool SetPublicShare(bool share);

    // Copies the base fields and the Drive fields but access, InTree, PublicShare and ETag.
    void Assign(const TCloudItem& other) override;

    // Depth-first walk of a drive tree: first child, else next sibling, else
    // the next sibling of the nearest ancestor that has one; none at the end.
    TGDriveItem* GetNext() const;
    // The walk's ancestor step: the next sibling of the nearest ancestor
    // (the item's parent folder, or one above) that has one; none at the end.
    TGDriveItem* GetPrev() const;

private:
    TGDriveItem* nextSiblingFrom(const TCloudItem* item) const;
    bool m_publicShare = false;
};

using TGDriveItems = TCloudItemsOf<TGDriveItem>;

enum class TGoogleGender { ggMale, ggFemale };

class TGoogleProfile {
public:
    QString Email;
    QString LastName;
    QString ImageURL;
    QString Link;
    bool Verified = false;
    QString Locale;
    TGoogleGender Gender = TGoogleGender::ggMale;
    QString ID;
    QString FullName;
    QString FirstName;

    void FromJSON(const QJsonObject& o);
};

class TGDriveInfo {
public:
    QString UserName;
    double Quota = 0;
    double QuotaUsed = 0;
};

inline const QString kGDriveFolderMimeType = QStringLiteral("application/vnd.google-apps.folder");

// Fills the item from a file resource; absent members give empty texts.
void ReadItemJSON(const QJsonObject& o, TGDriveItem* item);
