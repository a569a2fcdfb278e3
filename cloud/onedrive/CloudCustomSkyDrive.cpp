#include "CloudCustomSkyDrive.h"

#include "CloudJson.h"
#include "CloudSettings.h"
#include "CloudText.h"
#include "FormBody.h"
#include "Impostazioni.h"
#include "RequestPolicy.h"
#include "RoutineLibreria.h"
#include "ServerName.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

TAdvCustomSkyDrive::TAdvCustomSkyDrive(QObject* owner)
    : TCloudStorageWin(owner)
{
    SetItemsClass<TSkyDriveItems>();
    App().Service = QStringLiteral("Microsoft OneDrive");
    App().DevURL = QStringLiteral("https://portal.azure.com/#blade/Microsoft_AAD_RegisteredApps");
    App().CallBackURL = LoginPage(QStringLiteral("/oauth20_desktop.srf"));
    Scopes = {QStringLiteral("wl.signin"), QStringLiteral("wl.basic"), QStringLiteral("wl.offline_access"),
              QStringLiteral("wl.skydrive"), QStringLiteral("wl.skydrive_update"), QStringLiteral("wl.offline_access")};
    SetServiceHosts({ApiHost()});
}

TAdvCustomSkyDrive::~TAdvCustomSkyDrive() = default;

QString TAdvCustomSkyDrive::ApiHost() const
{
    return CloudSettings::current().serviceHost(QStringLiteral("OneDrive"), QStringLiteral("ApiHost"),
                                                QStringLiteral("https://api.onedrive.com"));
}

QString TAdvCustomSkyDrive::LoginHost() const
{
    return CloudSettings::current()
        .value(QStringLiteral("OneDrive"), QStringLiteral("LoginHost"), QStringLiteral("https://login.live.com"))
        .toString();
}

QString TAdvCustomSkyDrive::LoginPage(const QString& path) const
{
    // Each page on its own: the test settings may send them to different servers.
    return CloudSettings::current().serviceAddress(LoginHost() + path);
}

QString TAdvCustomSkyDrive::CallBack()
{
    return App().CallBackURL.isEmpty() ? LoginPage(QStringLiteral("/oauth20_desktop.srf")) : App().CallBackURL;
}

bool TAdvCustomSkyDrive::postForm(const QByteArray& form, QJsonObject* answer)
{
    QByteArray response;
    const int status = PostForm(LoginPage(QStringLiteral("/oauth20_token.srf")), form, response);
    return IsHttpSuccess(status) && ParseJSONObject(response, answer);
}

bool TAdvCustomSkyDrive::TestTokens()
{
    if (FToken_Access.isEmpty())
        return false;
    QJsonObject answer;
    if (!ParseJSONObject(HttpsGet(itemsBase() + QStringLiteral("root"), BearerHeaders()), &answer)
        || !IsHttpSuccess(LastHttpStatus()))
        return false;
    return !GetJSONProp(answer, QStringLiteral("id")).isEmpty() && !GetJSONProp(answer, QStringLiteral("name")).isEmpty();
}

bool TAdvCustomSkyDrive::RefreshAccess()
{
    if (FToken_Refresh.isEmpty())
        return false;
    QJsonObject answer;
    if (!postForm(EncodedForm({{"client_id", App().Key()},
                          {"redirect_uri", CallBack()},
                          {"grant_type", QStringLiteral("refresh_token")},
                          {"refresh_token", FToken_Refresh}}),
                  &answer))
        return false;
    return TakeAccessToken(answer);
}

void TAdvCustomSkyDrive::Logout()
{
    TCloudStorageWin::Logout();
    HttpsGet(LoginPage(QStringLiteral("/oauth20_logout.srf")));
}

void TAdvCustomSkyDrive::GetDriveInfo()
{
    SkyDrive()->Clear();
    m_folderId = QStringLiteral("root");
    GetSkyDriveFolder(m_folderId, SkyDrive());
}

void TAdvCustomSkyDrive::GetSkyDriveFolder(const QString& folderId, TCloudItems* items)
{
    listFolder(folderId, items, 0);
}

