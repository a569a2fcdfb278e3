/*
 * Talks to the Google Drive v2 REST API on behalf of TCloudStorageWin. Listings go through
 * FetchPages, which follows each answer's nextLink and hands every entry to a callback. The
 * callers drop trashed or parentless entries and copy the rest into TGDriveItems lists: the
 * GDrive() tree, the reusable m_folder and m_searchResults lists, or a folder's children.
 * Uploading takes two calls in order: a metadata POST that creates the file and yields its id,
 * then a media PUT of the bytes to that id. Failures are recorded through fail(), so a caller that
 * gets an empty result reads LastFailure() for the reason.
 */
#include "CloudCustomGDrive.h"

#include "CloudJson.h"
#include "CloudSettings.h"
#include "CloudText.h"
#include "FormBody.h"
#include "Impostazioni.h"
#include "RoutineLibreria.h"
#include "ServerName.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

// Reported when a page comes back without an items member.
const QString kNoDriveInfo =
    QStringLiteral("No drive info returned. Verify that the Drive API is turned on in the Google services panel");

// Reads a key from the GoogleDrive section of the current settings, giving fallback when it is not
// set.
QString setting(const QString& key, const QString& fallback)
{
    return CloudSettings::current().value(QStringLiteral("GoogleDrive"), key, fallback).toString();
}

QString hostSetting(const QString& key, const QString& fallback)
{
    return CloudSettings::current().serviceHost(QStringLiteral("GoogleDrive"), key, fallback);
}

// Counts an entry as trashed unless labels.trashed is present and is the boolean false. An entry
// with no labels member, or with a flag that is not a boolean, is therefore treated as trashed,
// and every caller here drops it.
bool trashed(const QJsonObject& entry)
{
    const QJsonValue value = entry.value(QStringLiteral("labels")).toObject().value(QStringLiteral("trashed"));
    return !(value.isBool() && !value.toBool());
}

// Only the first parent is read. An entry with no parents yields an empty id, which the listing
// and search callers use to drop it.
QString parentIdOf(const QJsonObject& entry)
{
    const QJsonArray parents = entry.value(QStringLiteral("parents")).toArray();
    return parents.isEmpty() ? QString() : GetJSONProp(parents.first().toObject(), QStringLiteral("id"));
}

// For example, maxResults 10 and query q=x give
// base?corpus=DEFAULT&maxResults=10&projection=BASIC&q=x. The query must carry its own q= prefix.
QString listingUrl(const QString& filesBase, int maxResults, const QString& query)
{
    return filesBase + QStringLiteral("?corpus=DEFAULT&maxResults=%1&projection=BASIC&").arg(maxResults) + query;
}

QString titleQuery(const QString& title, bool exact)
{
    // The title is escaped for the query language first and URL-encoded after, so a quote in it
    // cannot end the literal. Exact gives title = 'literal'; otherwise the query is title contains
    // 'literal'.
    const QString literal = URLEncode(GDriveQueryLiteral(title));
    return exact ? QStringLiteral("q=title+%3D+%27") + literal + QStringLiteral("%27")
                 : QStringLiteral("q=title+%20+contains+%20+%27") + literal + QStringLiteral("%27");
}

// A "q=..." query narrowed to the children of the folder of that id.
QString inFolderQuery(const QString& folderId, const QString& query)
{
    // query.mid(2) drops the q= of the query passed in, which must therefore start with it. The
    // folder clause is joined in front with and, as in q='F' in parents and title = 'x'.
    return QStringLiteral("q=") + URLEncode(u'\'' + GDriveQueryLiteral(folderId) + QStringLiteral("' in parents and "))
        + query.mid(2);
}

} // namespace

// Backslashes are doubled before quotes are escaped; in the other order, the backslash added
// before each quote would be doubled too. Example: a'b\c becomes a\'b\\c.
QString GDriveQueryLiteral(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("\\'"));
    return escaped;
}

