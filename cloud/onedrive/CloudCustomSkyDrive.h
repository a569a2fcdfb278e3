#pragma once
// The storage operations against version 1.0 of the OneDrive REST API, and
// the login in the authorization window ended by watching its navigation.
// Host names are settings ([OneDrive] ApiHost, LoginHost); the
// access token travels only in the "Authorization" header.

#include "CloudStorage.h"
#include "OAuthChallenge.h"
#include "SkyDriveItems.h"

#include <functional>

class QUrl;

class TAdvCustomSkyDrive : public TCloudStorageWin {
    Q_OBJECT

public:
    explicit TAdvCustomSkyDrive(QObject* owner = nullptr);
    ~TAdvCustomSkyDrive() override;

    TSkyDriveItems* SkyDrive() const { return static_cast<TSkyDriveItems*>(Drive()); }
    TSkyDriveItems* FFolder() const { return m_folder.get(); }
    TSkyDriveItems* FSearchResults() const { return m_searchResults.get(); }
    QString FolderID() const { return m_folderId; }
    TSkyDriveInfo Info;

    QString ApiHost() const;
    QString LoginHost() const;
    // The login host's page at that path.
    QString LoginPage(const QString& path) const;
    QString CallBack();

    quint32 VersionNumber() override { return 0x01040103; }
    bool TestTokens() override;
    bool RefreshAccess() override;
    void Logout() override;
    bool GetDriveInfo() override;
    TCloudItem* CreateFolder(TCloudItem* parent, const QString& folderName) override;
    bool Delete(TCloudItem* item) override;
    bool Download(TCloudItem* item, const QString& targetFile) override;
    // Up to 4 MB in one request; a larger file through an upload session, in
    // fragments, with progress over the whole file.
    TCloudItem* Upload(TCloudItem* folder, const QString& fileName) override;

    // Appends the filtered sub-tree of the folder; false when a page of it did not come.
    bool GetSkyDriveFolder(const QString& folderId, TCloudItems* items);
    // "Error uploading file: " and the reason, after an upload that failed.
    QString UploadError;

    // The owner's name and id and the quota, into Info; false when they did not come.
    bool GetAccountInfo();
    // Unfiltered listings of a folder's children (the root's without a
    // folder): into FFolder, or into the folder's own collection (the drive
    // at the top, emptied first); none when nothing could be read. A folder
    // item without an id cannot be listed.
    TCloudItems* GetFolderList(TCloudItem* folder) override;
    TCloudItems* GetFolderListHierarchical(TCloudItem* folder, bool root) override;
    // Items whose name or content holds the query, below the folder (the
    // root without one), into FSearchResults; none when nothing could be read.
    TCloudItems* SearchList(const QString& query, bool exact, TCloudItem* folder) override;
    // A link that lets anyone view the item; empty when none came.
    QString GetShare(TSkyDriveItem* item);

    // The simple upload's documented limit; larger documents go through an upload session.
    static constexpr qint64 kSimpleUploadLimit = 4 * 1024 * 1024;
    // Each fragment of a session is a multiple of 320 KiB, as the service asks.
    static constexpr qint64 kFragment = 16 * 320 * 1024;
    static constexpr int kMaxPages = 10000;

protected:
    QString itemsBase() const { return ApiHost() + QStringLiteral("/v1.0/drive/items/"); }
    bool postForm(const QByteArray& form, QJsonObject* answer);

private:
    bool listFolder(const QString& folderId, TCloudItems* items, int depth);
    // Reads the pages of a listing from `url`, handing each file or folder
    // element over; false when a page did not come or the handler stopped.
    bool readPages(QString url, const std::function<bool(const QJsonObject&)>& element);
    TCloudItems* fetchFolder(const QString& folderId, TCloudItems* into);
    // The answer of the upload that stored the whole file; false when it failed.
    bool uploadSimple(const QString& folderId, const QString& name, const QString& fileName, QJsonObject* answer);
    bool uploadInSession(const QString& folderId, const QString& name, const QString& fileName, QJsonObject* answer);
    QString m_folderId;
    std::unique_ptr<TSkyDriveItems> m_folder;
    std::unique_ptr<TSkyDriveItems> m_searchResults;
};

class TAdvSkyDrive : public TAdvCustomSkyDrive {
    Q_OBJECT

public:
    using TAdvCustomSkyDrive::TAdvCustomSkyDrive;

    bool DoAuth() override;
    QString BuildAuthURL();
    void BrowserBeforeNavigate2(const QUrl& url, bool& cancel);
    void BrowserNavigateComplete2(const QUrl& url);

private:
    OAuthChallenge m_challenge;
};

class TAdvOneDrive : public TAdvSkyDrive {
    Q_OBJECT

public:
    using TAdvSkyDrive::TAdvSkyDrive;
};
