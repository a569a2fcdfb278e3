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
    , m_folder(std::make_unique<TSkyDriveItems>(this, nullptr))
    , m_searchResults(std::make_unique<TSkyDriveItems>(this, nullptr))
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
    return ReadTokenAnswer(status, response, answer);
}

bool TAdvCustomSkyDrive::TestTokens()
{
    if (FToken_Access.isEmpty())
        return failNoToken(QStringLiteral("access"));
    QJsonObject answer;
    if (!GetObject(itemsBase() + QStringLiteral("root"), &answer))
        return false;
    return (!GetJSONProp(answer, QStringLiteral("id")).isEmpty() && !GetJSONProp(answer, QStringLiteral("name")).isEmpty())
        || fail(QStringLiteral("The drive's root has no id or name"));
}

bool TAdvCustomSkyDrive::RefreshAccess()
{
    if (FToken_Refresh.isEmpty())
        return failNoToken(QStringLiteral("refresh"));
    QJsonObject answer;
    if (!postForm(EncodedForm({{"client_id", App().Key()},
                               {"redirect_uri", CallBack()},
                               {"grant_type", QStringLiteral("refresh_token")},
                               {"refresh_token", FToken_Refresh}}),
                  &answer)
        || !TakeAccessToken(answer))
        return false;
    // Each refresh hands out a new refresh token that replaces the old one:
    // it is kept at once, sealed in the token file with the others, so the
    // next run refreshes with it and not with one that lapses.
    const QString rotated = GetJSONProp(answer, QStringLiteral("refresh_token"));
    if (!rotated.isEmpty() && rotated != FToken_Refresh) {
        FToken_Refresh = rotated;
        SaveTokens();
    }
    return true;
}

void TAdvCustomSkyDrive::Logout()
{
    TCloudStorageWin::Logout();
    HttpsGet(LoginPage(QStringLiteral("/oauth20_logout.srf")));
}

bool TAdvCustomSkyDrive::GetDriveInfo()
{
    SkyDrive()->Clear();
    m_folderId = QStringLiteral("root");
    return GetSkyDriveFolder(m_folderId, SkyDrive());
}

bool TAdvCustomSkyDrive::GetSkyDriveFolder(const QString& folderId, TCloudItems* items)
{
    return listFolder(folderId, items, 0);
}

bool TAdvCustomSkyDrive::readPages(QString url, const std::function<bool(const QJsonObject&)>& element)
{
    // A long listing comes in pages joined by "@odata.nextLink"; a link seen
    // before, or one to another host, ends it.
    QSet<QString> seen;
    for (int page = 0; page < kMaxPages && !url.isEmpty(); ++page) {
        seen.insert(url);
        QJsonObject answer;
        if (!GetObject(url, &answer))
            return false;
        for (const QJsonValue& value : answer.value(QStringLiteral("value")).toArray()) {
            const QJsonObject o = value.toObject();
            if (IsSkyDriveEntry(o) && !element(o))
                return false;
        }
        const QString next = GetJSONProp(answer, QStringLiteral("@odata.nextLink"));
        url = next.isEmpty() || seen.contains(next) || OriginOf(next) != OriginOf(ApiHost()) ? QString() : next;
    }
    return true;
}

bool TAdvCustomSkyDrive::listFolder(const QString& folderId, TCloudItems* items, int depth)
{
    if (!items || depth > 64)
        return false;
    const bool root = folderId == QStringLiteral("root");
    return readPages(itemsBase() + folderId + QStringLiteral("/children"), [&](const QJsonObject& o) {
        const bool folder = o.contains(QStringLiteral("folder"));
        const QString name = GetJSONProp(o, QStringLiteral("name"));
        if (root && (!folder || name != cCartellaDocumenti))
            return true;
        if (!folder && !EstensioneAmmessa(name))
            return true;
        auto* item = static_cast<TSkyDriveItem*>(items->Add());
        ReadSkyDriveItem(o, item);
        return !folder || listFolder(item->ID, ChildrenOf(item), depth + 1);
    });
}

TCloudItems* TAdvCustomSkyDrive::fetchFolder(const QString& folderId, TCloudItems* into)
{
    const int before = into->Count();
    const bool read = readPages(itemsBase() + folderId + QStringLiteral("/children"), [into](const QJsonObject& o) {
        ReadSkyDriveItem(o, static_cast<TSkyDriveItem*>(into->Add()));
        return true;
    });
    return read && into->Count() > before ? into : nullptr;
}

