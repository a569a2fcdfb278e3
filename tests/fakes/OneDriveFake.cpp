/*
 * Simulates OneDrive's Graph v1.0 item API, the Microsoft account sign-in pages and resumable
 * upload sessions on three local servers: the login pages, the API server (which also hosts the
 * token endpoint) and a separate upload server. Items live in one map keyed by id, starting with a
 * ready-made "root" folder, and each item names its parent by id. A client visits the authorize
 * page, which records the PKCE challenge and redirects according to the consent setting. It then
 * exchanges the code at the token endpoint and sends bearer requests, which answer dispatches by
 * method and path. Large files go through createUploadSession and then ranged PUTs to the upload
 * server, and the file is stored when the last range arrives. All shared state sits behind one
 * recursive mutex, because handlers that hold it call helpers such as idOf and addFile that lock
 * it again.
 */
#include "OneDriveFake.h"

#include "FakeReplies.h"
#include "PlainLoginPages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>


namespace fakes {

namespace {

// The simple PUT upload accepts bodies up to 4 MiB (4,194,304 bytes); one byte more is answered
// with 413.
constexpr std::size_t kSimpleUploadLimit = 4 * 1024 * 1024;
// Every fragment except the final one must be a whole multiple of 320 KiB (327,680 bytes).
constexpr qint64 kFragmentUnit = 320 * 1024;
constexpr qint64 kFragmentLimit = 60 * 1024 * 1024;

// Builds the Graph error shape {"error":{"code":…,"message":…}} that every failure on the API and
// upload servers returns.
ScriptedAnswer apiError(int status, const QString& code, const QString& message)
{
    return ScriptedAnswer::text(status, CompactJson({{"error", QJsonObject{{"code", code}, {"message", message}}}}));
}

} // namespace

OneDriveFake::OneDriveFake()
    : m_login(std::make_unique<PlainLoginPages>())
{
    // The root has id and name "root" and an empty parent; the empty parent is what ends the
    // ancestor walk in search.
    m_items.insert(QStringLiteral("root"), Item{QStringLiteral("root"), QString(), QStringLiteral("root"), true, {}});
    server.setFallback([this](const RecordedRequest& request) { return answer(request); });
    // Fragments arrive on a server of their own, whose address createSession places in each
    // uploadUrl.
    uploads.setFallback([this](const RecordedRequest& request) { return fragment(request); });
    m_login->page("/oauth20_authorize.srf", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string state = req.get_param_value("state");
        {
            // Only the challenge from the latest authorize visit is kept, so a second visit
            // replaces the first one that token checks the verifier against.
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            m_challenge = QString::fromStdString(req.get_param_value("code_challenge"));
        }
        const std::string redirect = req.get_param_value("redirect_uri");
        const ConsentRedirects to = RedirectsFor(redirect, validCode.toStdString(), state);
        // LookAlike sends a valid code to a path that only resembles the desktop redirect, Stay
        // answers with a page that never redirects, and Page offers links to the granted and
        // denied addresses.
        switch (consent) {
        case Consent::Grant: res.set_redirect(to.granted); break;
        case Consent::Deny: res.set_redirect(to.denied); break;
        case Consent::ForgedState: res.set_redirect(to.forged); break;
        case Consent::LookAlike:
            res.set_redirect("/oauth20_desktop.srf.evil?code=" + validCode.toStdString() + "&state=" + state);
            break;
        case Consent::Stay: res.set_content("<html><body>Accedi</body></html>", "text/html"); break;
        case Consent::Page:
            res.set_content(PlainLoginPages::choicePage("Microsoft account",
                                                        "The app " + req.get_param_value("client_id")
                                                            + " would like to access your OneDrive files.",
                                                        to.granted, to.denied),
                            "text/html");
            break;
        }
    });
    // The real redirect target and its look-alike both answer an empty page, so the client has to
    // read the code from the address it was sent to.
    auto page = [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body></body></html>", "text/html");
    };
    m_login->page("/oauth20_desktop.srf", page);
    m_login->page("/oauth20_desktop.srf.evil", page);
}

OneDriveFake::~OneDriveFake()
{
    m_login->stop();
    uploads.stop();
    server.stop();
}