TAdvCustomGDrive::TAdvCustomGDrive(QObject* owner)
    : TCloudStorageWin(owner)
    , m_folder(std::make_unique<TGDriveItems>(this, nullptr))
    , m_searchResults(std::make_unique<TGDriveItems>(this, nullptr))
{
    // Every list made by the base class then holds TGDriveItems, which the static_casts below rely
    // on.
    SetItemsClass<TGDriveItems>();
    APIBase = FilesBase();
    const QString scopeBase = QStringLiteral("https://www.googleapis.com/auth/");
    Scopes = QStringList{scopeBase + QStringLiteral("drive"), scopeBase + QStringLiteral("drive.file"),
                         scopeBase + QStringLiteral("userinfo.profile"), scopeBase + QStringLiteral("userinfo.email")};
    TCloudApp app;
    app.Service = QStringLiteral("Google Drive");
    app.DevURL = QStringLiteral("https://console.developers.google.com/");
    app.CallBackPort = setting(QStringLiteral("CallbackPort"), QStringLiteral("8889")).toInt();
    app.CallBackURL = QStringLiteral("http://127.0.0.1:%1/").arg(app.CallBackPort);
    SetApp(app);
    App().Service = app.Service;
    App().DevURL = app.DevURL;
    // The service hosts named here are the API and accounts hosts; the token host used by
    // RevokeTokens is not among them.
    SetServiceHosts({ApiHost(), AccountsHost()});
}

TAdvCustomGDrive::~TAdvCustomGDrive() = default;

QString TAdvCustomGDrive::ApiHost() const
{
    return hostSetting(QStringLiteral("ApiHost"), QStringLiteral("https://www.googleapis.com"));
}

QString TAdvCustomGDrive::AccountsHost() const
{
    return hostSetting(QStringLiteral("AccountsHost"), QStringLiteral("https://accounts.google.com"));
}

QString TAdvCustomGDrive::TokenHost() const
{
    return hostSetting(QStringLiteral("TokenHost"), QStringLiteral("https://oauth2.googleapis.com"));
}

// Reads at most kMaxPages pages, starting at firstUrl and following each nextLink mapped through
// serviceAddress. It stops at the first page that cannot be fetched or has no items, recording
// why, and the entries already handed out stay where the callback put them. When the page limit
// stops it, it still returns true with only the pages read.
bool TAdvCustomGDrive::FetchPages(const QString& firstUrl, const std::function<void(const QJsonObject&)>& entry)
{
    QSet<QString> seen;
    QString url = firstUrl;
    for (int page = 0; page < kMaxPages && !url.isEmpty(); ++page) {
        seen.insert(url);
        QJsonObject answer;
        if (!GetObject(url, &answer))
            return false;
        if (!answer.contains(QStringLiteral("items")))
            return fail(kNoDriveInfo);
        for (const QJsonValue& item : answer.value(QStringLiteral("items")).toArray())
            entry(item.toObject());
        const QString next = GetJSONProp(answer, QStringLiteral("nextLink"));
        url = next.isEmpty() ? QString() : CloudSettings::current().serviceAddress(next);
        if (seen.contains(url))
            break; // a service that hands back the same page again would never end
    }
    return true;
}

bool TAdvCustomGDrive::TestTokens()
{
    if (FToken_Access.isEmpty())
        return failNoToken(QStringLiteral("access"));
    QJsonObject about;
    // The tokens count as good only if the about call succeeds and its answer names a user.
    return GetObject(ApiHost() + QStringLiteral("/drive/v2/about"), &about)
        && !GetJSONProp(about, QStringLiteral("name")).isEmpty();
}

bool TAdvCustomGDrive::RefreshAccess()
{
    if (FToken_Refresh.isEmpty())
        return failNoToken(QStringLiteral("refresh"));
    // Every value is URL-encoded for the form body. Only an answer that ReadTokenAnswer accepts
    // replaces the access token.
    const QString body = QStringLiteral("client_id=") + URLEncode(App().Key()) + QStringLiteral("&client_secret=")
        + URLEncode(App().Secret()) + QStringLiteral("&refresh_token=") + URLEncode(FToken_Refresh)
        + QStringLiteral("&grant_type=refresh_token");
    QByteArray response;
    const int status = PostForm(AccountsHost() + QStringLiteral("/o/oauth2/token"), body.toUtf8(), response);
    QJsonObject answer;
    return ReadTokenAnswer(status, response, &answer) && TakeAccessToken(answer);
}

void TAdvCustomGDrive::Logout()
{
    // The answer and any failure of this call are ignored.
    HttpsGet(AccountsHost() + QStringLiteral("/logout"));
}

