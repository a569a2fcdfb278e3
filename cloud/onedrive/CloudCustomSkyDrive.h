#pragma once
// The storage operations against version 1.0 of the OneDrive REST API, and
// the login in the authorization window ended by watching its navigation.
// Host names are settings ([OneDrive] ApiHost, LoginHost); the
// access token travels only in the "Authorization" header.

#include "CloudStorage.h"
#include "OAuthChallenge.h"
#include "SkyDriveItems.h"

class QUrl;

class TAdvCustomSkyDrive : public TCloudStorageWin {
    Q_OBJECT

public:
    explicit TAdvCustomSkyDrive(QObject* owner = nullptr);
    ~TAdvCustomSkyDrive() override;

    TSkyDriveItems* SkyDrive() const { return static_cast<TSkyDriveItems*>(Drive()); }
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
    void GetDriveInfo() override;
    TCloudItem* CreateFolder(TCloudItem* parent, const QString& folderName) override;
    bool Delete(TCloudItem* item) override;
    bool Download(TCloudItem* item, const QString& targetFile) override;
    TCloudItem* Upload(TCloudItem* folder, const QString& fileName) override;

    void GetSkyDriveFolder(const QString& folderId, TCloudItems* items);
    // "Error uploading file: " and the reason, after an upload that failed.
    QString UploadError;

    // The simple upload's documented limit; larger documents are refused.
    static constexpr qint64 kSimpleUploadLimit = 4 * 1024 * 1024;
    static constexpr int kMaxPages = 10000;

protected:
    QString itemsBase() const { return ApiHost() + QStringLiteral("/v1.0/drive/items/"); }
    bool postForm(const QByteArray& form, QJsonObject* answer);

private:
    void listFolder(const QString& folderId, TCloudItems* items, int depth);
    QString m_folderId;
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