bool OneDriveFake::start(std::string* error)
{
    // Short-circuits: if the login pages fail to start, the other two servers are not started and
    // error describes that first failure.
    return m_login->start(error) && server.start(error) && uploads.start(error);
}

int OneDriveFake::fragments() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_fragments;
}

int OneDriveFake::cancelledSessions() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_cancelled;
}

QString OneDriveFake::store(const QString& parent, const QString& name, const QByteArray& content)
{
    // A child whose name matches case-insensitively gets its bytes replaced and keeps its id;
    // otherwise an empty file is created first. Callers hold the mutex while the entry is written.
    QString target = idOf(parent, name);
    if (target.isEmpty())
        target = addFile(parent, name, {});
    m_items[target].content = content;
    return target;
}

ScriptedAnswer OneDriveFake::createSession(const QString& parent, const QString& name)
{
    // An empty name, an unknown parent or a parent that is a file all give 404 before any session
    // exists.
    if (name.isEmpty() || !m_items.contains(parent) || !m_items[parent].folder)
        return apiError(404, QStringLiteral("itemNotFound"), QStringLiteral("The parent does not exist"));
    // Draws on the same counter as item ids, so opening a session also advances the number of the
    // next item.
    const QString id = QStringLiteral("sessione%1").arg(++m_nextId);
    // A total of -1 marks that no fragment has fixed the file size yet.
    m_sessions.insert(id, Session{parent, name, -1, {}});
    return ScriptedAnswer::text(200, CompactJson({{"uploadUrl", QString::fromStdString(uploads.baseUrl()) + QStringLiteral("/up/") + id},
                                           {"expirationDateTime", "2026-12-08T10:00:00Z"},
                                           {"nextExpectedRanges", QJsonArray{"0-"}}}));
}

ScriptedAnswer OneDriveFake::fragment(const RecordedRequest& request)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // For "/up/sessione5" the text after the second slash gives the session id "sessione5".
    const QString id = QString::fromStdString(request.path).section(u'/', 2);
    if (!QString::fromStdString(request.path).startsWith(QStringLiteral("/up/")) || !m_sessions.contains(id))
        return apiError(404, QStringLiteral("itemNotFound"), QStringLiteral("The upload session does not exist"));
    // Cancelling is handled before the Authorization rule, so a DELETE succeeds with or without a
    // token; the received bytes are discarded.
    if (request.method == "DELETE") {
        m_sessions.remove(id);
        ++m_cancelled;
        return ScriptedAnswer::text(204, "", "text/plain");
    }
    // The session's address is its authority: a bearer token there is refused.
    if (request.hasHeader("Authorization"))
        return apiError(401, QStringLiteral("unauthenticated"), QStringLiteral("No Authorization header on an upload URL"));
    // This one-shot failure is returned before the range is read, so the session stays unchanged
    // and the same fragment can be sent again.
    if (failNextFragment) {
        const int status = failNextFragment;
        failNextFragment = 0;
        return apiError(status, QStringLiteral("generalException"), QStringLiteral("guasto"));
    }
    Session& session = m_sessions[id];
    // "bytes first-last/total"
    const QString range = QString::fromStdString(request.header("Content-Range"));
    // Example: "bytes 0-327679/1000000" gives first 0, last 327679, total 1000000 and length
    // 327680, one unit; it is not final because 327680 differs from 1000000.
    const QString span = range.section(u' ', 1);
    const qint64 first = span.section(u'-', 0, 0).toLongLong();
    const qint64 last = span.section(u'-', 1).section(u'/', 0, 0).toLongLong();
    const qint64 total = span.section(u'/', 1).toLongLong();
    const qint64 length = last - first + 1;
    const bool final = last + 1 == total;
    // Any of these rejects the fragment with 400 and leaves the session unchanged: a malformed
    // header, a total differing from an earlier fragment's, a body whose size disagrees with the
    // range, more than 60 MiB, or a non-final length off the 320 KiB grid.
    if (request.method != "PUT" || !range.startsWith(QStringLiteral("bytes ")) || total <= 0 || length <= 0
        || (session.total >= 0 && total != session.total) || length != qint64(request.bodySize)
        || length > kFragmentLimit || (!final && length % kFragmentUnit != 0))
        return apiError(400, QStringLiteral("invalidRange"), QStringLiteral("Bad Content-Range ") + range);
    // Ranges must follow each other with no gap or overlap: first must equal the bytes held so
    // far, otherwise 416 names the expected start.
    if (first != session.received.size())
        return apiError(416, QStringLiteral("invalidRange"), QStringLiteral("Expected the range from %1").arg(session.received.size()));
    ++m_fragments;
    session.total = total;
    session.received += QByteArray::fromStdString(request.body);
    // Sending 1,000,000 bytes as 0-655359 and then 655360-999999 gives 202 with "655360-", then
    // 201; the second part is 344,640 bytes, which is allowed only because it is final.
    if (!final)
        return ScriptedAnswer::text(202, CompactJson({{"expirationDateTime", "2026-12-08T10:00:00Z"},
                                               {"nextExpectedRanges", QJsonArray{QStringLiteral("%1-").arg(last + 1)}}}));
    // The session is removed before storing, so a later PUT to the same URL gets 404.
    const Session done = m_sessions.take(id);
    return ScriptedAnswer::text(201, CompactJson(metadata(m_items[store(done.parent, done.name, done.received)])));
}

