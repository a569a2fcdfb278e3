#pragma once
// The storage operations against version 2 of the Dropbox HTTP API. Host
// names are settings ([Dropbox] ApiHost, ContentHost, WebHost); the test
// settings may send them to a loopback imitation.

#include "CloudStorage.h"
#include "DropBoxItems.h"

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
    void Logout() override;
    void GetDriveInfo() override;
    TCloudItem* CreateFolder(TCloudItem* parent, const QString& folderName) override;
    bool Delete(TCloudItem* item) override;
    bool Delete(const QString& fileName) override;
    bool Download(TCloudItem* item, const QString& targetFile) override;
    bool Download(const QString& fileName, const QString& targetFile) override;
    TCloudItem* Upload(TCloudItem* folder, const QString& fileName) override;
    TCloudItem* Upload(const QString& folderPath, const QString& fileName) override;

    // The filtered listing of a folder (and its sub-folders) appended to items.
    bool GetFolderInfo(const QString& folderName, TCloudItems* items);
    TDropBoxItem* GetFileInfo(const QString& fileName);
    bool RenameFile(const QString& oldFileName, const QString& newFileName);
    void GetAccountInfo();
    TDropBoxItem* UploadFile(const QString& folderPath, const QString& fileName, TCloudItems* into);

    QString BuildAuthURL();
    // Trades the code the listener received for an access token; true, with
    // the received-token event, only when the service handed one out.
    bool ExchangeCode(const QString& code, const QString& codeVerifier = {});

    // Pages of one listing followed at most (a service repeating itself ends there).
    static constexpr int kMaxPages = 10000;

private:
    bool fetchFolderFiltered(const QString& folderPath, TCloudItems* items, int depth);
    // POST of a JSON body to the API host's "/2/" + call; the answer when it is a JSON object.
    bool rpc(const QString& call, const QByteArray& body, QJsonObject* answer);
    QString setting(const QString& key, const QString& fallback) const;

    std::unique_ptr<TDropBoxItems> m_fileInfoHolder;
    TDropBoxItem* m_fileInfo = nullptr;
    int m_fileLimit = 10000;
};