bool TAdvCustomGDrive::RevokeTokens()
{
    // Revoking the refresh token revokes its access tokens too. The token
    // goes in the form body, never in the address.
    const QString token = FToken_Refresh.isEmpty() ? FToken_Access : FToken_Refresh;
    if (token.isEmpty())
        return failNoToken(QStringLiteral("access"));
    QByteArray response;
    const int status = PostForm(TokenHost() + QStringLiteral("/revoke"), "token=" + URLEncode(token).toLatin1(), response);
    // A status of 0 means no answer, so the transfer's own failure is left as it is. Any other
    // status outside 2xx is recorded as the failure.
    return status != 0 && (IsHttpSuccess(status) || fail(QStringLiteral("Revoke answered %1").arg(status)));
}

int TAdvCustomGDrive::AccessTokenLifeTime()
{
    if (FToken_Access.isEmpty()) {
        failNoToken(QStringLiteral("access"));
        return 0;
    }
    // The token-info call reads the token it describes from its parameters,
    // not from a header: it goes in the form body, never in the address.
    QByteArray response;
    const int status = PostForm(ApiHost() + QStringLiteral("/oauth2/v1/tokeninfo"),
                                EncodedForm({{"access_token", FToken_Access}}), response);
    if (status == 0)
        return 0; // no answer: the transfer's failure stands
    QJsonObject answer;
    if (!IsHttpSuccess(status))
        fail(QStringLiteral("HTTP status %1").arg(status));
    else if (!ParseJSONObject(response, &answer))
        fail(QStringLiteral("The answer is not a JSON object"));
    // On an error status or an unreadable answer, the failure is recorded and expires_in is read
    // from the still-empty object.
    return GetJSONInt(answer, QStringLiteral("expires_in"));
}

void TAdvCustomGDrive::GetUserInfo()
{
    QJsonObject answer;
    // Profile is overwritten only by an answer with no error member; otherwise it keeps its
    // previous values.
    if (GetObject(ApiHost() + QStringLiteral("/oauth2/v1/userinfo"), &answer)
        && !answer.contains(QStringLiteral("error")))
        Profile.FromJSON(answer);
}

void TAdvCustomGDrive::GetAccountInfo()
{
    QJsonObject answer;
    if (!GetObject(ApiHost() + QStringLiteral("/drive/v2/about"), &answer))
        return;
    Info.UserName = GetJSONProp(answer.value(QStringLiteral("user")).toObject(), QStringLiteral("displayName"));
    // The quotas are read as text and converted; text that is not a number gives 0.
    Info.Quota = GetJSONProp(answer, QStringLiteral("quotaBytesTotal")).toDouble();
    Info.QuotaUsed = GetJSONProp(answer, QStringLiteral("quotaBytesUsed")).toDouble();
}

bool TAdvCustomGDrive::GetDriveInfo()
{
    // The tree is rebuilt from empty on every call, starting at the folder id root.
    GDrive()->Clear();
    return GetGDriveFolder(QStringLiteral("root"), GDrive());
}

bool TAdvCustomGDrive::GetGDriveFolder(const QString& folderId, TCloudItems* items)
{
    // A fresh visited set is made for each call, so folders seen in an earlier listing are listed
    // again.
    QSet<QString> visited;
    return listFolder(folderId, items, visited);
}

// Lists one folder, ten entries per page, and descends into each subfolder as soon as it is added.
// An entry is kept only when its first parent is marked isRoot false or its title is
// cCartellaDocumenti. Files also need an extension that EstensioneAmmessa accepts. Once a
// subfolder fails, later subfolders of this listing are still added but not descended into, and
// the result is false.
bool TAdvCustomGDrive::listFolder(const QString& folderId, TCloudItems* items, QSet<QString>& visited)
{
    // A folder reached twice (a shared folder with two parents) is listed once.
    if (visited.contains(folderId))
        return true;
    // The folder is marked before it is listed, so a folder that contains itself further down
    // stops there.
    visited.insert(folderId);
    const QString url = listingUrl(FilesBase(), 10,
                                   QStringLiteral("q=%27") + URLEncode(GDriveQueryLiteral(folderId))
                                       + QStringLiteral("%27%20in%20parents"));
    bool whole = true;
    const bool read = FetchPages(url, [&](const QJsonObject& entry) {
        const QJsonArray parents = entry.value(QStringLiteral("parents")).toArray();
        if (parents.isEmpty())
            return;
        const QJsonValue isRoot = parents.first().toObject().value(QStringLiteral("isRoot"));
        const QString title = GetJSONProp(entry, QStringLiteral("title"));
        if (!(isRoot.isBool() && !isRoot.toBool()) && title != cCartellaDocumenti)
            return;
        const bool folder = GetJSONProp(entry, QStringLiteral("mimeType")) == kGDriveFolderMimeType;
        if (!folder && !EstensioneAmmessa(title.toUpper()))
            return;
        if (trashed(entry))
            return;
        auto* item = static_cast<TGDriveItem*>(items->Add());
        ReadItemJSON(entry, item);
        if (folder && whole)
            whole = listFolder(item->ID, ChildrenOf(item), visited);
    });
    return read && whole;
}