TCloudItems* TAdvCustomSkyDrive::GetFolderList(TCloudItem* folder)
{
    // The folder may be an item of the list about to be emptied: its id is read first.
    QString id;
    const bool known = FolderIdOf<TSkyDriveItem>(folder, &id);
    m_folder->Clear();
    return known ? fetchFolder(id, m_folder.get()) : nullptr;
}

TCloudItems* TAdvCustomSkyDrive::GetFolderListHierarchical(TCloudItem* folder, bool root)
{
    QString id;
    if (!FolderIdOf<TSkyDriveItem>(folder, &id))
        return nullptr;
    if (!folder)
        SkyDrive()->Clear();
    return fetchFolder(id, folder && !root ? ChildrenOf(folder) : SkyDrive());
}

TCloudItems* TAdvCustomSkyDrive::SearchList(const QString& query, bool, TCloudItem* folder)
{
    // The folder may be an item of the results about to be emptied: its id is read first.
    QString id;
    const bool known = FolderIdOf<TSkyDriveItem>(folder, &id);
    m_searchResults->Clear();
    if (!known)
        return nullptr;
    // The query is a literal of the address: its quotes doubled, then encoded.
    QString literal = query;
    literal.replace(u'\'', QStringLiteral("''"));
    const QString url = itemsBase() + id + QStringLiteral("/search(q='") + URLEncode(literal) + QStringLiteral("')");
    TSkyDriveItems* results = m_searchResults.get();
    const bool read = readPages(url, [results](const QJsonObject& o) {
        ReadSkyDriveItem(o, results->Add());
        return true;
    });
    return read && results->Count() > 0 ? results : nullptr;
}

bool TAdvCustomSkyDrive::GetAccountInfo()
{
    QJsonObject drive;
    if (!GetObject(ApiHost() + QStringLiteral("/v1.0/drive/"), &drive))
        return false;
    const QJsonObject user = drive.value(QStringLiteral("owner")).toObject().value(QStringLiteral("user")).toObject();
    const QJsonObject quota = drive.value(QStringLiteral("quota")).toObject();
    Info.UserName = GetJSONProp(user, QStringLiteral("displayName"));
    Info.UID = GetJSONProp(user, QStringLiteral("id"));
    Info.Quota = quota.value(QStringLiteral("total")).toDouble();
    Info.QuotaAvailable = quota.value(QStringLiteral("remaining")).toDouble();
    Info.QuotaUsed = quota.value(QStringLiteral("used")).toDouble();
    return true;
}

QString TAdvCustomSkyDrive::GetShare(TSkyDriveItem* item)
{
    QJsonObject answer;
    if (!item || item->ID.isEmpty()
        || !SendObject(itemsBase() + item->ID + QStringLiteral("/createLink"), {{QStringLiteral("type"), QStringLiteral("view")}},
                       &answer))
        return {};
    return GetJSONProp(answer.value(QStringLiteral("link")).toObject(), QStringLiteral("webUrl"));
}