ScriptedAnswer OneDriveFake::search(const QString& folder, const QString& call)
{
    // search(q='text'), a quote in the text doubled.
    const QString text = call.mid(10, call.size() - 12).replace(QStringLiteral("''"), QStringLiteral("'")).toLower();
    QJsonArray values;
    for (const Item& item : m_items) {
        bool below = false;
        // Climbs the parent chain. The folder itself never matches, only its descendants at any
        // depth; an unknown parent id yields a default item with an empty parent and stops the
        // climb.
        for (QString p = item.parent; !p.isEmpty() && !below; p = m_items.value(p).parent)
            below = p == folder;
        // An empty search text matches every descendant.
        if (below && item.name.toLower().contains(text))
            values.append(metadata(item));
    }
    return ScriptedAnswer::text(200, CompactJson({{"value", values}}));
}

QStringList OneDriveFake::rotatedRefreshTokens() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_rotated;
}

void OneDriveFake::lapse(const QString& refresh)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A lapsed token is refused by token even though it was issued.
    m_lapsed.append(refresh);
}

QString OneDriveFake::loginBase() const
{
    return QString::fromStdString(m_login->base());
}

std::vector<std::string> OneDriveFake::loginPaths() const
{
    return m_login->paths();
}

QString OneDriveFake::addFolder(const QString& parentId, const QString& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Folders and files share one counter and one map; no duplicate name is checked here, while
    // answer checks with idOf before it creates a folder.
    const QString id = QStringLiteral("ID%1").arg(++m_nextId);
    m_items.insert(id, Item{id, parentId, name, true, {}});
    return id;
}

QString OneDriveFake::addFile(const QString& parentId, const QString& name, const QByteArray& content)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const QString id = QStringLiteral("ID%1").arg(++m_nextId);
    m_items.insert(id, Item{id, parentId, name, false, content});
    return id;
}

QByteArray OneDriveFake::content(const QString& id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_items.value(id).content;
}

QString OneDriveFake::idOf(const QString& parentId, const QString& name) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Returns the first case-insensitive match among the parent's children, or an empty id when
    // there is none.
    for (const Item& item : m_items)
        if (item.parent == parentId && item.name.compare(name, Qt::CaseInsensitive) == 0)
            return item.id;
    return {};
}

QStringList OneDriveFake::childNames(const QString& parentId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QStringList names;
    for (const Item& item : m_items)
        if (item.parent == parentId)
            names << item.name;
    names.sort();
    return names;
}

QJsonObject OneDriveFake::metadata(const Item& item) const
{
    // Size comes from the stored bytes, so folders report 0; the timestamps and creator are fixed.
    QJsonObject o{{"id", item.id},
                  {"name", item.name},
                  {"size", item.content.size()},
                  {"webUrl", QStringLiteral("https://onedrive.example/") + item.id},
                  {"createdDateTime", "2026-12-01T10:00:00Z"},
                  {"lastModifiedDateTime", "2026-12-01T10:00:01Z"},
                  {"createdBy", QJsonObject{{"user", QJsonObject{{"id", "u1"}, {"displayName", "Utente Prova"}}}}}};
    // Clients tell the two kinds apart by the folder or file facet; childCount is always 0.
    if (item.folder)
        o.insert("folder", QJsonObject{{"childCount", 0}});
    else
        o.insert("file", QJsonObject{{"mimeType", "application/octet-stream"}});
    return o;
}