// Appends the folder's non-trashed children that have a parent to target, 1000 per page. It
// returns target only when something was added, so an empty folder and a failed listing both give
// nullptr. Entries read before a failure stay in target.
TCloudItems* TAdvCustomGDrive::FetchFolder(const QString& folderId, TCloudItems* target)
{
    const int before = target->Count();
    FetchPages(listingUrl(FilesBase(), 1000, QStringLiteral("q=") + URLEncode(u'\'' + GDriveQueryLiteral(folderId)
                                                                             + QStringLiteral("' in parents"))),
               [&](const QJsonObject& entry) {
                   if (trashed(entry) || parentIdOf(entry).isEmpty())
                       return;
                   ReadItemJSON(entry, static_cast<TGDriveItem*>(target->Add()));
               });
    return target->Count() > before ? target : nullptr;
}

// The list returned is m_folder, which this object owns and empties on the next call.
TCloudItems* TAdvCustomGDrive::GetFolderList(TCloudItem* folder)
{
    // The folder may be an item of the list about to be emptied: its id is read first.
    QString id;
    const bool known = FolderIdOf<TGDriveItem>(folder, &id);
    m_folder->Clear();
    return known ? FetchFolder(id, m_folder.get()) : nullptr;
}

// The bool is ignored. Children are appended to the folder's own child list, which is not emptied
// first.
TCloudItems* TAdvCustomGDrive::GetFolderListHierarchical(TCloudItem* folder, bool)
{
    QString id;
    return FolderIdOf<TGDriveItem>(folder, &id) ? FetchFolder(id, ChildrenOf(folder)) : nullptr;
}

// found is set by any match that is not trashed, even one with no parent that is left out of the
// results, so it can be true while the tree stays empty. Matches are gathered in a local list and
// copied into GDrive() by BuildSearchTree.
bool TAdvCustomGDrive::SearchFile(const QString& fileName, bool exactMatch)
{
    GDrive()->Clear();
    TGDriveItems results(this, nullptr);
    bool found = false;
    // A search that did not come back whole finds nothing: LastFailure() then says why.
    if (!FetchPages(listingUrl(FilesBase(), 1000, titleQuery(fileName, exactMatch)), [&](const QJsonObject& entry) {
            if (trashed(entry))
                return;
            found = true;
            if (!parentIdOf(entry).isEmpty())
                ReadItemJSON(entry, results.Add());
        }))
        return false;
    BuildSearchTree(results, false);
    return found;
}

// Always returns m_searchResults, which this object owns and empties on the next call. The list is
// empty when the folder's id is unknown and partly filled when a page fails. A folder narrows the
// title query to that folder's direct children.
TCloudItems* TAdvCustomGDrive::SearchList(const QString& query, bool exact, TCloudItem* folder)
{
    // The folder may be an item of the lists about to be emptied: its id is read first.
    QString id;
    const bool known = FolderIdOf<TGDriveItem>(folder, &id);
    Drive()->Clear();
    m_searchResults->Clear();
    if (!known)
        return m_searchResults.get();
    QString q = titleQuery(query, exact);
    if (folder)
        q = inFolderQuery(id, q);
    FetchPages(listingUrl(FilesBase(), 1000, q), [&](const QJsonObject& entry) {
        if (!trashed(entry) && !parentIdOf(entry).isEmpty())
            ReadItemJSON(entry, m_searchResults->Add());
    });
    return m_searchResults.get();
}

