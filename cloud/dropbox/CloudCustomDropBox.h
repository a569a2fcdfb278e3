#pragma once
// The storage operations against version 2 of the Dropbox HTTP API. Host
// names are settings ([Dropbox] ApiHost, ContentHost, WebHost); the test
// settings may send them to a loopback imitation. Access tokens are short
// lived: a request answered "expired_access_token" is sent again once after
// the refresh token has brought a new one.

#include "CloudStorage.h"
#include "DropBoxItems.h"

#include <functional>

enum class TDropBoxMode { dmRoot, dmSandbox };
enum class TDropBoxLanguage {
    dlDefault, dlEnglish, dlGerman, dlFrench, dlIndonesian, dlChinese, dlItalian,
    dlJapanese, dlPolish, dlRussian, dlPortuguese, dlSpanish, dlKorean
};

class TAdvCustomDropBox : public TCloudStorageWin {
    Q_OBJECT

public:
    explicit TAdvCustomDropBox(QObject* owner = nullptr);
    ~TAdvCustomDropBox() override;

    TDropBoxItems* DDrive() const { return static_cast<TDropBoxItems*>(Drive()); }
    TDropBoxItems* FFolder() const { return m_folder.get(); }
    TDropBoxItems* FSearchResults() const { return m_searchResults.get(); }
    TDropBoxInfo Info;
    TDropBoxMode Mode = TDropBoxMode::dmRoot;
    TDropBoxLanguage Language = TDropBoxLanguage::dlDefault;
    int FileLimit() const { return m_fileLimit; }
    void SetFileLimit(int limit);

    QString ApiHost() const;
    QString ContentHost() const;
    QString WebHost() const;

    quint32 VersionNumber() override { return 0x02000003; }
    bool TestTokens() override;
    bool RefreshAccess() override;
    void Logout() override;
    bool RevokeTokens() override;
    bool GetDriveInfo() override;
    TCloudItem* CreateFolder(TCloudItem* parent, const QString& folderName) override;
    bool Delete(TCloudItem* item) override;
    // The service path as it is ("/A/B/name").
    bool Delete(const QString& fileName) override;
    bool Download(TCloudItem* item, const QString& targetFile) override;
    bool Download(const QString& fileName, const QString& targetFile) override;
    TCloudItem* Upload(TCloudItem* folder, const QString& fileName) override;
    TCloudItem* Upload(const QString& folderPath, const QString& fileName) override;

    // The filtered listing of a folder (and its sub-folders) appended to
    // items; false when a page of it did not come.
    bool GetFolderInfo(const QString& folderName, TCloudItems* items);
    // The one item that every lookup fills, or none: then LastFailure() says
    // whether the path is absent (NotFound) or the service could not tell.
    // A path in the library's notation, "\" or "/" separated...
    TDropBoxItem* GetFileInfo(const QString& fileName);
    // ... or a name, kept whole, in a folder given by its service path
    // (TDropBoxItem::ServicePath()), also kept whole.
    TDropBoxItem* GetFileInfo(const QString& folder, const QString& name);
    // The same lookup, for a folder of that path.
    TDropBoxItem* GetFolderInfo(const QString& folderName);
    // Paths in the library's notation; or two names, kept whole, in a folder
    // given by its service path.
    bool RenameFile(const QString& oldFileName, const QString& newFileName);
    bool RenameFile(const QString& folder, const QString& oldName, const QString& newName);
    void GetAccountInfo();
    // Uploads into the folder of that service path (an item's ServicePath(),
    // names whole) under the file's own name. The new item, or none: also
    // when the service stored it under another path.
    TDropBoxItem* UploadFile(const QString& folderPath, const QString& fileName, TCloudItems* into);

    // Unfiltered listings: the folder's entries into FFolder, or into the
    // folder's own collection (the drive at the top); none when the listing
    // did not come. A folder without a path cannot be listed.
    TCloudItems* GetFolderList(TCloudItem* folder) override;
    TCloudItems* GetFolderListHierarchical(TCloudItem* folder, bool root) override;
    // Files and folders whose names hold the query, below the folder path in
    // the library's notation (the whole drive when empty), into
    // FSearchResults; none when the answer could not be read. SearchList
    // searches below a folder item's own service path.
    TCloudItems* Search(const QString& folderPath, const QString& query);
    TCloudItems* SearchList(const QString& query, bool exact, TCloudItem* folder) override;
    // A temporary download address of the item (named by its service path); empty when none came.
    QString GetLink(TDropBoxItem* item);
    // The item's shared link: the existing one, else a new one; empty when none came.
    QString GetShare(TDropBoxItem* item);
    // "Sat, 21 Aug 2010 22:31:20 +0000" as written; invalid when it is not such a date.
    static QDateTime DropBoxDate(const QString& text);

    QString BuildAuthURL();
    // Trades the code the listener received for an access token (and the
    // refresh token of offline access); true, with the received-token event,
    // only when the service handed one out.
    bool ExchangeCode(const QString& code, const QString& codeVerifier = {});

    // Pages of one listing followed at most (a service repeating itself ends there).
    static constexpr int kMaxPages = 10000;

private:
    // Reads a folder's listing page by page, handing each entry over; false
    // when a page did not come or the handler stopped.
    bool readFolder(const QString& folderPath, const std::function<bool(const QJsonObject&)>& entry);
    bool fetchFolderFiltered(const QString& folderPath, TCloudItems* items, int depth);
    bool fetchFolder(const QString& folderPath, TCloudItems* items);
    TDropBoxItem* lookup(const QString& servicePath);
    TCloudItems* search(const QString& folderServicePath, const QString& query);
    bool move(const QString& from, const QString& to);
    // POST of a JSON body to the API host's "/2/" + call; the answer when it is a JSON object.
    bool rpc(const QString& call, const QByteArray& body, QJsonObject* answer);
    bool rpcOnce(const QString& call, const QByteArray& body, QJsonObject* answer);
    // Runs the request; when its token had expired, once more after a refresh.
    bool withFreshToken(const std::function<bool()>& request);
    // An error answer of the service as the failure: an absent path is NotFound.
    bool failWithAnswer(const QString& what);
    QString setting(const QString& key, const QString& fallback) const;

    std::unique_ptr<TDropBoxItems> m_fileInfoHolder;
    std::unique_ptr<TDropBoxItems> m_folder;
    std::unique_ptr<TDropBoxItems> m_searchResults;
    TDropBoxItem* m_fileInfo = nullptr;
    int m_fileLimit = 10000;
};
