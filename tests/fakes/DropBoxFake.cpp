#include "DropBoxFake.h"

#include "FakeReplies.h"
#include "PlainLoginPages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>


namespace fakes {

namespace {

ScriptedAnswer error409(const QString& summary)
{
    const QString tag = summary.section(u'/', 0, 0);
    return ScriptedAnswer::text(409, CompactJson({{"error_summary", summary + QStringLiteral("/..")},
                                           {"error", QJsonObject{{".tag", tag}}}}));
}

QString parentOf(const QString& path)
{
    return path.left(path.lastIndexOf(u'/'));
}

QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

DropBoxFake::DropBoxFake()
    : m_web(std::make_unique<PlainLoginPages>())
{
    server.setFallback([this](const RecordedRequest& request) { return answer(request); });
    m_web->page("/oauth2/authorize", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string state = req.get_param_value("state");
        const std::string redirect = req.get_param_value("redirect_uri");
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            m_challenge = QString::fromStdString(req.get_param_value("code_challenge"));
            m_redirect = QString::fromStdString(redirect);
            m_offline = req.get_param_value("token_access_type") == "offline";
        }
        const ConsentRedirects to = RedirectsFor(redirect, validCode.toStdString(), state,
                                                 "&error_description=The+user+chose+not+to+give+"
                                                 "your+app+access+to+their+Dropbox+account.");
        switch (consent) {
        case Consent::Grant: res.set_redirect(to.granted); break;
        case Consent::Deny: res.set_redirect(to.denied); break;
        case Consent::ForgedState: res.set_redirect(to.forged); break;
        case Consent::Stay: res.set_content("<html><body>Accedi</body></html>", "text/html"); break;
        case Consent::Page:
            res.set_content(PlainLoginPages::choicePage("Dropbox", "The app " + req.get_param_value("client_id")
                                                                       + " would like access to the files and folders in your Dropbox.",
                                                        to.granted, to.denied),
                            "text/html");
            break;
        }
    });
}

DropBoxFake::~DropBoxFake()
{
    m_web->stop();
    server.stop();
}

bool DropBoxFake::start(std::string* error)
{
    return m_web->start(error) && server.start(error);
}

void DropBoxFake::failCall(const QString& call, int status, int skip)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_faults[call] = Fault{status, skip};
}

bool DropBoxFake::faultFor(const QString& call, ScriptedAnswer* answer)
{
    if (!m_faults.contains(call))
        return false;
    Fault& fault = m_faults[call];
    if (fault.skip-- > 0)
        return false;
    *answer = ScriptedAnswer::text(fault.status, CompactJson({{"error_summary", "internal_error/"}}));
    m_faults.remove(call);
    return true;
}

void DropBoxFake::expireAccessToken()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_expired << accessToken;
}

int DropBoxFake::refreshes() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_refreshes;
}

bool DropBoxFake::offlineAsked() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_offline;
}

bool DropBoxFake::revoked() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_revoked;
}

QString DropBoxFake::webBase() const
{
    return QString::fromStdString(m_web->base());
}

std::vector<std::string> DropBoxFake::webTargets() const
{
    return m_web->targets();
}

void DropBoxFake::addFolder(const QString& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_entries[path.toLower()] = Entry{path, true, {}, 1};
}

void DropBoxFake::addFile(const QString& path, const QByteArray& content)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_entries[path.toLower()] = Entry{path, false, content, 1};
}

bool DropBoxFake::exists(const QString& path) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_entries.contains(path.toLower());
}

QByteArray DropBoxFake::content(const QString& path) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_entries.value(path.toLower()).content;
}

QStringList DropBoxFake::paths() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QStringList result;
    for (const Entry& e : m_entries)
        result << e.display;
    result.sort();
    return result;
}