TCloudItem* TAdvCustomSkyDrive::CreateFolder(TCloudItem* parent, const QString& folderName)
{
    auto* skyParent = dynamic_cast<TSkyDriveItem*>(parent);
    if (parent && (!skyParent || parent->ItemType != TCloudItemType::ciFolder))
        return nullptr;
    const QString url = itemsBase() + (skyParent ? skyParent->ID : QStringLiteral("root")) + QStringLiteral("/children");
    QJsonObject answer;
    if (!SendObject(url, {{QStringLiteral("name"), folderName}, {QStringLiteral("folder"), QJsonObject()}}, &answer))
        return nullptr;
    if (GetJSONProp(answer, QStringLiteral("id")).isEmpty()) {
        fail(QStringLiteral("The new folder has no id"));
        return nullptr;
    }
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

namespace {

// The "message" of the service's error object in an answer; empty when there is none.
QString errorMessage(const QByteArray& answer)
{
    QJsonObject o;
    if (!ParseJSONObject(answer, &o))
        return {};
    return GetJSONProp(o.value(QStringLiteral("error")).toObject(), QStringLiteral("message"));
}

} // namespace

bool TAdvCustomSkyDrive::uploadSimple(const QString& folderId, const QString& name, const QString& fileName,
                                      QJsonObject* answer)
{
    const QFileInfo local(fileName);
    const QString url = itemsBase() + folderId + QStringLiteral("/children/") + URLEncode(name) + QStringLiteral("/content");
    TCoreCloudHeaders headers = BearerHeaders();
    AddHeader(headers, QStringLiteral("Content-Type"), QStringLiteral("text/plain"));
    const QByteArray response = HttpsPut(url, local.absolutePath(), name, headers, QByteArray(), THTTPCommand::hcPutData);
    if (response.isEmpty())
        return LastErrorText().isEmpty() ? fail(QStringLiteral("Empty answer")) : false;
    if (!ParseJSONObject(TrimToJSONObject(response), answer))
        return fail(QStringLiteral("The answer is not a JSON object"));
    if (answer->contains(QStringLiteral("error")))
        return fail(errorMessage(response));
    return true;
}

bool TAdvCustomSkyDrive::uploadInSession(const QString& folderId, const QString& name, const QString& fileName,
                                         QJsonObject* answer)
{
    QJsonObject session;
    const QJsonObject item{{QStringLiteral("@microsoft.graph.conflictBehavior"), QStringLiteral("replace")}};
    if (!SendObject(itemsBase() + folderId + QStringLiteral(":/") + URLEncode(name) + QStringLiteral(":/createUploadSession"),
                    {{QStringLiteral("item"), item}}, &session))
        return false;
    const QString uploadUrl = GetJSONProp(session, QStringLiteral("uploadUrl"));
    if (uploadUrl.isEmpty())
        return fail(QStringLiteral("The upload session has no address"));
    // Nothing half sent stays with the service: a session that failed is cancelled.
    const auto cancel = [this, &uploadUrl] {
        const TFailureState failure = KeepFailure();
        QByteArray ignored;
        HttpsDelete(ExtractServer(uploadUrl), RemoveServer(uploadUrl), TCoreCloudHeaders(), ignored);
        RestoreFailure(failure);
        return false;
    };
    const qint64 total = QFileInfo(fileName).size();
    qint64 offset = 0;
    while (offset < total) {
        const qint64 length = qMin(kFragment, total - offset);
        // The session's address is its own authority: no Authorization header goes there.
        const TCoreCloudHeaders range = {
            {QStringLiteral("Content-Range"), QStringLiteral("bytes %1-%2/%3").arg(offset).arg(offset + length - 1).arg(total)}};
        const QByteArray response = HttpsPutRange(uploadUrl, fileName, offset, length, total, range);
        if (!IsHttpSuccess(LastHttpStatus()) || !LastErrorText().isEmpty())
            return cancel();
        if (!ParseJSONObject(response, answer)) {
            fail(QStringLiteral("The upload session's answer is not a JSON object"));
            return cancel();
        }
        if (LastHttpStatus() != 202)
            return true; // 200 or 201: the whole file is stored, the answer is its item
        // Accepted: the service names where the next fragment starts.
        bool read = false;
        const QString next = answer->value(QStringLiteral("nextExpectedRanges")).toArray().first().toString();
        const qint64 expected = next.section(u'-', 0, 0).toLongLong(&read);
        if (!read || expected <= offset || expected > total) {
            fail(QStringLiteral("The upload session expects %1").arg(next));
            return cancel();
        }
        offset = expected;
    }
    fail(QStringLiteral("The upload session did not end"));
    return cancel();
}

TCloudItem* TAdvCustomSkyDrive::Upload(TCloudItem* folder, const QString& fileName)
{
    UploadError.clear();
    const QFileInfo local(fileName);
    const QString name = local.fileName();
    auto* skyFolder = dynamic_cast<TSkyDriveItem*>(folder);
    const bool inFolder = skyFolder && folder->ItemType == TCloudItemType::ciFolder;
    const QString folderId = inFolder ? skyFolder->ID : QStringLiteral("root");
    QJsonObject answer;
    const bool stored = local.size() > kSimpleUploadLimit ? uploadInSession(folderId, name, fileName, &answer)
                                                          : uploadSimple(folderId, name, fileName, &answer);
    if (!stored) {
        const QString message = errorMessage(LastErrorBody());
        UploadError = QStringLiteral("Error uploading file: ") + (message.isEmpty() ? LastErrorText() : message);
        WriteLog(UploadError);
        return nullptr;
    }
    const QString id = GetJSONProp(answer, QStringLiteral("id"));
    QJsonObject meta;
    if (!GetObject(itemsBase() + id, &meta))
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