ScriptedAnswer OneDriveFake::token(const RecordedRequest& request)
{
    // Parameters come from the form body. The endpoint needs no bearer token and runs with
    // answer's lock held.
    const auto value = [&request](const char* name) { return FormField(request.body, name); };
    const QString grant = value("grant_type");
    if (grant == QStringLiteral("refresh_token")) {
        // Every refresh hands out a new refresh token; the one used is not
        // revoked, it only lapses at the end of its life.
        const QString used = value("refresh_token");
        // A refresh token is accepted if it is the original or any rotated one and has not been
        // passed to lapse; using it does not revoke it.
        if ((used != refreshToken && !m_rotated.contains(used)) || m_lapsed.contains(used))
            return ScriptedAnswer::text(400, CompactJson({{"error", "invalid_grant"},
                                                   {"error_description", "The refresh token has expired or is invalid"}}));
        // With refreshToken "R", the first refresh returns "R-r1" and the second "R-r2"; the
        // access token stays the same each time.
        m_rotated.append(QStringLiteral("%1-r%2").arg(refreshToken).arg(m_rotated.size() + 1));
        return ScriptedAnswer::text(200, CompactJson({{"access_token", accessToken},
                                               {"refresh_token", m_rotated.last()},
                                               {"token_type", "bearer"},
                                               {"expires_in", 3600}}));
    }
    const QString verifier = value("code_verifier");
    const QString challenge = QString::fromLatin1(PkceS256(verifier.toLatin1()));
    // The code grant needs the fixed valid code and a verifier whose S256 hash equals the
    // challenge from the latest authorize visit; any mismatch gives a bare invalid_grant.
    if (grant != QStringLiteral("authorization_code") || value("code") != validCode || challenge != m_challenge)
        return ScriptedAnswer::text(400, CompactJson({{"error", "invalid_grant"}}));
    return ScriptedAnswer::text(200, CompactJson({{"access_token", accessToken},
                                           {"refresh_token", refreshToken},
                                           {"token_type", "bearer"},
                                           {"expires_in", 3600}}));
}