QByteArray DropBoxFake::metadata(const Entry& e) const
{
    QJsonObject o{{".tag", e.folder ? "folder" : "file"},
                  {"name", nameOf(e.display)},
                  {"path_lower", e.display.toLower()},
                  {"path_display", e.display},
                  {"id", QStringLiteral("id:") + QString::number(qHash(e.display.toLower()))}};
    if (!e.folder) {
        o.insert("size", e.content.size());
        o.insert("rev", QStringLiteral("%1").arg(e.rev, 9, 10, QLatin1Char('0')));
        o.insert("client_modified", "2026-12-01T10:00:00Z");
        o.insert("server_modified", "2026-12-01T10:00:01Z");
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

ScriptedAnswer DropBoxFake::answer(const RecordedRequest& request)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (request.method == "POST" && request.path == "/oauth2/token")
        return token(request);
    const std::string auth = request.header("Authorization");
    const QString bearer = auth.rfind("Bearer ", 0) == 0 ? QString::fromStdString(auth.substr(7)) : QString();
    if (!bearer.isEmpty() && m_expired.contains(bearer))
        return ScriptedAnswer::text(401, CompactJson({{"error_summary", "expired_access_token/"},
                                               {"error", QJsonObject{{".tag", "expired_access_token"}}}}));
    if (m_revoked || bearer != accessToken)
        return ScriptedAnswer::text(401, CompactJson({{"error_summary", "invalid_access_token/"},
                                               {"error", QJsonObject{{".tag", "invalid_access_token"}}}}));
    if (request.path == "/2/auth/token/revoke") {
        m_revoked = true;
        return ScriptedAnswer::text(200, "null");
    }
    ScriptedAnswer fault;
    if (request.path.rfind("/2/", 0) == 0 && faultFor(QString::fromStdString(request.path.substr(3)), &fault))
        return fault;
    if (request.path == "/2/files/upload")
        return upload(request);
    if (request.path == "/2/files/download")
        return download(request);
    if (request.method == "POST" && request.path.rfind("/2/", 0) == 0)
        return rpc(QString::fromStdString(request.path.substr(3)), request);
    return ScriptedAnswer::text(404, "not found", "text/plain");
}

ScriptedAnswer DropBoxFake::token(const RecordedRequest& request)
{
    const auto value = [&request](const char* name) { return FormField(request.body, name); };
    if (value("grant_type") == QStringLiteral("refresh_token")) {
        if (m_revoked || value("refresh_token") != refreshToken)
            return ScriptedAnswer::text(400, CompactJson({{"error", "invalid_grant"},
                                                   {"error_description", "refresh token is invalid or revoked"}}));
        accessToken = QStringLiteral("tok-dbx-rinnovato-%1").arg(++m_refreshes);
        return ScriptedAnswer::text(200, CompactJson({{"access_token", accessToken},
                                               {"token_type", "bearer"},
                                               {"expires_in", 14400}}));
    }
    if (value("grant_type") != QStringLiteral("authorization_code") || value("code") != validCode)
        return ScriptedAnswer::text(400, CompactJson({{"error", "invalid_grant"}}));
    // After a login page: the same redirect address and the PKCE proof.
    if (!m_redirect.isEmpty() && value("redirect_uri") != m_redirect)
        return ScriptedAnswer::text(400, CompactJson({{"error", "invalid_grant"}, {"error_description", "redirect_uri mismatch"}}));
    if (!m_challenge.isEmpty()) {
        const QString proof = QString::fromLatin1(PkceS256(value("code_verifier").toLatin1()));
        if (proof != m_challenge)
            return ScriptedAnswer::text(400, CompactJson({{"error", "invalid_grant"}, {"error_description", "invalid code verifier"}}));
    }
    QJsonObject answer{{"access_token", accessToken},
                       {"token_type", "bearer"},
                       {"expires_in", 14400},
                       {"account_id", "dbid:prova"}};
    if (m_offline)
        answer.insert("refresh_token", refreshToken);
    return ScriptedAnswer::text(200, CompactJson(answer));
}

ScriptedAnswer DropBoxFake::rpc(const QString& call, const RecordedRequest& request)
{
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
    const QString path = body.value("path").toString();
    const QString key = path.toLower();
    if (call == QStringLiteral("users/get_current_account"))
        return ScriptedAnswer::text(200, CompactJson({{"account_id", "dbid:prova"},
                                               {"country", "IT"},
                                               {"name", QJsonObject{{"display_name", "Utente Prova"}}}}));
    if (call == QStringLiteral("users/get_space_usage"))
        return ScriptedAnswer::text(200, CompactJson({{"used", 1000},
                                               {"allocation", QJsonObject{{"allocated", 2000000}}}}));
    if (call == QStringLiteral("files/list_folder")) {
        if (!key.isEmpty() && (!m_entries.contains(key) || !m_entries[key].folder))
            return error409(QStringLiteral("path/not_found"));
        return listPage(key, 0);
    }
    if (call == QStringLiteral("files/list_folder/continue")) {
        const QString cursor = body.value("cursor").toString();
        if (!m_cursors.contains(cursor))
            return error409(QStringLiteral("reset"));
        return listPage(m_cursors[cursor].first, m_cursors[cursor].second);
    }
    if (call == QStringLiteral("files/get_metadata")) {
        if (!m_entries.contains(key))
            return error409(QStringLiteral("path/not_found"));
        return ScriptedAnswer::text(200, metadata(m_entries[key]).toStdString());
    }
    // The retired forms (files/create_folder, files/delete, files/move) are
    // not served: the v2 routes take the same arguments and answer with the
    // entry under "metadata" (a folder's own, without its ".tag", for create_folder_v2).
    if (call == QStringLiteral("files/create_folder_v2")) {
        if (m_entries.contains(key))
            return error409(QStringLiteral("path/conflict/folder"));
        if (!parentOf(key).isEmpty() && !m_entries.contains(parentOf(key)))
            m_entries[parentOf(key)] = Entry{parentOf(path), true, {}, 1};
        m_entries[key] = Entry{path, true, {}, 1};
        QJsonObject folder = QJsonDocument::fromJson(metadata(m_entries[key])).object();
        folder.remove(".tag");
        return ScriptedAnswer::text(200, CompactJson({{"metadata", folder}}));
    }
    if (call == QStringLiteral("files/delete_v2")) {
        if (!m_entries.contains(key))
            return error409(QStringLiteral("path_lookup/not_found"));
        const QByteArray meta = metadata(m_entries[key]);
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = (it.key() == key || it.key().startsWith(key + u'/')) ? m_entries.erase(it) : std::next(it);
        return ScriptedAnswer::text(200, CompactJson({{"metadata", QJsonDocument::fromJson(meta).object()}}));
    }
    if (call == QStringLiteral("files/move_v2")) {
        const QString from = body.value("from_path").toString().toLower();
        const QString to = body.value("to_path").toString();
        if (!m_entries.contains(from))
            return error409(QStringLiteral("from_lookup/not_found"));
        if (m_entries.contains(to.toLower()))
            return error409(QStringLiteral("to/conflict/file"));
        Entry moved = m_entries.take(from);
        moved.display = to;
        m_entries[to.toLower()] = moved;
        return ScriptedAnswer::text(200, CompactJson({{"metadata", QJsonDocument::fromJson(metadata(moved)).object()}}));
    }
    if (call == QStringLiteral("files/search_v2"))
        return search(body);
    if (call == QStringLiteral("files/get_temporary_link")) {
        if (!m_entries.contains(key) || m_entries[key].folder)
            return error409(QStringLiteral("path/not_found"));
        return ScriptedAnswer::text(200, CompactJson({{"metadata", QJsonDocument::fromJson(metadata(m_entries[key])).object()},
                                               {"link", QStringLiteral("https://dl.dropboxusercontent.example/apitl/")
                                                            + QString::number(qHash(key))}}));
    }
    if (call.startsWith(QStringLiteral("sharing/")))
        return sharedLinks(call, path);
    return ScriptedAnswer::text(400, "Unknown API function", "text/plain");
}

ScriptedAnswer DropBoxFake::search(const QJsonObject& body)
{
    const QString query = body.value("query").toString().toLower();
    const QString below = body.value("options").toObject().value("path").toString().toLower();
    if (query.isEmpty())
        return ScriptedAnswer::text(400, "Error in call to API function \"files/search_v2\": query is empty", "text/plain");
    QJsonArray matches;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if ((below.isEmpty() || it.key().startsWith(below + u'/')) && nameOf(it.key()).contains(query))
            matches.append(QJsonObject{{"match_type", QJsonObject{{".tag", "filename"}}},
                                       {"metadata", QJsonObject{{".tag", "metadata"},
                                                                {"metadata", QJsonDocument::fromJson(metadata(*it)).object()}}}});
    return ScriptedAnswer::text(200, CompactJson({{"matches", matches}, {"has_more", false}}));
}

ScriptedAnswer DropBoxFake::sharedLinks(const QString& call, const QString& path)
{
    const QString key = path.toLower();
    if (!m_entries.contains(key))
        return error409(QStringLiteral("path/not_found"));
    const auto link = [this, &key, &path] {
        return QJsonObject{{".tag", m_entries[key].folder ? "folder" : "file"},
                           {"url", m_shared[key]},
                           {"name", nameOf(path)},
                           {"path_lower", key},
                           {"link_permissions", QJsonObject{{"can_revoke", true}}}};
    };
    if (call == QStringLiteral("sharing/list_shared_links")) {
        QJsonArray links;
        if (m_shared.contains(key))
            links.append(link());
        return ScriptedAnswer::text(200, CompactJson({{"links", links}, {"has_more", false}}));
    }
    if (call == QStringLiteral("sharing/create_shared_link_with_settings")) {
        if (m_shared.contains(key))
            return error409(QStringLiteral("shared_link_already_exists"));
        m_shared[key] = QStringLiteral("https://www.dropbox.example/s/%1/").arg(qHash(key)) + nameOf(path) + QStringLiteral("?dl=0");
        return ScriptedAnswer::text(200, CompactJson(link()));
    }
    return ScriptedAnswer::text(400, "Unknown API function", "text/plain");
}

ScriptedAnswer DropBoxFake::listPage(const QString& folder, int offset)
{
    QList<Entry> children;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if (parentOf(it.key()) == folder)
            children << it.value();
    QJsonArray entries;
    for (int i = offset; i < children.size() && i < offset + pageSize; ++i)
        entries.append(QJsonDocument::fromJson(metadata(children[i])).object());
    const QString cursor = QStringLiteral("cursor-%1").arg(++m_nextCursor);
    m_cursors[cursor] = {folder, offset + pageSize};
    return ScriptedAnswer::text(200, CompactJson({{"entries", entries},
                                           {"cursor", cursor},
                                           {"has_more", offset + pageSize < children.size()}}));
}

QString DropBoxFake::freeName(const QString& path) const
{
    if (!m_entries.contains(path.toLower()))
        return path;
    const QString name = nameOf(path);
    const int dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = parentOf(path) + u'/' + stem + QStringLiteral(" (%1)").arg(n) + ext;
        if (!m_entries.contains(candidate.toLower()))
            return candidate;
    }
}