void TAdvCustomSkyDrive::listFolder(const QString& folderId, TCloudItems* items, int depth)
{
    if (!items || depth > 64)
        return;
    const bool root = folderId == QStringLiteral("root");
    // A long folder comes in pages joined by "@odata.nextLink"; a link seen
    // before, or one to another host, ends the listing.
    QString url = itemsBase() + folderId + QStringLiteral("/children");
    QSet<QString> seen;
    for (int page = 0; page < kMaxPages && !url.isEmpty(); ++page) {
        seen.insert(url);
        QJsonObject answer;
        if (!ParseJSONObject(HttpsGet(url, BearerHeaders()), &answer) || !IsHttpSuccess(LastHttpStatus()))
            return;
        const QJsonArray values = answer.value(QStringLiteral("value")).toArray();
        for (const QJsonValue& value : values) {
            const QJsonObject o = value.toObject();
            if (!IsSkyDriveEntry(o))
                continue;
            const bool folder = o.contains(QStringLiteral("folder"));
            const QString name = GetJSONProp(o, QStringLiteral("name"));
            if (root && (!folder || name != cCartellaDocumenti))
                continue;
            if (!folder && !EstensioneAmmessa(name))
                continue;
            auto* item = static_cast<TSkyDriveItem*>(items->Add());
            ReadSkyDriveItem(o, item);
            if (folder)
                listFolder(item->ID, ChildrenOf(item), depth + 1);
        }
        const QString next = GetJSONProp(answer, QStringLiteral("@odata.nextLink"));
        url = next.isEmpty() || seen.contains(next) || OriginOf(next) != OriginOf(ApiHost()) ? QString() : next;
    }
}

TCloudItem* TAdvCustomSkyDrive::CreateFolder(TCloudItem* parent, const QString& folderName)
{
    auto* skyParent = dynamic_cast<TSkyDriveItem*>(parent);
    if (parent && (!skyParent || parent->ItemType != TCloudItemType::ciFolder))
        return nullptr;
    const QString url = itemsBase() + (skyParent ? skyParent->ID : QStringLiteral("root")) + QStringLiteral("/children");
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("name"), folderName},
                                                      {QStringLiteral("folder"), QJsonObject()}})
                                .toJson(QJsonDocument::Compact);
    QByteArray response;
    QJsonObject answer;
    const int status = PostJson(url, body, response);
    if (!IsHttpSuccess(status) || !ParseJSONObject(response, &answer) || GetJSONProp(answer, QStringLiteral("id")).isEmpty())
        return nullptr;
    auto* item = static_cast<TSkyDriveItem*>(ChildrenOf(parent)->Add());
    item->ID = GetJSONProp(answer, QStringLiteral("id"));
    item->FileName = GetJSONProp(answer, QStringLiteral("name")).isEmpty() ? folderName
                                                                          : GetJSONProp(answer, QStringLiteral("name"));
    item->ItemType = TCloudItemType::ciFolder;
    item->SetFolder(MakeFolderItems(item));
    return item;
}

bool TAdvCustomSkyDrive::Delete(TCloudItem* item)
{
    auto* skyItem = dynamic_cast<TSkyDriveItem*>(item);
    if (!skyItem)
        return false;
    const QString url = itemsBase() + skyItem->ID;
    QByteArray response;
    return HttpsDelete(ExtractServer(url), RemoveServer(url), BearerHeaders(), response) == 204;
}

bool TAdvCustomSkyDrive::Download(TCloudItem* item, const QString& targetFile)
{
    auto* skyItem = dynamic_cast<TSkyDriveItem*>(item);
    // Only a whole 2xx answer becomes the file.
    return skyItem
        && HttpsGet(itemsBase() + skyItem->ID + QStringLiteral("/content"), BearerHeaders(), targetFile, skyItem->Size);
}