ScriptedAnswer OneDriveFake::answer(const RecordedRequest& request)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The token endpoint is matched before the bearer check, since the client has no token yet.
    if (request.method == "POST" && request.path == "/oauth20_token.srf")
        return token(request);
    // Only the exact header "Bearer " followed by accessToken passes; a token in the query or any
    // other value gets 401.
    if (request.header("Authorization") != "Bearer " + accessToken.toStdString())
        return apiError(401, QStringLiteral("unauthenticated"), QStringLiteral("Access token is missing or invalid"));
    const QString prefix = QStringLiteral("/v1.0/drive/items/");
    // The path is percent-decoded before matching, so escaped names compare as plain text.
    const QString path = QUrl::fromPercentEncoding(QByteArray::fromStdString(request.path));
    if (request.method == "GET" && path == QStringLiteral("/v1.0/drive/"))
        return ScriptedAnswer::text(200, CompactJson({{"id", "b!drive"},
                                               {"driveType", "personal"},
                                               {"owner", QJsonObject{{"user", QJsonObject{{"id", "u1"}, {"displayName", "Utente Prova"}}}}},
                                               {"quota", QJsonObject{{"total", 5368709120.0}, {"used", 1048576}, {"remaining", 5367660544.0}}}}));
    if (!path.startsWith(prefix))
        return apiError(404, QStringLiteral("itemNotFound"), QStringLiteral("Not found"));
    // Addressed by path below a parent: "{parent-id}:/{name}:/createUploadSession".
    if (request.method == "POST" && path.endsWith(QStringLiteral(":/createUploadSession"))) {
        // "ID3:/report.pdf:/createUploadSession" yields parent "ID3" and name "report.pdf"; this
        // runs before the item lookup because createSession checks the parent itself.
        const QString rest = path.mid(prefix.size());
        return createSession(rest.section(QStringLiteral(":/"), 0, 0), rest.section(QStringLiteral(":/"), 1, 1));
    }
    // "ID3/children/a.txt/content" splits into four parts; value() gives an empty string past the
    // end.
    const QStringList parts = path.mid(prefix.size()).split(u'/');
    const QString id = parts.value(0);
    if (!m_items.contains(id))
        return apiError(404, QStringLiteral("itemNotFound"), QStringLiteral("Item does not exist"));
    const QString what = parts.value(1);
    if (request.method == "GET" && parts.size() == 1)
        return ScriptedAnswer::text(200, CompactJson(metadata(m_items[id])));
    if (request.method == "DELETE" && parts.size() == 1) {
        // Only this entry is removed; items below it keep their old parent id.
        m_items.remove(id);
        return ScriptedAnswer::text(204, "", "text/plain");
    }
    if (request.method == "GET" && what.startsWith(QStringLiteral("search(q='")) && what.endsWith(QStringLiteral("')")))
        return search(id, what);
    if (request.method == "POST" && what == QStringLiteral("createLink")) {
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
        // Only "view" links are supported; the link is derived from the id and nothing is
        // recorded.
        if (body.value("type").toString() != QStringLiteral("view"))
            return apiError(400, QStringLiteral("invalidRequest"), QStringLiteral("Unsupported link type"));
        return ScriptedAnswer::text(201, CompactJson({{"id", QStringLiteral("link-") + id},
                                               {"roles", QJsonArray{"read"}},
                                               {"link", QJsonObject{{"type", "view"},
                                                                    {"webUrl", QStringLiteral("https://1drv.example/v/") + id}}}}));
    }
    if (request.method == "GET" && what == QStringLiteral("content")) {
        ScriptedAnswer a = ScriptedAnswer::text(200, m_items[id].content.toStdString(), "application/octet-stream");
        return a;
    }
    if (request.method == "GET" && what == QStringLiteral("children")) {
        QList<Item> children;
        for (const Item& item : m_items)
            if (item.parent == id)
                children << item;
        const QUrlQuery query(QUrl(QString::fromStdString(request.target)));
        // $skiptoken is an offset and counts as 0 when absent. With pageSize 2 and five children:
        // skip 0 returns two items and a nextLink with 2, skip 2 returns two and a nextLink with
        // 4, skip 4 returns one and no nextLink.
        const int skip = query.queryItemValue(QStringLiteral("$skiptoken")).toInt();
        QJsonArray values;
        for (int i = skip; i < children.size() && i < skip + pageSize; ++i)
            values.append(metadata(children[i]));
        QJsonObject page{{"value", values}};
        if (skip + pageSize < children.size())
            page.insert("@odata.nextLink", QString::fromStdString(server.baseUrl()) + prefix + id
                                               + QStringLiteral("/children?$skiptoken=%1").arg(skip + pageSize));
        return ScriptedAnswer::text(200, CompactJson(page));
    }
    // This always creates a folder named by the body's "name" and reads no other field; a
    // case-insensitive clash gives 409.
    if (request.method == "POST" && what == QStringLiteral("children") && parts.size() == 2) {
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
        const QString name = body.value("name").toString();
        if (!idOf(id, name).isEmpty())
            return apiError(409, QStringLiteral("nameAlreadyExists"), QStringLiteral("An item with the same name already exists"));
        return ScriptedAnswer::text(201, CompactJson(metadata(m_items[addFolder(id, name)])));
    }
    if (request.method == "PUT" && what == QStringLiteral("children") && parts.value(3) == QStringLiteral("content")) {
        // One-shot, and checked before the size limit, so even an oversized body consumes it.
        if (failNextUpload) {
            const int status = failNextUpload;
            failNextUpload = 0;
            return apiError(status, QStringLiteral("generalException"), QStringLiteral("guasto"));
        }
        if (request.bodySize > kSimpleUploadLimit)
            return apiError(413, QStringLiteral("requestEntityTooLarge"), QStringLiteral("The simple upload takes up to 4 MB"));
        // The name is the third part of the path; an existing same-named child has its content
        // replaced rather than a duplicate being made.
        const QString target = store(id, parts.value(2), QByteArray::fromStdString(request.body));
        return ScriptedAnswer::text(201, CompactJson(metadata(m_items[target])));
    }
    // Every method and path combination not matched above ends here.
    return apiError(400, QStringLiteral("invalidRequest"), QStringLiteral("Unsupported request"));
}

} // namespace fakes