// Copies results into the GDrive() tree and marks each placed result InTree. The first pass puts
// at the top every result whose parent is the root, or every result when allAtTop is set. Later
// passes put a result under the top-level item whose ID equals its ParentID, repeating until a
// pass places nothing. Parents are looked up only among top-level items: with A under the root, B
// in A and C in B, A and B are placed and C is left out.
void TAdvCustomGDrive::BuildSearchTree(const TGDriveItems& results, bool allAtTop)
{
    const int count = results.Count();
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        TGDriveItem* result = results.Items(i);
        if (allAtTop || result->ParentRoot) {
            GDrive()->Add()->Assign(*result);
            result->InTree = true;
            ++placed;
        }
    }
    bool progress = true;
    while (placed < count && progress) {
        progress = false;
        for (int i = 0; i < count; ++i) {
            TGDriveItem* result = results.Items(i);
            if (result->InTree || result->ParentID.isEmpty())
                continue;
            TGDriveItem* parent = GDrive()->Count() > 0 ? GDrive()->Items(0) : nullptr;
            while (parent && parent->ID != result->ParentID)
                parent = parent->GetNext();
            if (!parent)
                continue;
            ChildrenOf(parent)->Add()->Assign(*result);
            result->InTree = true;
            ++placed;
            progress = true;
        }
    }
}

QString TAdvCustomGDrive::GetFileID(const QString& cFileName, const QString& cParentFolderPath)
{
    const QStringList names = cParentFolderPath.split(u'\\', Qt::SkipEmptyParts);
    QStringList candidates;
    if (!FetchPages(listingUrl(FilesBase(), 10, titleQuery(cFileName, true)), [&](const QJsonObject& entry) {
            if (!trashed(entry) && !parentIdOf(entry).isEmpty())
                candidates.append(GetJSONProp(entry, QStringLiteral("id")));
        }))
        return {};
    // A folder that is missing or trashed drops the candidate; a service that
    // cannot say ends the lookup without an id, its failure kept.
    const auto gone = [this] {
        // None covers a name that differs or a trashed folder, since neither records a failure;
        // NotFound is the 404 case of GetFileInfo.
        return LastFailure().Kind == TFailureKind::None || LastFailure().Kind == TFailureKind::NotFound;
    };
    for (const QString& candidate : candidates) {
        bool matches = true;
        std::unique_ptr<TGDriveItem> current = GetFileInfo(candidate);
        for (qsizetype i = names.size() - 1; matches && i >= 0; --i) {
            std::unique_ptr<TGDriveItem> parent = current ? GetFileInfo(current->ParentID) : nullptr;
            matches = parent && parent->FileName.compare(names.at(i), Qt::CaseInsensitive) == 0;
            current = std::move(parent);
        }
        if (matches)
            return candidate;
        if (!gone())
            return {};
    }
    // Reached when every candidate was dropped, including when there was none.
    fail(TFailureKind::NotFound, QStringLiteral("No document %1 in %2").arg(cFileName, cParentFolderPath));
    return {};
}

// Only the first non-trashed exact match in the folder is kept; later matches are ignored.
QString TAdvCustomGDrive::GetFileIDInFolder(const QString& cFileName, const QString& folderId)
{
    QString id;
    if (!FetchPages(listingUrl(FilesBase(), 10, inFolderQuery(folderId, titleQuery(cFileName, true))),
                    [&](const QJsonObject& entry) {
                        if (id.isEmpty() && !trashed(entry))
                            id = GetJSONProp(entry, QStringLiteral("id"));
                    }))
        return {};
    if (id.isEmpty())
        fail(TFailureKind::NotFound, QStringLiteral("No document %1 in the folder %2").arg(cFileName, folderId));
    return id;
}

// Returns an item that belongs to no list and is owned by the caller. An empty id gives nullptr
// with no failure recorded, and so does a trashed file. A 404 is recorded as NotFound; other
// failures keep what GetObject recorded.
std::unique_ptr<TGDriveItem> TAdvCustomGDrive::GetFileInfo(const QString& fileId)
{
    if (fileId.isEmpty())
        return nullptr;
    QJsonObject answer;
    if (!GetObject(FilesBase() + URLEncode(fileId), &answer)) {
        if (LastHttpStatus() == 404)
            fail(TFailureKind::NotFound, QStringLiteral("No file %1").arg(fileId));
        return nullptr;
    }
    if (trashed(answer))
        return nullptr;
    auto item = std::make_unique<TGDriveItem>(nullptr);
    ReadItemJSON(answer, item.get());
    return item;
}

