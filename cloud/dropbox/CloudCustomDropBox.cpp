#include "CloudCustomDropBox.h"

#include "CloudJson.h"
#include "CloudSettings.h"
#include "CloudText.h"
#include "DropBoxArg.h"
#include "DropBoxEntry.h"
#include "FormBody.h"
#include "Impostazioni.h"
#include "RoutineLibreria.h"
#include "ServerName.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>

namespace {

QByteArray jsonBody(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString lastSegment(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

TAdvCustomDropBox::TAdvCustomDropBox(QObject* owner)
    : TCloudStorageWin(owner)
    , m_fileInfoHolder(std::make_unique<TDropBoxItems>(this, nullptr))
{
    SetItemsClass<TDropBoxItems>();
    m_fileInfo = m_fileInfoHolder->Add();
    App().Service = QStringLiteral("Dropbox");
    App().DevURL = QStringLiteral("https://www.dropbox.com/developers/apps");
    // The redirect comes back to an unprivileged port of this machine, a
    // setting ([Dropbox] CallbackPort) registered with the app.
    App().CallBackPort = CloudSettings::current().value(QStringLiteral("Dropbox"), QStringLiteral("CallbackPort"), 8888).toInt();
    App().CallBackURL = QStringLiteral("http://127.0.0.1:%1").arg(App().CallBackPort);
    SetServiceHosts({ApiHost(), ContentHost()});
}

TAdvCustomDropBox::~TAdvCustomDropBox() = default;

void TAdvCustomDropBox::SetFileLimit(int limit)
{
    if (limit >= 1 && limit <= 25000)
        m_fileLimit = limit;
}

QString TAdvCustomDropBox::setting(const QString& key, const QString& fallback) const
{
    return CloudSettings::current().serviceHost(QStringLiteral("Dropbox"), key, fallback);
}

QString TAdvCustomDropBox::ApiHost() const
{
    return setting(QStringLiteral("ApiHost"), QStringLiteral("https://api.dropboxapi.com"));
}

QString TAdvCustomDropBox::ContentHost() const
{
    return setting(QStringLiteral("ContentHost"), QStringLiteral("https://content.dropboxapi.com"));
}

QString TAdvCustomDropBox::WebHost() const
{
    return setting(QStringLiteral("WebHost"), QStringLiteral("https://www.dropbox.com"));
}

bool TAdvCustomDropBox::rpc(const QString& call, const QByteArray& body, QJsonObject* answer)
{
    QByteArray response;
    const int status = PostJson(ApiHost() + QStringLiteral("/2/") + call, body, response);
    // A 409 carries the service's error object: read, it gives false below.
    if (status == 0 || !ParseJSONObject(response, answer))
        return false;
    return !answer->contains(QStringLiteral("error")) && !answer->contains(QStringLiteral("error_summary"));
}

bool TAdvCustomDropBox::TestTokens()
{
    if (FToken_Access.isEmpty())
        return false;
    QJsonObject answer;
    return rpc(QStringLiteral("users/get_current_account"), "null", &answer)
        && !GetJSONProp(answer, QStringLiteral("account_id")).isEmpty();
}

void TAdvCustomDropBox::GetAccountInfo()
{
    QJsonObject account;
    if (rpc(QStringLiteral("users/get_current_account"), "null", &account)) {
        Info.Country = GetJSONProp(account, QStringLiteral("country"));
        Info.UID = GetJSONProp(account, QStringLiteral("account_id"));
        Info.UserName = account.value(QStringLiteral("name")).toObject().value(QStringLiteral("display_name")).toString();
    }
    QJsonObject usage;
    if (rpc(QStringLiteral("users/get_space_usage"), "null", &usage)) {
        Info.QuotaNormal = usage.value(QStringLiteral("used")).toDouble();
        const QJsonObject allocation = usage.value(QStringLiteral("allocation")).toObject();
        Info.Quota = allocation.value(QStringLiteral("allocated")).toDouble();
        if (allocation.contains(QStringLiteral("used")))
            Info.QuotaShared = allocation.value(QStringLiteral("used")).toDouble();
    }
}

void TAdvCustomDropBox::Logout()
{
    HttpsGet(WebHost() + QStringLiteral("/logout"));
}

void TAdvCustomDropBox::GetDriveInfo()
{
    DDrive()->Clear();
    GetFolderInfo(QString(), DDrive());
}

bool TAdvCustomDropBox::GetFolderInfo(const QString& folderName, TCloudItems* items)
{
    return fetchFolderFiltered(folderName, items, 0);
}

bool TAdvCustomDropBox::fetchFolderFiltered(const QString& folderPath, TCloudItems* items, int depth)
{
    if (!items || depth > 64)
        return false;
    const QString documents = u'/' + cCartellaDocumenti.toUpper();
    QSet<QString> cursors;
    QString cursor;
    for (int page = 0; page < kMaxPages; ++page) {
        QJsonObject answer;
        const bool read = cursor.isEmpty()
            ? rpc(QStringLiteral("files/list_folder"),
                  jsonBody({{QStringLiteral("path"), folderPath},
                            {QStringLiteral("recursive"), false},
                            {QStringLiteral("include_media_info"), false},
                            {QStringLiteral("include_deleted"), false},
                            {QStringLiteral("include_has_explicit_shared_members"), false}}),
                  &answer)
            : rpc(QStringLiteral("files/list_folder/continue"), jsonBody({{QStringLiteral("cursor"), cursor}}), &answer);
        if (!read || answer.contains(QStringLiteral("is_deleted")) || !answer.value(QStringLiteral("entries")).isArray())
            return page > 0;
        const QJsonArray entries = answer.value(QStringLiteral("entries")).toArray();
        for (const QJsonValue& value : entries) {
            const QJsonObject entry = value.toObject();
            const QString path = GetJSONProp(entry, QStringLiteral("path_display"));
            const bool folder = GetJSONProp(entry, QStringLiteral(".tag")) == QStringLiteral("folder");
            if (path.count(u'/') <= 1 && path.toUpper() != documents)
                continue;
            if (!folder && !EstensioneAmmessa(path))
                continue;
            auto* item = static_cast<TDropBoxItem*>(items->Add());
            ReadDropBoxEntry(entry, item);
            if (folder)
                fetchFolderFiltered(path, ChildrenOf(item), depth + 1);
        }
        // A page that points back to one already read ends the listing.
        cursor = GetJSONProp(answer, QStringLiteral("cursor"));
        if (answer.value(QStringLiteral("has_more")).toBool() != true || cursor.isEmpty() || cursors.contains(cursor))
            return true;
        cursors.insert(cursor);
    }
    return true;
}

TCloudItem* TAdvCustomDropBox::CreateFolder(TCloudItem* parent, const QString& folderName)
{
    if (parent && parent->ItemType != TCloudItemType::ciFolder)
        return nullptr;
    auto* dbParent = dynamic_cast<TDropBoxItem*>(parent);
    const QString parentPath = dbParent ? dbParent->FullPath() : QString();
    const QString path = DropBoxServicePath(parentPath.isEmpty() ? u'/' + folderName : parentPath + u'/' + folderName);
    QJsonObject answer;
    if (!rpc(QStringLiteral("files/create_folder"),
             jsonBody({{QStringLiteral("path"), path}, {QStringLiteral("autorename"), false}}), &answer))
        return nullptr;
    if (GetJSONProp(answer, QStringLiteral("path_display")) != path)
        return nullptr;
    auto* item = static_cast<TDropBoxItem*>(ChildrenOf(parent)->Add());
    item->Path = path;
    item->ID = GetJSONProp(answer, QStringLiteral("id"));
    item->FileName = GetJSONProp(answer, QStringLiteral("name"));
    item->ItemType = TCloudItemType::ciFolder;
    item->Size = 0;
    item->SetFolder(MakeFolderItems(item));
    return item;
}

bool TAdvCustomDropBox::Delete(TCloudItem* item)
{
    auto* dbItem = dynamic_cast<TDropBoxItem*>(item);
    return dbItem && Delete(dbItem->FullPath());
}

bool TAdvCustomDropBox::Delete(const QString& fileName)
{
    const QString path = fileName.startsWith(u'/') ? fileName : u'/' + fileName;
    QJsonObject answer;
    return rpc(QStringLiteral("files/delete"), jsonBody({{QStringLiteral("path"), path}}), &answer)
        && GetJSONProp(answer, QStringLiteral("path_display")).contains(path);
}

bool TAdvCustomDropBox::Download(TCloudItem* item, const QString& targetFile)
{
    auto* dbItem = dynamic_cast<TDropBoxItem*>(item);
    return dbItem && Download(dbItem->FullPath(), targetFile);
}

bool TAdvCustomDropBox::Download(const QString& fileName, const QString& targetFile)
{
    const QString path = fileName.startsWith(u'/') ? fileName : u'/' + fileName;
    TCoreCloudHeaders headers = BearerHeaders();
    AddHeader(headers, QStringLiteral("Dropbox-API-Arg"), QString::fromLatin1(DropBoxPathArg(path)));
    const QString url = ContentHost() + QStringLiteral("/2/files/download");
    // Only a whole 2xx answer becomes the file; an error body never does.
    const int status = HttpsPost(ExtractServer(url), RemoveServer(url), targetFile, headers, QByteArray());
    return IsHttpSuccess(status);
}

TCloudItem* TAdvCustomDropBox::Upload(TCloudItem* folder, const QString& fileName)
{
    auto* dbFolder = dynamic_cast<TDropBoxItem*>(folder);
    TCloudItems* into = folder && folder->Folder() ? folder->Folder() : DDrive();
    return UploadFile(dbFolder ? dbFolder->FullPath() : QString(), fileName, into);
}

TCloudItem* TAdvCustomDropBox::Upload(const QString& folderPath, const QString& fileName)
{
    return UploadFile(folderPath, fileName, DDrive());
}

TDropBoxItem* TAdvCustomDropBox::UploadFile(const QString& folderPath, const QString& fileName, TCloudItems* into)
{
    const QFileInfo local(fileName);
    const QString name = local.fileName();
    const QString path = DropBoxServicePath(folderPath.isEmpty() ? u'/' + name : folderPath + u'/' + name);
    TCoreCloudHeaders headers = BearerHeaders();
    AddHeader(headers, QStringLiteral("Dropbox-API-Arg"), QString::fromLatin1(DropBoxUploadArg(path)));
    AddHeader(headers, QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream"));
    const QByteArray response = HttpsPut(ContentHost() + QStringLiteral("/2/files/upload"), local.absolutePath(), name,
                                         headers, QByteArray(), THTTPCommand::hcPost);
    QJsonObject answer;
    if (response.isEmpty() || !ParseJSONObject(response, &answer)
        || GetJSONProp(answer, QStringLiteral("path_display")).isEmpty())
        return nullptr;
    auto* item = static_cast<TDropBoxItem*>((into ? into : DDrive())->Add());
    ReadDropBoxEntry(answer, item);
    item->ItemType = TCloudItemType::ciFile;
    return item;
}

TDropBoxItem* TAdvCustomDropBox::GetFileInfo(const QString& fileName)
{
    QJsonObject answer;
    if (!rpc(QStringLiteral("files/get_metadata"),
             jsonBody({{QStringLiteral("path"), DropBoxServicePath(fileName)},
                       {QStringLiteral("include_media_info"), false},
                       {QStringLiteral("include_deleted"), false},
                       {QStringLiteral("include_has_explicit_shared_members"), false}}),
             &answer)
        || answer.contains(QStringLiteral("is_deleted")))
        return nullptr;
    ReadDropBoxEntry(answer, m_fileInfo);
    return m_fileInfo;
}

bool TAdvCustomDropBox::RenameFile(const QString& oldFileName, const QString& newFileName)
{
    const QString to = DropBoxServicePath(newFileName);
    QJsonObject answer;
    return rpc(QStringLiteral("files/move"),
               jsonBody({{QStringLiteral("from_path"), DropBoxServicePath(oldFileName)},
                         {QStringLiteral("to_path"), to},
                         {QStringLiteral("allow_shared_folder"), false},
                         {QStringLiteral("autorename"), false},
                         {QStringLiteral("allow_ownership_transfer"), false}}),
               &answer)
        && GetJSONProp(answer, QStringLiteral("name")) == lastSegment(to);
}

QString TAdvCustomDropBox::BuildAuthURL()
{
    static const char* const codes[] = {"", "en", "de", "fr", "", "zh", "it", "ja", "pl", "ru", "pt", "es", "ko"};
    QString url = WebHost() + QStringLiteral("/oauth2/authorize?client_id=") + URLEncode(App().Key())
        + QStringLiteral("&response_type=code&redirect_uri=") + URLEncode(App().CallBackURL);
    if (Language != TDropBoxLanguage::dlDefault)
        url += QStringLiteral("&locale=") + QLatin1String(codes[int(Language)]);
    return url;
}

bool TAdvCustomDropBox::ExchangeCode(const QString& code, const QString& codeVerifier)
{
    // The secret and the code go in an encoded form body, never in the address.
    TFormFields fields = {{"client_id", App().Key()},
                          {"client_secret", App().Secret()},
                          {"redirect_uri", App().CallBackURL},
                          {"code", code},
                          {"grant_type", QStringLiteral("authorization_code")}};
    if (!codeVerifier.isEmpty())
        fields.append({"code_verifier", codeVerifier});
    QByteArray response;
    PostForm(ApiHost() + QStringLiteral("/oauth2/token"), EncodedForm(fields), response);
    QJsonObject answer;
    if (!ParseJSONObject(response, &answer))
        return false;
    // An error answer carries no token: the login failed, nothing was received.
    FToken_Access = GetJSONProp(answer, QStringLiteral("access_token"));
    if (FToken_Access.isEmpty()) {
        WriteLog(QStringLiteral("Dropbox refused the code"));
        return false;
    }
    WriteLog(QStringLiteral("Dropbox tokens received"));
    DoReceivedAccessToken();
    return true;
}