TCloudItem* TAdvCustomSkyDrive::Upload(TCloudItem* folder, const QString& fileName)
{
    UploadError.clear();
    const QFileInfo local(fileName);
    const QString name = local.fileName();
    auto* skyFolder = dynamic_cast<TSkyDriveItem*>(folder);
    const bool inFolder = skyFolder && folder->ItemType == TCloudItemType::ciFolder;
    if (local.size() > kSimpleUploadLimit) {
        UploadError = QStringLiteral("Error uploading file: ")
            + QStringLiteral("the file is larger than the 4 MB that a simple upload allows");
        WriteLog(UploadError);
        return nullptr;
    }
    const QString url = itemsBase() + (inFolder ? skyFolder->ID : QStringLiteral("root")) + QStringLiteral("/children/")
        + URLEncode(name) + QStringLiteral("/content");
    TCoreCloudHeaders headers = BearerHeaders();
    AddHeader(headers, QStringLiteral("Content-Type"), QStringLiteral("text/plain"));
    const QByteArray response = HttpsPut(url, local.absolutePath(), name, headers, QByteArray(), THTTPCommand::hcPutData);
    QJsonObject answer;
    if (response.isEmpty() || !ParseJSONObject(response, &answer)) {
        UploadError = QStringLiteral("Error uploading file: ") + LastErrorText();
        WriteLog(UploadError);
        return nullptr;
    }
    if (answer.contains(QStringLiteral("error"))) {
        UploadError = QStringLiteral("Error uploading file: ")
            + GetJSONProp(answer.value(QStringLiteral("error")).toObject(), QStringLiteral("message"));
        WriteLog(UploadError);
        return nullptr;
    }
    const QString id = GetJSONProp(answer, QStringLiteral("id"));
    QJsonObject meta;
    if (!ParseJSONObject(HttpsGet(itemsBase() + id, BearerHeaders()), &meta))
        return nullptr;
    TCloudItems* into = ChildrenOf(inFolder ? folder : nullptr);
    TSkyDriveItem* item = nullptr;
    for (int i = 0; i < into->Count() && !item; ++i)
        if (into->Items(i)->FileName == name)
            item = static_cast<TSkyDriveItem*>(into->Items(i));
    if (!item)
        item = static_cast<TSkyDriveItem*>(into->Add());
    ReadSkyDriveItem(meta.contains(QStringLiteral("file")) ? meta : answer, item);
    item->FileName = name;
    item->ItemType = TCloudItemType::ciFile;
    item->ID = id;
    return item;
}

bool TAdvSkyDrive::DoAuth()
{
    if (!TAdvCustomSkyDrive::DoAuth())
        return false;
    m_challenge = OAuthChallenge::make();
    const QString url = BuildAuthURL();
    WriteLog(QStringLiteral("AUTH URL: ") + url);
    ShowAuthForm(url, [this](const QUrl& u, bool& cancel) { BrowserBeforeNavigate2(u, cancel); },
                 [this](const QUrl& u) { BrowserNavigateComplete2(u); });
    return true;
}

QString TAdvSkyDrive::BuildAuthURL()
{
    return LoginPage(QStringLiteral("/oauth20_authorize.srf")) + QStringLiteral("?client_id=") + URLEncode(App().Key())
        + QStringLiteral("&response_type=code&scope=") + URLEncode(Scopes.join(u','))
        + QStringLiteral("&redirect_uri=") + URLEncode(CallBack()) + QStringLiteral("&state=") + m_challenge.state
        + QStringLiteral("&code_challenge=") + m_challenge.challenge + QStringLiteral("&code_challenge_method=S256");
}

namespace {

// The callback page itself: scheme, host, port and path, never a look-alike.
bool isCallback(const QUrl& url, const QUrl& callback)
{
    return url.scheme() == callback.scheme() && url.host() == callback.host() && url.port() == callback.port()
        && url.path() == callback.path();
}

} // namespace

void TAdvSkyDrive::BrowserBeforeNavigate2(const QUrl&, bool&)
{
    // The token flow of old answered on the callback page with the tokens in
    // the address; the code flow below, with its state and PKCE, replaces it.
}

void TAdvSkyDrive::BrowserNavigateComplete2(const QUrl& url)
{
    if (!isCallback(url, QUrl(CallBack())))
        return;
    const QUrlQuery query(url);
    if (m_challenge.state.isEmpty() || query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != m_challenge.state)
        return; // a forged or stale answer
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty()) {
        if (query.hasQueryItem(QStringLiteral("error"))) {
            m_challenge = {};
            CloseAuthForm();
            DoAccessDenied();
        }
        return;
    }
    FToken_Auth = code;
    QJsonObject answer;
    if (postForm(EncodedForm({{"client_id", App().Key()},
                         {"client_secret", App().Secret()},
                         {"code", code},
                         {"redirect_uri", CallBack()},
                         {"grant_type", QStringLiteral("authorization_code")},
                         {"code_verifier", m_challenge.verifier}}),
                 &answer)) {
        if (TakeAccessToken(answer))
            FToken_Refresh = GetJSONProp(answer, QStringLiteral("refresh_token"));
    }
    m_challenge = {};
    CloseAuthForm();
    if (!FToken_Access.isEmpty())
        DoReceivedAccessToken();
    else
        DoAccessDenied();
}