// folder must be a TGDriveItem; its ID becomes the single parent reference of a new file or
// folder.
QJsonObject TAdvCustomGDrive::parentsMember(TCloudItem* folder)
{
    QJsonObject parent;
    parent.insert(QStringLiteral("kind"), QStringLiteral("drive#parentReference"));
    parent.insert(QStringLiteral("id"), static_cast<TGDriveItem*>(folder)->ID);
    parent.insert(QStringLiteral("isRoot"), false);
    return parent;
}

// Accepts only a folder or no parent at all; without a parent, the body carries no parents member.
// The title is the last segment of folderName. The new item is added to the parent's children with
// Size set to 0.
TCloudItem* TAdvCustomGDrive::CreateFolder(TCloudItem* parent, const QString& folderName)
{
    if (parent && parent->ItemType != TCloudItemType::ciFolder)
        return nullptr;
    QJsonObject body;
    body.insert(QStringLiteral("title"), LastPathSegment(folderName));
    body.insert(QStringLiteral("mimeType"), kGDriveFolderMimeType);
    if (parent)
        body.insert(QStringLiteral("parents"), QJsonArray{parentsMember(parent)});
    QJsonObject answer;
    if (!SendObject(FilesBase(), body, &answer, THTTPCommand::hcPost)
        || GetJSONProp(answer, QStringLiteral("title")).isEmpty())
        return nullptr;
    auto* item = static_cast<TGDriveItem*>(ChildrenOf(parent)->Add());
    ReadItemJSON(answer, item);
    item->Size = 0;
    return item;
}

bool TAdvCustomGDrive::Delete(TCloudItem* item)
{
    auto* gitem = dynamic_cast<TGDriveItem*>(item);
    if (!gitem || gitem->ID.isEmpty())
        return false;
    // Moves the file to the trash with an empty POST rather than removing it. Success needs a 2xx
    // status, a JSON object as the answer and no error member in it.
    const QString url = FilesBase() + URLEncode(gitem->ID) + QStringLiteral("/trash");
    QByteArray response;
    const int status = HttpsPost(ExtractServer(url), RemoveServer(url), BearerHeaders(), QByteArray(), response);
    QJsonObject answer;
    return IsHttpSuccess(status) && ParseJSONObject(response, &answer) && !answer.contains(QStringLiteral("error"));
}

bool TAdvCustomGDrive::Download(TCloudItem* item, const QString& targetFile)
{
    auto* gitem = dynamic_cast<TGDriveItem*>(item);
    if (!gitem || gitem->DownloadURL.isEmpty())
        return fail(QStringLiteral("No download address"));
    // Only a whole 2xx answer reaches the target; the Bearer header goes to the service's hosts only.
    return HttpsGet(CloudSettings::current().serviceAddress(gitem->DownloadURL), BearerHeaders(), targetFile,
                    gitem->Size);
}

TCloudItem* TAdvCustomGDrive::Upload(TCloudItem* folder, const QString& fileName)
{
    return Upload(folder, fileName, QString());
}

TCloudItem* TAdvCustomGDrive::Upload(TCloudItem* folder, const QString& fileName, const QString& description)
{
    QJsonObject body;
    // The title keeps the file's extension; SimpleUpload drops it.
    body.insert(QStringLiteral("title"), QFileInfo(fileName).fileName());
    body.insert(QStringLiteral("description"), description);
    return uploadWith(folder, fileName, body, QString());
}

TCloudItem* TAdvCustomGDrive::SimpleUpload(TCloudItem* folder, const QString& fileName)
{
    // completeBaseName drops only the last suffix: report.v2.docx gives report.v2, used as both
    // title and description.
    const QString name = QFileInfo(fileName).completeBaseName();
    QJsonObject body;
    body.insert(QStringLiteral("title"), name);
    body.insert(QStringLiteral("description"), name);
    // The conversion is a parameter of the insert request, not a member of the file resource.
    return uploadWith(folder, fileName, body, QStringLiteral("?convert=true"));
}

