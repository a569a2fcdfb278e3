#pragma once
// The Google Drive client on the v2 REST API: tokens, the filtered listing of
// the product folder, searches, folders, trash, download, upload and update.
// The access token travels only in the Authorization header, and only to the
// service's own hosts. Failures come back as false, none or an empty id, with
// the reason in LastErrorText().

#include "CloudStorage.h"
#include "GDriveItems.h"

#include <functional>
#include <memory>

class TAdvCustomGDrive : public TCloudStorageWin {
    Q_OBJECT

public:
    explicit TAdvCustomGDrive(QObject* owner = nullptr);
    ~TAdvCustomGDrive() override;

    TGoogleProfile Profile;
    TGDriveInfo Info;
    TGDriveItems* GDrive() const { return static_cast<TGDriveItems*>(Drive()); }
    TGDriveItems* FFolder() const { return m_folder.get(); }
    TGDriveItems* FSearchResults() const { return m_searchResults.get(); }

    // "https://www.googleapis.com" and "https://accounts.google.com", or what
    // the library's settings (and the test settings) give in their place.
    QString ApiHost() const;
    QString AccountsHost() const;
    // "https://oauth2.googleapis.com": where tokens are revoked.
    QString TokenHost() const;
    QString FilesBase() const { return ApiHost() + QStringLiteral("/drive/v2/files/"); }

    quint32 VersionNumber() override { return 0x01020300; }
    bool TestTokens() override;
    bool RefreshAccess() override;
    void Logout() override;
    bool RevokeTokens() override;
    // The seconds the access token has left; 0 when the service does not say.
    int AccessTokenLifeTime();

    bool GetDriveInfo() override;
    // Appends the filtered sub-tree of the folder to `items`; false when a
    // page of it did not come.
    bool GetGDriveFolder(const QString& folderId, TCloudItems* items);
    TCloudItems* GetFolderList(TCloudItem* folder) override;
    TCloudItems* GetFolderListHierarchical(TCloudItem* folder, bool root) override;
    bool SearchFile(const QString& fileName, bool exactMatch);
    bool SearchFolder(const QString& fileName, bool exactMatch) { return SearchFile(fileName, exactMatch); }
    TCloudItems* SearchList(const QString& query, bool exact, TCloudItem* folder) override;
    // The id of the untrashed document of that title whose folders match the
    // path ("\A\B", names compared ignoring case); empty when none.
    QString GetFileID(const QString& cFileName, const QString& cParentFolderPath);
    // The same, in the folder of that id: no name is read, so a folder name
    // holding "\" is never taken for a path. Empty when none (NotFound) or
    // when the service could not tell.
    QString GetFileIDInFolder(const QString& cFileName, const QString& folderId);
    // A new item owned by the caller; none for a trashed or missing file.
    std::unique_ptr<TGDriveItem> GetFileInfo(const QString& fileId);
    void GetUserInfo();
    void GetAccountInfo();

    TCloudItem* CreateFolder(TCloudItem* parent, const QString& folderName) override;
    bool Delete(TCloudItem* item) override;
    bool Download(TCloudItem* item, const QString& targetFile) override;
    TCloudItem* Upload(TCloudItem* folder, const QString& fileName) override;
    TCloudItem* Upload(TCloudItem* folder, const QString& fileName, const QString& description) override;
    // An upload that the service converts to its own document format, titled
    // and described with the file's name without its extension.
    TCloudItem* SimpleUpload(TCloudItem* folder, const QString& fileName);
    // Anyone with the link may read the item; or no longer.
    bool SharePublic(TGDriveItem* item);
    bool UnsharePublic(TGDriveItem* item);
    // Replaces the item's content, keeping its id.
    TGDriveItem* Update(TGDriveItem* item, const QString& fileName);
    bool Rename(TGDriveItem* item, const QString& name);

    // How many "nextLink" pages one listing follows at most.
    static constexpr int kMaxPages = 1000;

protected:
    // Reads a listing page by page, handing each entry of "items" over.
    bool FetchPages(const QString& firstUrl, const std::function<void(const QJsonObject&)>& entry);
    TGDriveItem* UploadContent(TCloudItem* folder, TGDriveItem* existing, const QString& fileName,
                               const QString& fileId);
    // The metadata request of an upload, then its content; none (the empty
    // document deleted again) when the content did not arrive.
    TGDriveItem* uploadWith(TCloudItem* folder, const QString& fileName, const QJsonObject& metadata,
                            const QString& query);
    TCloudItems* FetchFolder(const QString& folderId, TCloudItems* target);
    void BuildSearchTree(const TGDriveItems& results, bool allAtTop);

private:
    bool listFolder(const QString& folderId, TCloudItems* items, QSet<QString>& visited);
    static QJsonObject parentsMember(TCloudItem* folder);

    std::unique_ptr<TGDriveItems> m_folder;
    std::unique_ptr<TGDriveItems> m_searchResults;
};

// The title as a literal of a Drive query: "\" doubled, then "'" escaped.
QString GDriveQueryLiteral(const QString& text);