ScriptedAnswer DropBoxFake::upload(const RecordedRequest& request)
{
    const QJsonDocument arg = QJsonDocument::fromJson(QByteArray::fromStdString(request.header("Dropbox-API-Arg")));
    if (!arg.isObject())
        return ScriptedAnswer::text(400, "Error in call to API function: bad Dropbox-API-Arg", "text/plain");
    const QString path = arg.object().value("path").toString();
    if (onUpload)
        onUpload(path);
    if (failNextUpload) {
        const int status = failNextUpload;
        failNextUpload = 0;
        return ScriptedAnswer::text(status, CompactJson({{"error_summary", "internal_error/"}}));
    }
    const bool autorename = arg.object().value("autorename").toBool();
    if (arg.object().value("mode").toString() != QStringLiteral("add"))
        return ScriptedAnswer::text(400, "mode", "text/plain");
    const QString stored = autorename ? freeName(path) : path;
    if (m_entries.contains(stored.toLower()))
        return error409(QStringLiteral("path/conflict/file"));
    m_entries[stored.toLower()] = Entry{stored, false, QByteArray::fromStdString(request.body), 1};
    return ScriptedAnswer::text(200, metadata(m_entries[stored.toLower()]).toStdString());
}

ScriptedAnswer DropBoxFake::download(const RecordedRequest& request)
{
    const QJsonDocument arg = QJsonDocument::fromJson(QByteArray::fromStdString(request.header("Dropbox-API-Arg")));
    const QString key = arg.object().value("path").toString().toLower();
    if (!m_entries.contains(key) || m_entries[key].folder)
        return error409(QStringLiteral("path/not_found"));
    ScriptedAnswer a;
    a.status = 200;
    a.headers = {{"Content-Type", "application/octet-stream"}};
    a.body = m_entries[key].content.toStdString();
    return a;
}

} // namespace fakes
