/*
 * Drives Dropbox for the library's storage base. JSON calls go to the API host, file bodies to the
 * content host, and login pages to the web host, each read from the settings. Every JSON call
 * passes through rpc, which retries once after refreshing an expired access token. Listings are
 * read page by page through cursors. The filtered listing keeps only the documents folder and the
 * allowed files below it. Uploads are checked against the path actually stored. Three owned lists,
 * for file info, folder listing and search results, are each cleared or overwritten by the next
 * call of the same kind, so a returned pointer holds good only until then.
 */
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

// Compact JSON text, the body of every RPC call in this file.
QByteArray jsonBody(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The text after the last "/", or the whole string when there is none (-1 + 1 = 0): "/A/b.qk5"
// gives "b.qk5".
QString lastSegment(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// One level only, with recursive false. Subfolders are read by recursion in fetchFolderFiltered,
// which can then filter each level.
QJsonObject listFolderArg(const QString& path)
{
    return {{QStringLiteral("path"), path},
            {QStringLiteral("recursive"), false},
            {QStringLiteral("include_media_info"), false},
            {QStringLiteral("include_deleted"), false},
            {QStringLiteral("include_has_explicit_shared_members"), false}};
}

} // namespace

TAdvCustomDropBox::TAdvCustomDropBox(QObject* owner)
    : TCloudStorageWin(owner)
    , m_fileInfoHolder(std::make_unique<TDropBoxItems>(this, nullptr))
    , m_folder(std::make_unique<TDropBoxItems>(this, nullptr))
    , m_searchResults(std::make_unique<TDropBoxItems>(this, nullptr))
{
    SetItemsClass<TDropBoxItems>();
    // The single item of m_fileInfoHolder; lookup writes every metadata answer into it.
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

// A value outside 1-25000 is ignored and the previous limit stays.
void TAdvCustomDropBox::SetFileLimit(int limit)
{
    if (limit >= 1 && limit <= 25000)
        m_fileLimit = limit;
}

// Read from the settings on each call, section "Dropbox", with the built-in address as fallback.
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

// A 409 whose summary holds "not_found" becomes NotFound, which MotivoGuasto turns into the "no
// longer present" sentence. Any other answer keeps the kind already recorded for the transfer.
bool TAdvCustomDropBox::failWithAnswer(const QString& what)
{
    // The service's own words: {"error_summary": "path/not_found/..", "error": {...}}.
    const QString summary = GetJSONProp(LastErrorBody(), QStringLiteral("error_summary"));
    const QString text = what + QStringLiteral(" answered %1 %2").arg(LastHttpStatus()).arg(summary);
    if (LastHttpStatus() == 409 && summary.contains(QStringLiteral("not_found")))
        return fail(TFailureKind::NotFound, text, summary);
    return fail(LastFailure().Kind, text, summary);
}

// Only a 401 whose body names expired_access_token, with a refresh token at hand, leads to one
// refresh and exactly one more try. Every other failure comes back as it is. Each request builds
// its headers inside the lambda, so the retry carries the new token.
bool TAdvCustomDropBox::withFreshToken(const std::function<bool()>& request)
{
    if (request())
        return true;
    const bool expired = LastHttpStatus() == 401 && LastErrorBody().contains("expired_access_token");
    if (!expired || FToken_Refresh.isEmpty())
        return false;
    WriteLog(QStringLiteral("The access token has expired: refreshed"));
    return RefreshAccess() && request();
}

// The answer pointer is dereferenced and must not be null. A 2xx answer that still carries
// error_summary counts as a failure.
bool TAdvCustomDropBox::rpcOnce(const QString& call, const QByteArray& body, QJsonObject* answer)
{
    QByteArray response;
    const int status = PostJson(ApiHost() + QStringLiteral("/2/") + call, body, response);
    if (status == 0)
        return false; // no answer: the transfer's failure stands
    if (!IsHttpSuccess(status))
        return failWithAnswer(call);
    if (!ParseJSONObject(response, answer))
        return fail(call + QStringLiteral(": the answer is not a JSON object"));
    if (answer->contains(QStringLiteral("error_summary")))
        return fail(call + QStringLiteral(": ") + GetJSONProp(*answer, QStringLiteral("error_summary")));
    return true;
}

bool TAdvCustomDropBox::rpc(const QString& call, const QByteArray& body, QJsonObject* answer)
{
    return withFreshToken([&] { return rpcOnce(call, body, answer); });
}

bool TAdvCustomDropBox::TestTokens()
{
    if (FToken_Access.isEmpty())
        return failNoToken(QStringLiteral("access"));
    QJsonObject answer;
    // These endpoints take no argument, sent as the JSON value null. An answer without account_id
    // counts as a failure.
    return rpc(QStringLiteral("users/get_current_account"), "null", &answer)
        && (!GetJSONProp(answer, QStringLiteral("account_id")).isEmpty()
            || fail(QStringLiteral("The account has no id")));
}

bool TAdvCustomDropBox::RefreshAccess()
{
    if (FToken_Refresh.isEmpty())
        return failNoToken(QStringLiteral("refresh"));
    // The secret and the refresh token go in an encoded form body, never in the address.
    QByteArray response;
    const int status = PostForm(ApiHost() + QStringLiteral("/oauth2/token"),
                                EncodedForm({{"grant_type", QStringLiteral("refresh_token")},
                                             {"refresh_token", FToken_Refresh},
                                             {"client_id", App().Key()},
                                             {"client_secret", App().Secret()}}),
                                response);
    QJsonObject answer;
    return ReadTokenAnswer(status, response, &answer) && TakeAccessToken(answer);
}

void TAdvCustomDropBox::GetAccountInfo()
{
    QJsonObject account;
    // The two calls are independent: a failed one leaves the Info fields it would have set as they
    // were.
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
        // QuotaShared is set only when the allocation carries "used". Otherwise it keeps its
        // earlier value.
        if (allocation.contains(QStringLiteral("used")))
            Info.QuotaShared = allocation.value(QStringLiteral("used")).toDouble();
    }
}

void TAdvCustomDropBox::Logout()
{
    HttpsGet(WebHost() + QStringLiteral("/logout"));
}

bool TAdvCustomDropBox::RevokeTokens()
{
    // Revoking the access token also ends the refresh token it came from.
    if (FToken_Access.isEmpty() && FToken_Refresh.isEmpty())
        return failNoToken(QStringLiteral("access"));
    // The revoke call goes through withFreshToken, so an expired access token is refreshed first
    // and then revoked.
    return withFreshToken([this] {
        QByteArray response;
        const int status = PostJson(ApiHost() + QStringLiteral("/2/auth/token/revoke"), "null", response);
        return status != 0 && (IsHttpSuccess(status) || failWithAnswer(QStringLiteral("auth/token/revoke")));
    });
}

bool TAdvCustomDropBox::GetDriveInfo()
{
    // The drive list is emptied, then refilled from the root, which Dropbox names with the empty
    // path, through the filtered listing.
    DDrive()->Clear();
    return GetFolderInfo(QString(), DDrive());
}

bool TAdvCustomDropBox::GetFolderInfo(const QString& folderName, TCloudItems* items)
{
    return fetchFolderFiltered(folderName, items, 0);
}

// The first page comes from list_folder, later ones from list_folder/continue with the last
// cursor. The listing ends on has_more false, an empty cursor, a repeated cursor, or after
// kMaxPages pages. An entry callback that returns false stops it with false.
bool TAdvCustomDropBox::readFolder(const QString& folderPath, const std::function<bool(const QJsonObject&)>& entry)
{
    QSet<QString> cursors;
    QString cursor;
    for (int page = 0; page < kMaxPages; ++page) {
        QJsonObject answer;
        const bool read = cursor.isEmpty()
            ? rpc(QStringLiteral("files/list_folder"), jsonBody(listFolderArg(folderPath)), &answer)
            : rpc(QStringLiteral("files/list_folder/continue"), jsonBody({{QStringLiteral("cursor"), cursor}}), &answer);
        // A page that does not come leaves the listing incomplete, whatever came before.
        if (!read)
            return false;
        // A deleted folder or an answer without an entries array is a failure, not an empty
        // listing.
        if (answer.contains(QStringLiteral("is_deleted")) || !answer.value(QStringLiteral("entries")).isArray())
            return fail(QStringLiteral("files/list_folder: no entries"));
        for (const QJsonValue& value : answer.value(QStringLiteral("entries")).toArray())
            if (!entry(value.toObject()))
                return false;
        // A page that points back to one already read ends the listing.
        cursor = GetJSONProp(answer, QStringLiteral("cursor"));
        if (answer.value(QStringLiteral("has_more")).toBool() != true || cursor.isEmpty() || cursors.contains(cursor))
            return true;
        cursors.insert(cursor);
    }
    return true;
}

bool TAdvCustomDropBox::fetchFolderFiltered(const QString& folderPath, TCloudItems* items, int depth)
{
    // Past 64 levels the read fails, and through the recursion below so does the whole listing.
    if (!items || depth > 64)
        return false;
    // Compared upper-cased, so a documents folder "Doc" matches "/doc" or "/DOC" at the root.
    const QString documents = u'/' + cCartellaDocumenti.toUpper();
    return readFolder(folderPath, [&](const QJsonObject& entry) {
        const QString path = GetJSONProp(entry, QStringLiteral("path_display"));
        const bool folder = GetJSONProp(entry, QStringLiteral(".tag")) == QStringLiteral("folder");
        // A path with at most one "/" sits at the root. There, only the documents folder passes:
        // other root folders and root files are skipped.
        if (path.count(u'/') <= 1 && path.toUpper() != documents)
            return true;
        // Below the root, every folder is kept. A file is kept only when EstensioneAmmessa accepts
        // it.
        if (!folder && !EstensioneAmmessa(path))
            return true;
        // The item is added before its folder is read, so a failed subfolder read leaves the items
        // gathered so far in the list while reporting false.
        auto* item = static_cast<TDropBoxItem*>(items->Add());
        ReadDropBoxEntry(entry, item);
        return !folder || fetchFolderFiltered(path, ChildrenOf(item), depth + 1);
    });
}

bool TAdvCustomDropBox::fetchFolder(const QString& folderPath, TCloudItems* items)
{
    // Unfiltered and one level deep: every entry of the page becomes an item.
    return readFolder(folderPath, [items](const QJsonObject& entry) {
        ReadDropBoxEntry(entry, static_cast<TDropBoxItem*>(items->Add()));
        return true;
    });
}

TCloudItems* TAdvCustomDropBox::GetFolderList(TCloudItem* folder)
{
    // The folder may be an item of the list about to be emptied: its path is read first.
    auto* dbFolder = dynamic_cast<TDropBoxItem*>(folder);
    const QString path = dbFolder ? dbFolder->Path : QString();
    m_folder->Clear();
    // A non-Dropbox item, or one without a path, fails. A null folder lists the root.
    if (folder && path.isEmpty()) {
        fail(QStringLiteral("Missing Folder Path"));
        return nullptr;
    }
    return fetchFolder(path, m_folder.get()) ? m_folder.get() : nullptr;
}

TCloudItems* TAdvCustomDropBox::GetFolderListHierarchical(TCloudItem* folder, bool root)
{
    auto* dbFolder = dynamic_cast<TDropBoxItem*>(folder);
    if (folder && (!dbFolder || dbFolder->Path.isEmpty())) {
        fail(QStringLiteral("Missing Folder Path"));
        return nullptr;
    }
    if (!folder)
        DDrive()->Clear();
    // With root set, or with no folder, the entries go into the drive list. Otherwise they go into
    // the folder's children.
    TCloudItems* into = folder && !root ? ChildrenOf(folder) : DDrive();
    return fetchFolder(dbFolder ? dbFolder->Path : QString(), into) ? into : nullptr;
}

TCloudItems* TAdvCustomDropBox::Search(const QString& folderPath, const QString& query)
{
    // An empty folder path searches the whole drive. Any other is turned into a service path
    // first.
    return search(folderPath.isEmpty() ? QString() : DropBoxServicePath(folderPath), query);
}

TCloudItems* TAdvCustomDropBox::search(const QString& folderServicePath, const QString& query)
{
    m_searchResults->Clear();
    // At most 100 matches, matched on file names only.
    QJsonObject options{{QStringLiteral("max_results"), 100}, {QStringLiteral("filename_only"), true}};
    if (!folderServicePath.isEmpty())
        options.insert(QStringLiteral("path"), folderServicePath);
    QJsonObject answer;
    if (!rpc(QStringLiteral("files/search_v2"),
             jsonBody({{QStringLiteral("query"), query}, {QStringLiteral("options"), options}}), &answer))
        return nullptr;
    for (const QJsonValue& match : answer.value(QStringLiteral("matches")).toArray()) {
        // Each match holds its file's or folder's metadata, itself tagged "metadata".
        const QJsonObject metadata = match.toObject().value(QStringLiteral("metadata")).toObject();
        ReadDropBoxEntry(metadata.value(QStringLiteral("metadata")).toObject(), m_searchResults->Add());
    }
    return m_searchResults.get();
}

// The bool argument is not read. A folder that is not a Dropbox item leads to a search of the
// whole drive.
TCloudItems* TAdvCustomDropBox::SearchList(const QString& query, bool, TCloudItem* folder)
{
    const auto* dbFolder = dynamic_cast<const TDropBoxItem*>(folder);
    return search(dbFolder ? dbFolder->ServicePath() : QString(), query);
}

QString TAdvCustomDropBox::GetLink(TDropBoxItem* item)
{
    QJsonObject answer;
    if (!item || !rpc(QStringLiteral("files/get_temporary_link"),
                      jsonBody({{QStringLiteral("path"), item->ServicePath()}}), &answer))
        return {};
    // A temporary download link. It is empty for a null item or a failed call.
    return GetJSONProp(answer, QStringLiteral("link"));
}

QString TAdvCustomDropBox::GetShare(TDropBoxItem* item)
{
    if (!item)
        return {};
    const QByteArray body = jsonBody({{QStringLiteral("path"), item->ServicePath()}});
    QJsonObject answer;
    if (!rpc(QStringLiteral("sharing/list_shared_links"), body, &answer))
        return {};
    const QJsonArray links = answer.value(QStringLiteral("links")).toArray();
    // An existing shared link is reused, the last one listed. Only when none exists is a new one
    // created, with the same path body.
    if (!links.isEmpty())
        return GetJSONProp(links.last().toObject(), QStringLiteral("url"));
    if (!rpc(QStringLiteral("sharing/create_shared_link_with_settings"), body, &answer))
        return {};
    return GetJSONProp(answer, QStringLiteral("url"));
}

QDateTime TAdvCustomDropBox::DropBoxDate(const QString& text)
{
    // Day name, ", ", day, month, year, "hh:mm:ss" and the zone, which is not read.
    static const QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The text after ", " gives day, month abbreviation, year and "hh:mm:ss", in that order. An
    // unknown month gives index -1, so month 0, an invalid date, and an empty result.
    const QStringList parts = text.section(QStringLiteral(", "), 1).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 4)
        return {};
    const QDate date(parts[2].toInt(), int(months.indexOf(parts[1])) + 1, parts[0].toInt());
    const QTime time = QTime::fromString(parts[3], QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return {};
    // Built as local time, since the zone is never read.
    return QDateTime(date, time);
}

TCloudItem* TAdvCustomDropBox::CreateFolder(TCloudItem* parent, const QString& folderName)
{
    // A parent that is not a folder gives null. A null parent makes the folder at the root.
    if (parent && parent->ItemType != TCloudItemType::ciFolder)
        return nullptr;
    auto* dbParent = dynamic_cast<TDropBoxItem*>(parent);
    const QString path = DropBoxServicePath(dbParent ? dbParent->ServicePath() : QString(), folderName);
    QJsonObject answer;
    if (!rpc(QStringLiteral("files/create_folder_v2"),
             jsonBody({{QStringLiteral("path"), path}, {QStringLiteral("autorename"), false}}), &answer))
        return nullptr;
    const QJsonObject made = answer.value(QStringLiteral("metadata")).toObject();
    // With autorename off, the service's path must equal the one asked for, compared exactly. Any
    // other answer is a failure and adds no item.
    if (GetJSONProp(made, QStringLiteral("path_display")) != path) {
        fail(QStringLiteral("The folder was made as %1").arg(GetJSONProp(made, QStringLiteral("path_display"))));
        return nullptr;
    }
    auto* item = static_cast<TDropBoxItem*>(ChildrenOf(parent)->Add());
    item->Path = path;
    item->ID = GetJSONProp(made, QStringLiteral("id"));
    item->FileName = GetJSONProp(made, QStringLiteral("name"));
    item->ItemType = TCloudItemType::ciFolder;
    item->Size = 0;
    // The new item gets its own children list, so files can be added to it without a new listing.
    item->SetFolder(MakeFolderItems(item));
    return item;
}

bool TAdvCustomDropBox::Delete(TCloudItem* item)
{
    auto* dbItem = dynamic_cast<TDropBoxItem*>(item);
    // An item without a path names nothing: never the whole drive.
    return dbItem && !dbItem->ServicePath().isEmpty() && Delete(dbItem->ServicePath());
}

bool TAdvCustomDropBox::Delete(const QString& fileName)
{
    // A leading "/" is added when missing. Success also needs the returned path_display to contain
    // the path asked for, compared with case.
    const QString path = fileName.startsWith(u'/') ? fileName : u'/' + fileName;
    QJsonObject answer;
    return rpc(QStringLiteral("files/delete_v2"), jsonBody({{QStringLiteral("path"), path}}), &answer)
        && GetJSONProp(answer.value(QStringLiteral("metadata")).toObject(), QStringLiteral("path_display")).contains(path);
}

bool TAdvCustomDropBox::Download(TCloudItem* item, const QString& targetFile)
{
    auto* dbItem = dynamic_cast<TDropBoxItem*>(item);
    // A null or non-Dropbox item downloads nothing and gives false.
    return dbItem && Download(dbItem->ServicePath(), targetFile);
}

bool TAdvCustomDropBox::Download(const QString& fileName, const QString& targetFile)
{
    const QString path = fileName.startsWith(u'/') ? fileName : u'/' + fileName;
    const QString url = ContentHost() + QStringLiteral("/2/files/download");
    return withFreshToken([&] {
        TCoreCloudHeaders headers = BearerHeaders();
        AddHeader(headers, QStringLiteral("Dropbox-API-Arg"), QString::fromLatin1(DropBoxPathArg(path)));
        // Only a whole 2xx answer becomes the file; an error body never does.
        const int status = HttpsPost(ExtractServer(url), RemoveServer(url), targetFile, headers, QByteArray());
        // Status 0, or any error text recorded by the transfer, is a failure even when a status
        // came back.
        if (status == 0 || !LastErrorText().isEmpty())
            return false;
        return IsHttpSuccess(status) || failWithAnswer(QStringLiteral("files/download"));
    });
}

TCloudItem* TAdvCustomDropBox::Upload(TCloudItem* folder, const QString& fileName)
{
    auto* dbFolder = dynamic_cast<TDropBoxItem*>(folder);
    // The upload joins the folder's own list when it has one, and the drive list otherwise.
    TCloudItems* into = folder && folder->Folder() ? folder->Folder() : DDrive();
    return UploadFile(dbFolder ? dbFolder->ServicePath() : QString(), fileName, into);
}

TCloudItem* TAdvCustomDropBox::Upload(const QString& folderPath, const QString& fileName)
{
    return UploadFile(folderPath, fileName, DDrive());
}

TDropBoxItem* TAdvCustomDropBox::UploadFile(const QString& folderPath, const QString& fileName, TCloudItems* into)
{
    const QFileInfo local(fileName);
    // Only the local file's name is used on the service. The upload reads the file from its
    // directory, local.absolutePath(), and that name.
    const QString name = local.fileName();
    const QString path = DropBoxServicePath(folderPath, name);
    QJsonObject answer;
    const bool sent = withFreshToken([&] {
        TCoreCloudHeaders headers = BearerHeaders();
        AddHeader(headers, QStringLiteral("Dropbox-API-Arg"), QString::fromLatin1(DropBoxUploadArg(path)));
        AddHeader(headers, QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream"));
        const QByteArray response = HttpsPut(ContentHost() + QStringLiteral("/2/files/upload"), local.absolutePath(),
                                             name, headers, QByteArray(), THTTPCommand::hcPost);
        // An empty answer with a non-2xx status is read as a service error. With status 0 or a 2xx
        // it gives false, and the transfer's own failure stands.
        if (response.isEmpty())
            return LastHttpStatus() != 0 && !IsHttpSuccess(LastHttpStatus()) ? failWithAnswer(QStringLiteral("files/upload"))
                                                                             : false;
        return ParseJSONObject(response, &answer) || fail(QStringLiteral("files/upload: the answer is not a JSON object"));
    });
    if (!sent)
        return nullptr;
    const QString stored = GetJSONProp(answer, QStringLiteral("path_display"));
    if (stored.isEmpty()) {
        fail(QStringLiteral("files/upload: the answer names no path"));
        return nullptr;
    }
    // Stored under another name ("... (1).qk5" beside a file of that name): not
    // the file asked for. The copy is taken away again, so nothing is left
    // where nobody looks for it.
    if (stored.compare(path, Qt::CaseInsensitive) != 0) {
        const QString text = QStringLiteral("files/upload: stored as %1 instead of %2").arg(stored, path);
        Delete(stored);
        fail(TFailureKind::Answer, text, stored);
        return nullptr;
    }
    // A null list falls back to the drive list. The type is set to file whatever the answer's tag
    // says.
    auto* item = static_cast<TDropBoxItem*>((into ? into : DDrive())->Add());
    ReadDropBoxEntry(answer, item);
    item->ItemType = TCloudItemType::ciFile;
    return item;
}

TDropBoxItem* TAdvCustomDropBox::lookup(const QString& servicePath)
{
    QJsonObject answer;
    if (!rpc(QStringLiteral("files/get_metadata"),
             jsonBody({{QStringLiteral("path"), servicePath},
                       {QStringLiteral("include_media_info"), false},
                       {QStringLiteral("include_deleted"), false},
                       {QStringLiteral("include_has_explicit_shared_members"), false}}),
             &answer))
        return nullptr;
    if (answer.contains(QStringLiteral("is_deleted"))) {
        fail(TFailureKind::NotFound, QStringLiteral("files/get_metadata: deleted"), servicePath);
        return nullptr;
    }
    // Each lookup overwrites the one shared item, so an earlier result changes under its holder.
    ReadDropBoxEntry(answer, m_fileInfo);
    return m_fileInfo;
}

TDropBoxItem* TAdvCustomDropBox::GetFileInfo(const QString& fileName)
{
    return lookup(DropBoxServicePath(fileName));
}

TDropBoxItem* TAdvCustomDropBox::GetFileInfo(const QString& folder, const QString& name)
{
    return lookup(DropBoxServicePath(folder, name));
}

// Files and folders share one metadata call on Dropbox.
TDropBoxItem* TAdvCustomDropBox::GetFolderInfo(const QString& folderName)
{
    return GetFileInfo(folderName);
}

bool TAdvCustomDropBox::move(const QString& from, const QString& to)
{
    QJsonObject answer;
    // Autorename is off, so the move fails rather than taking another name.
    return rpc(QStringLiteral("files/move_v2"),
               jsonBody({{QStringLiteral("from_path"), from},
                         {QStringLiteral("to_path"), to},
                         {QStringLiteral("allow_shared_folder"), false},
                         {QStringLiteral("autorename"), false},
                         {QStringLiteral("allow_ownership_transfer"), false}}),
               &answer)
        && GetJSONProp(answer.value(QStringLiteral("metadata")).toObject(), QStringLiteral("name")) == lastSegment(to);
}

bool TAdvCustomDropBox::RenameFile(const QString& oldFileName, const QString& newFileName)
{
    return move(DropBoxServicePath(oldFileName), DropBoxServicePath(newFileName));
}

// Both names are resolved in the same folder, so this only renames within that folder.
bool TAdvCustomDropBox::RenameFile(const QString& folder, const QString& oldName, const QString& newName)
{
    return move(DropBoxServicePath(folder, oldName), DropBoxServicePath(folder, newName));
}

QString TAdvCustomDropBox::BuildAuthURL()
{
    // Language's number indexes this table, so the enum and the table must keep the same order and
    // a count of 13 entries.
    static const char* const codes[] = {"", "en", "de", "fr", "", "zh", "it", "ja", "pl", "ru", "pt", "es", "ko"};
    // Offline access: a refresh token comes with the short-lived access token.
    QString url = WebHost() + QStringLiteral("/oauth2/authorize?client_id=") + URLEncode(App().Key())
        + QStringLiteral("&response_type=code&token_access_type=offline&redirect_uri=") + URLEncode(App().CallBackURL);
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
    // The verifier is sent only when the login used one, in the PKCE manner.
    if (!codeVerifier.isEmpty())
        fields.append({"code_verifier", codeVerifier});
    QByteArray response;
    const int status = PostForm(ApiHost() + QStringLiteral("/oauth2/token"), EncodedForm(fields), response);
    QJsonObject answer;
    // An error answer carries no token: the login failed, nothing was received.
    if (!ReadTokenAnswer(status, response, &answer)) {
        WriteLog(QStringLiteral("Dropbox did not trade the code"));
        return false;
    }
    FToken_Access = GetJSONProp(answer, QStringLiteral("access_token"));
    // A missing refresh token leaves it empty, and then withFreshToken can no longer refresh.
    FToken_Refresh = GetJSONProp(answer, QStringLiteral("refresh_token"));
    WriteLog(QStringLiteral("Dropbox tokens received"));
    // Runs only after both tokens are stored, so whatever reacts to the event finds them in place.
    DoReceivedAccessToken();
    return true;
}