// Creates the file from its metadata first, then sends the bytes to the id it received. The
// caller's metadata is copied and given the file's MIME type and, when there is a folder, its
// parent reference. A file that does not exist locally fails before any request is made.
TGDriveItem* TAdvCustomGDrive::uploadWith(TCloudItem* folder, const QString& fileName, const QJsonObject& metadata,
                                          const QString& query)
{
    if (!QFileInfo(fileName).isFile()) {
        fail(TFailureKind::Local, QStringLiteral("Cannot read file %1").arg(fileName));
        return nullptr;
    }
    QJsonObject body = metadata;
    body.insert(QStringLiteral("mimeType"), GetMimeType(fileName));
    if (folder)
        body.insert(QStringLiteral("parents"), QJsonArray{parentsMember(folder)});
    QJsonObject answer;
    if (!SendObject(FilesBase() + query, body, &answer, THTTPCommand::hcPost))
        return nullptr;
    const QString id = GetJSONProp(answer, QStringLiteral("id"));
    if (id.isEmpty()) {
        fail(QStringLiteral("Upload Error: ") + QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
        return nullptr;
    }
    TGDriveItem* item = UploadContent(folder, nullptr, fileName, id);
    if (!item) {
        // No empty document stays behind in place of one whose content never arrived.
        TGDriveItem placeholder(nullptr);
        placeholder.ID = id;
        // KeepFailure and RestoreFailure keep the upload's reason as LastFailure, whatever the
        // clean-up Delete records.
        const TFailureState failure = KeepFailure();
        Delete(&placeholder);
        RestoreFailure(failure);
    }
    return item;
}

bool TAdvCustomGDrive::SharePublic(TGDriveItem* item)
{
    if (!item || item->ID.isEmpty())
        return false;
    // Grants read access to anyone. The result is SendObject's, whatever the answer contains.
    const QJsonObject body{{QStringLiteral("role"), QStringLiteral("reader")},
                           {QStringLiteral("type"), QStringLiteral("anyone")},
                           {QStringLiteral("value"), QStringLiteral("me")}};
    QJsonObject answer;
    return SendObject(FilesBase() + URLEncode(item->ID) + QStringLiteral("/permissions"), body, &answer,
                      THTTPCommand::hcPost);
}

bool TAdvCustomGDrive::UnsharePublic(TGDriveItem* item)
{
    if (!item || item->ID.isEmpty())
        return false;
    const QString url = FilesBase() + URLEncode(item->ID) + QStringLiteral("/permissions/anyone");
    QByteArray response;
    const int status = HttpsDelete(ExtractServer(url), RemoveServer(url), BearerHeaders(), response);
    // A status of 0 leaves the transfer's failure in place; any other status outside 2xx is
    // recorded.
    return status != 0 && (IsHttpSuccess(status) || fail(QStringLiteral("HTTP status %1").arg(status)));
}

TGDriveItem* TAdvCustomGDrive::Update(TGDriveItem* item, const QString& fileName)
{
    if (!item || item->ID.isEmpty())
        return nullptr;
    // The item keeps its id and is refreshed in place from the answer.
    return UploadContent(nullptr, item, fileName, item->ID);
}

TGDriveItem* TAdvCustomGDrive::UploadContent(TCloudItem* folder, TGDriveItem* existing, const QString& fileName,
                                             const QString& fileId)
{
    // The file's bytes as the whole body of a media upload.
    const QString url = ApiHost() + QStringLiteral("/upload/drive/v2/files/") + URLEncode(fileId)
        + QStringLiteral("?uploadType=media");
    const QFileInfo info(fileName);
    // HttpsPut takes the file by its folder and name and sends its contents as the request body.
    const QByteArray response =
        HttpsPut(url, info.absolutePath(), info.fileName(), BearerHeaders(), QByteArray(), THTTPCommand::hcPut);
    QJsonObject answer;
    if (response.isEmpty())
        return nullptr; // the transfer's failure, or its error status, stands
    if (!ParseJSONObject(response, &answer) || GetJSONProp(answer, QStringLiteral("id")).isEmpty()) {
        fail(QStringLiteral("The upload's answer names no file"));
        return nullptr;
    }
    // With no existing item, a new one is added to the folder's children; otherwise the existing
    // one is overwritten from the answer.
    TGDriveItem* item = existing ? existing : static_cast<TGDriveItem*>(ChildrenOf(folder)->Add());
    ReadItemJSON(answer, item);
    return item;
}

bool TAdvCustomGDrive::Rename(TGDriveItem* item, const QString& name)
{
    if (!item)
        return false;
    QJsonObject body;
    body.insert(QStringLiteral("title"), name);
    QJsonObject answer;
    // The rename counts only if the answer carries a non-empty title.
    return SendObject(FilesBase() + URLEncode(item->ID), body, &answer, THTTPCommand::hcPatch)
        && !GetJSONProp(answer, QStringLiteral("title")).isEmpty();
}
