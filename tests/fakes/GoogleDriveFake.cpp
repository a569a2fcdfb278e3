/*
 * Imitates the Drive v2 REST API and Google's OAuth endpoints on the recording HTTPS server. The
 * constructor routes every request to respond. respond serves authorize, token, revoke and
 * tokeninfo without a bearer token, and every other route only with an access token this fake
 * issued. Files live in m_files by id, and m_order keeps their insertion order for listings and
 * lookups. One mutex guards all state, and code that calls a locking helper releases it around the
 * call. Listing queries are parsed by a small grammar of parent and title terms joined by "and".
 * Tests can queue one-shot failures and read back issued secrets and revoked tokens.
 */
#include "GoogleDriveFake.h"

#include "FakeReplies.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>

namespace fakes {

namespace {

// Value of one hex digit in either case, or -1, so that decode leaves a malformed escape as it
// stands.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Form-style decoding: '+' becomes a space and %XX becomes one byte. A '%' not followed by two hex
// digits is copied literally, so "%zz" stays "%zz".
std::string decode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() + 0 && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Percent-encodes every byte outside letters, digits, '-', '.', '_' and '~', with upper-case hex,
// so a space becomes %20 rather than '+'.
std::string encode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            // The byte is read as unsigned, so its high and low halves index the digit table
            // directly.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Builds Drive's error shape: an object "error" holding the status as "code" and the reason as
// "message", sent with that same status.
ScriptedAnswer error(int status, const std::string& reason)
{
    QJsonObject e{{"error", QJsonObject{{"code", status}, {"message", QString::fromStdString(reason)}}}};
    return ScriptedAnswer::text(status, CompactJson(e));
}

// One literal of a query: '...' with \' and \\ as the only escapes.
bool readLiteral(const std::string& q, std::size_t& pos, std::string* value)
{
    // Fails unless pos is at an opening quote. On success, pos ends just past the closing quote
    // and the characters have been appended to *value.
    if (pos >= q.size() || q[pos] != '\'')
        return false;
    for (++pos; pos < q.size(); ++pos) {
        if (q[pos] == '\\') {
            // A backslash must be followed by a quote or another backslash. Anything else, or a
            // backslash at the end, rejects the whole query.
            if (pos + 1 >= q.size() || (q[pos + 1] != '\'' && q[pos + 1] != '\\'))
                return false;
            *value += q[++pos];
        } else if (q[pos] == '\'') {
            ++pos;
            return true;
        } else {
            *value += q[pos];
        }
    }
    // Reaching the end without a closing quote is an error.
    return false;
}

void skipBlanks(const std::string& q, std::size_t& pos)
{
    while (pos < q.size() && q[pos] == ' ')
        ++pos;
}

// Matches a word after skipping spaces and advances pos only on success. No boundary after the
// word is checked, so "andx" matches "and" and the following term then fails on "x".
bool readWord(const std::string& q, std::size_t& pos, const std::string& word)
{
    skipBlanks(q, pos);
    if (q.compare(pos, word.size(), word) != 0)
        return false;
    pos += word.size();
    return true;
}

// One condition on a file: the literal is a parent id, an exact title, or a title substring.
struct Term {
    enum Kind { InParents, TitleIs, TitleContains } kind;
    std::string value;
};

// Terms joined by "and"; all of them must hold.
using Query = std::vector<Term>;

// A term that starts with a quote must read '<id>' in parents. Otherwise it must be title =
// '<text>' or title contains '<text>'.
bool parseTerm(const std::string& q, std::size_t& pos, Term* term)
{
    skipBlanks(q, pos);
    if (pos < q.size() && q[pos] == '\'') {
        if (!readLiteral(q, pos, &term->value) || !readWord(q, pos, "in") || !readWord(q, pos, "parents"))
            return false;
        term->kind = Term::InParents;
        return true;
    }
    if (!readWord(q, pos, "title"))
        return false;
    if (readWord(q, pos, "="))
        term->kind = Term::TitleIs;
    else if (readWord(q, pos, "contains"))
        term->kind = Term::TitleContains;
    else
        return false;
    // Spaces between the operator and the literal are allowed.
    skipBlanks(q, pos);
    return readLiteral(q, pos, &term->value);
}

// Reads one or more terms separated by "and" and succeeds only if nothing but spaces follows the
// last one. "title = 'a' and 'id3' in parents" gives two terms; "title = 'a' or 'b' in parents"
// fails.
bool parseQuery(const std::string& q, Query* query)
{
    std::size_t pos = 0;
    do {
        Term term;
        if (!parseTerm(q, pos, &term))
            return false;
        query->push_back(term);
        skipBlanks(q, pos);
    } while (readWord(q, pos, "and"));
    skipBlanks(q, pos);
    return pos == q.size();
}

// Folds each byte through tolower for the case-insensitive contains match.
std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Splits on '&' and decodes names and values. Empty pieces are skipped, a piece without '=' maps
// to an empty value, and a repeated name keeps its last value. The <= bound lets the piece after
// the final '&' be read, so "a=1&&b" gives a=1 and b empty.
std::map<std::string, std::string> ParseUrlParameters(const std::string& text)
{
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        if (!pair.empty())
            out[decode(pair.substr(0, eq))] = eq == std::string::npos ? std::string() : decode(pair.substr(eq + 1));
        start = end + 1;
    }
    return out;
}

GoogleDriveFake::GoogleDriveFake()
{
    // Hands every request the server passes to its fallback over to respond, capturing this.
    m_server.setFallback([this](const RecordedRequest& request) { return respond(request); });
}

std::string GoogleDriveFake::newId()
{
    // One counter serves files, tokens and codes, so no two issued ids or secrets are equal. Every
    // caller shown holds m_mutex.
    return "id" + std::to_string(m_nextId++);
}

std::string GoogleDriveFake::addFolder(const std::string& title, const std::string& parent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // New folders start untrashed under the given parent; the parent is not checked to exist.
    File f{newId(), title, kFolderType, {parent}, false, {}};
    m_files[f.id] = f;
    m_order.push_back(f.id);
    return f.id;
}

std::string GoogleDriveFake::addFile(const std::string& title, const std::string& parent, const std::string& content,
                                     bool trashed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    File f{newId(), title, "application/octet-stream", {parent}, trashed, content};
    m_files[f.id] = f;
    m_order.push_back(f.id);
    return f.id;
}

GoogleDriveFake::File GoogleDriveFake::file(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_files.find(id);
    // An unknown id yields a default File, whose empty id signals that nothing was found.
    return it == m_files.end() ? File{} : it->second;
}

std::vector<GoogleDriveFake::File> GoogleDriveFake::files() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<File> out;
    for (const std::string& id : m_order)
        out.push_back(m_files.at(id));
    return out;
}

std::string GoogleDriveFake::findId(const std::string& title, bool trashed) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns the first file in insertion order with this title and trashed flag, or an empty id.
    for (const std::string& id : m_order)
        if (m_files.at(id).title == title && m_files.at(id).trashed == trashed)
            return id;
    return {};
}

std::string GoogleDriveFake::issueAccessToken()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each call issues a fresh pair. Both tokens become valid and are recorded among the issued
    // secrets. The refresh token becomes the one that lastRefreshToken and the code exchange
    // report.
    const std::string access = "ya29.fake-access-" + newId();
    const std::string refresh = "1//fake-refresh-" + newId();
    m_accessTokens.insert(access);
    m_refreshTokens.insert(refresh);
    m_secrets.push_back(access);
    m_secrets.push_back(refresh);
    m_lastRefresh = refresh;
    return access;
}

std::string GoogleDriveFake::lastRefreshToken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastRefresh;
}

std::vector<std::string> GoogleDriveFake::issuedSecrets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_secrets;
}

void GoogleDriveFake::failNext(const std::string& method, const std::string& pathPrefix, int status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Queues a one-shot failure. The first later authorized request with this method and a path
    // starting with the prefix gets this status, and the entry is consumed. Entries are tried in
    // the order they were queued.
    m_failures.push_back({{method, pathPrefix}, status});
}

std::string GoogleDriveFake::resource(const File& f) const
{
    // Folders get no size and no download link. downloadUrl points back at this server's alt=media
    // route.
    const bool folder = f.mimeType == kFolderType;
    QJsonArray parents;
    for (const std::string& p : f.parents)
        parents.append(QJsonObject{{"kind", "drive#parentReference"}, {"id", QString::fromStdString(p)},
                                   {"isRoot", p == kRootId}});
    QJsonObject o{{"kind", "drive#file"},
                  {"id", QString::fromStdString(f.id)},
                  {"etag", QString::fromStdString("\"e" + f.id + "\"")},
                  {"title", QString::fromStdString(f.title)},
                  {"mimeType", QString::fromStdString(f.mimeType)},
                  {"labels", QJsonObject{{"starred", false}, {"trashed", f.trashed}}},
                  {"parents", parents},
                  {"createdDate", "2026-01-02T03:04:05.000Z"},
                  {"modifiedDate", QString::fromStdString(f.modified)},
                  {"ownerNames", QJsonArray{"Utente Prova"}}};
    if (!folder) {
        // The size is sent as a decimal string, e.g. "5" for five bytes.
        o.insert("fileSize", QString::number(qulonglong(f.content.size())));
        o.insert("downloadUrl", QString::fromStdString(m_server.baseUrl() + "/drive/v2/files/" + f.id
                                                       + "?alt=media&source=downloadUrl"));
    }
    return CompactJson(o);
}

ScriptedAnswer GoogleDriveFake::respond(const RecordedRequest& request)
{
    // The query is taken from the raw target, while routing uses request.path.
    const std::size_t question = request.target.find('?');
    const auto query = ParseUrlParameters(question == std::string::npos ? std::string() : request.target.substr(question + 1));
    const std::string& path = request.path;

    // These OAuth routes come before the bearer check, since a client reaches them without holding
    // an access token.
    if (request.method == "GET" && path == "/o/oauth2/auth")
        return authorize(query);
    if (request.method == "POST" && path == "/o/oauth2/token")
        return token(ParseUrlParameters(request.body));
    if (request.method == "POST" && path == "/revoke")
        return revoke(ParseUrlParameters(request.body + (question == std::string::npos ? "" : "&" + request.target.substr(question + 1))));
    if (path == "/logout")
        return ScriptedAnswer::text(200, "<html></html>", "text/html");
    if ((request.method == "GET" || request.method == "POST") && path == "/oauth2/v1/tokeninfo")
        return tokenInfo(request, query);

    // Every route from here on needs a valid bearer token. A revoked or unknown token gets 401
    // before any queued failure is considered, so a 401 never consumes one.
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string auth = request.header("Authorization");
    if (auth.rfind("Bearer ", 0) != 0 || !m_accessTokens.count(auth.substr(7)))
        return error(401, "Invalid Credentials");
    for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
        if (it->first.first == request.method && path.rfind(it->first.second, 0) == 0) {
            const int status = it->second;
            // The function returns right after erasing, so the invalidated iterator is never
            // advanced.
            m_failures.erase(it);
            return error(status, "Backend Error");
        }
    }

    if (request.method == "GET" && path == "/drive/v2/about")
        return ScriptedAnswer::text(200, CompactJson(QJsonObject{{"kind", "drive#about"}, {"name", "Utente Prova"},
                                                          {"user", QJsonObject{{"displayName", "Utente Prova"}}},
                                                          {"quotaBytesTotal", "16106127360"},
                                                          {"quotaBytesUsed", "1024"}}));
    if (request.method == "GET" && path == "/oauth2/v1/userinfo")
        return ScriptedAnswer::text(200, CompactJson(QJsonObject{{"id", "1001"}, {"email", "utente.prova@example.com"},
                                                          {"verified_email", true}, {"name", "Utente Prova"},
                                                          {"given_name", "Utente"}, {"family_name", "Prova"}}));
    const std::string files = "/drive/v2/files";
    if (request.method == "GET" && (path == files || path == files + "/")) {
        // list takes m_mutex itself and std::mutex is not recursive, so the lock is released
        // around the call. It is taken back so that the lock_guard can release it.
        m_mutex.unlock();
        ScriptedAnswer answer = list(query);
        m_mutex.lock();
        return answer;
    }
    if (request.method == "POST" && (path == files || path == files + "/")) {
        // Only metadata is created here; content arrives later through the media upload route.
        // Without parents, the file goes to the root.
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
        if (body.value("title").toString().isEmpty())
            return error(400, "title required");
        File f{newId(), body.value("title").toString().toStdString(),
               body.value("mimeType").toString("application/octet-stream").toStdString(), {kRootId}, false, {}};
        f.converted = query.count("convert") && query.at("convert") == "true";
        const QJsonArray parents = body.value("parents").toArray();
        // Only the first parent is used, and it must be an existing folder, or the request gets
        // 404.
        if (!parents.isEmpty()) {
            const std::string parent = parents.first().toObject().value("id").toString().toStdString();
            if (!m_files.count(parent) || m_files[parent].mimeType != kFolderType)
                return error(404, "File not found: " + parent);
            f.parents = {parent};
        }
        m_files[f.id] = f;
        m_order.push_back(f.id);
        return ScriptedAnswer::text(200, resource(f));
    }
    if (path.rfind(files + "/", 0) == 0) {
        // The remainder is split into id and member. "id4/trash" sets trash and leaves id4;
        // "id4/permissions/anyone" gives member "permissions/anyone".
        std::string rest = path.substr(files.size() + 1);
        const bool trash = rest.size() > 6 && rest.compare(rest.size() - 6, 6, "/trash") == 0;
        if (trash)
            rest.resize(rest.size() - 6);
        const std::size_t slash = rest.find('/');
        const std::string member = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        rest = rest.substr(0, slash);
        // The id is percent-decoded before the lookup.
        const auto it = m_files.find(decode(rest));
        if (it == m_files.end())
            return error(404, "File not found");
        // The "anyone" permission: made by an insert, taken away by its id.
        if (request.method == "POST" && (member == "permissions" || member == "permissions/")) {
            const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
            if (body.value("type").toString() != "anyone" || body.value("role").toString() != "reader")
                return error(400, "Invalid permission");
            it->second.publicRead = true;
            return ScriptedAnswer::text(200, CompactJson(QJsonObject{{"kind", "drive#permission"}, {"id", "anyone"},
                                                              {"type", "anyone"}, {"role", "reader"}}));
        }
        if (request.method == "DELETE" && (member == "permissions/anyone" || member == "permissions/anyone/")) {
            if (!it->second.publicRead)
                return error(404, "Permission not found: anyone");
            it->second.publicRead = false;
            return ScriptedAnswer::text(204, "", "text/plain");
        }
        // Any other member name is unknown.
        if (!member.empty())
            return error(404, "Not Found");
        if (request.method == "POST" && trash) {
            // Trashing only sets the flag. The file stays listed and readable, now with
            // labels.trashed true.
            it->second.trashed = true;
            return ScriptedAnswer::text(200, resource(it->second));
        }
        // alt=media returns the raw content, which is what the resource's downloadUrl asks for.
        if (request.method == "GET" && query.count("alt") && query.at("alt") == "media")
            return ScriptedAnswer::text(200, it->second.content, "application/octet-stream");
        if (request.method == "GET")
            return ScriptedAnswer::text(200, resource(it->second));
    }
    const std::string upload = "/upload/drive/v2/files/";
    // A media upload replaces the whole content of an existing file and sets a fixed modified
    // time.
    if (request.method == "PUT" && path.rfind(upload, 0) == 0) {
        const auto it = m_files.find(decode(path.substr(upload.size())));
        if (it == m_files.end())
            return error(404, "File not found");
        if (!query.count("uploadType") || query.at("uploadType") != "media")
            return error(400, "uploadType media expected");
        // A body whose kept size differs from the recorded size is refused with 500 rather than
        // stored in part.
        if (request.bodySize != request.body.size())
            return error(500, "body not kept");
        it->second.content = request.body;
        it->second.modified = "2026-03-06T10:00:00.000Z";
        return ScriptedAnswer::text(200, resource(it->second));
    }
    // Any unmatched method or path ends here, including PUT or DELETE on a file itself.
    return error(404, "Not Found");
}

ScriptedAnswer GoogleDriveFake::list(const std::map<std::string, std::string>& query)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each call counts as one page served, even one that is then refused as an invalid query.
    ++m_listPages;
    const auto q = query.find("q");
    Query parsed;
    if (q == query.end() || !parseQuery(q->second, &parsed))
        return error(400, "Invalid query");
    // maxResults defaults to 100 and is at least 1, so a non-number becomes 1. pageToken is a
    // plain offset into the matches.
    const int maxResults = query.count("maxResults") ? std::max(1, std::atoi(query.at("maxResults").c_str())) : 100;
    const std::size_t offset = query.count("pageToken") ? std::size_t(std::atoi(query.at("pageToken").c_str())) : 0;
    std::vector<const File*> matches;
    for (const std::string& id : m_order) {
        const File& f = m_files.at(id);
        bool match = true;
        for (const Term& term : parsed) {
            bool holds = false;
            if (term.kind == Term::InParents) {
                // The alias "root" stands for kRootId.
                const std::string parent = term.value == "root" ? kRootId : term.value;
                for (const std::string& p : f.parents)
                    holds = holds || p == parent;
            } else if (term.kind == Term::TitleIs) {
                holds = f.title == term.value;
            } else {
                // "contains" ignores case, while "=" is exact.
                holds = lower(f.title).find(lower(term.value)) != std::string::npos;
            }
            match = match && holds;
        }
        if (match)
            matches.push_back(&f);
    }
    std::string items;
    // With 5 matches and maxResults 2, offset 0 gives items 0 and 1 with nextPageToken "2". Offset
    // 4 gives item 4 alone and no token, since 6 is not below 5.
    for (std::size_t i = offset; i < matches.size() && i < offset + std::size_t(maxResults); ++i)
        items += (items.empty() ? "" : ",") + resource(*matches[i]);
    std::string answer = "{\"kind\":\"drive#fileList\",\"items\":[" + items + "]";
    if (offset + std::size_t(maxResults) < matches.size()) {
        // nextLink repeats the original q, re-encoded, with the next offset, so following it
        // yields the same page as passing the token.
        const std::string next = m_server.baseUrl() + "/drive/v2/files?corpus=DEFAULT&maxResults="
            + std::to_string(maxResults) + "&projection=BASIC&q=" + encode(q->second)
            + "&pageToken=" + std::to_string(offset + std::size_t(maxResults));
        answer += ",\"nextPageToken\":\"" + std::to_string(offset + std::size_t(maxResults)) + "\",\"nextLink\":\""
            + next + "\"";
    }
    return ScriptedAnswer::text(200, answer + "}");
}

ScriptedAnswer GoogleDriveFake::tokenInfo(const RecordedRequest& request, const std::map<std::string, std::string>& query)
{
    // The token described is a parameter, in the query or in a form body;
    // an Authorization header is not read.
    std::map<std::string, std::string> parameters = query;
    // Body fields are added with emplace, which never overwrites, so a query parameter wins over a
    // body field of the same name.
    if (request.method == "POST" && request.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        for (const auto& [name, value] : ParseUrlParameters(request.body))
            parameters.emplace(name, value);
    const auto token = parameters.find("access_token");
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only membership among the valid access tokens is checked; the description returned never
    // varies.
    if (token == parameters.end() || !m_accessTokens.count(token->second))
        return ScriptedAnswer::text(400, CompactJson(QJsonObject{{"error", "invalid_token"}, {"error_description", "Invalid Value"}}));
    return ScriptedAnswer::text(200, CompactJson(QJsonObject{{"issued_to", "id-programma"}, {"audience", "id-programma"},
                                                      {"scope", "https://www.googleapis.com/auth/drive"},
                                                      {"expires_in", 3599}, {"access_type", "offline"}}));
}

ScriptedAnswer GoogleDriveFake::revoke(const std::map<std::string, std::string>& form)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = form.find("token");
    const std::string token = it == form.end() ? std::string() : it->second;
    // The token is removed from whichever set holds it. A token in neither set, including one
    // already revoked, gets 400 invalid_token.
    const bool access = m_accessTokens.erase(token) > 0;
    const bool refresh = m_refreshTokens.erase(token) > 0;
    if (!access && !refresh)
        return ScriptedAnswer::text(400, "{\"error\":\"invalid_token\",\"error_description\":\"Token expired or revoked\"}");
    // A refresh token takes its access tokens with it.
    if (refresh)
        m_accessTokens.clear();
    // Successful revocations are recorded in order for revokedTokens.
    m_revoked.push_back(token);
    return ScriptedAnswer::text(200, "{}");
}

std::vector<std::string> GoogleDriveFake::revokedTokens() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_revoked;
}

ScriptedAnswer GoogleDriveFake::authorize(const std::map<std::string, std::string>& query)
{
    const auto value = [&query](const char* name) {
        const auto it = query.find(name);
        return it == query.end() ? std::string() : it->second;
    };
    const std::string redirect = value("redirect_uri");
    // Requires a code-flow request with a client id, a redirect address, and an S256 challenge of
    // at least 43 characters, the length of an unpadded base64url SHA-256. Anything else gets a
    // 400 page instead of a redirect.
    if (value("response_type") != "code" || value("client_id").empty() || redirect.empty()
        || value("code_challenge_method") != "S256" || value("code_challenge").size() < 43)
        return ScriptedAnswer::text(400, "<html>invalid_request</html>", "text/html");
    std::lock_guard<std::mutex> lock(m_mutex);
    // The state is echoed percent-encoded; a missing state gives an empty state= parameter.
    const std::string state = "state=" + encode(value("state"));
    if (!m_consents)
        return ScriptedAnswer::redirect(redirect + "?error=access_denied&" + state);
    const std::string code = "4/fake-code-" + newId();
    // The code remembers the challenge and redirect address that its exchange must match.
    m_codes[code] = {value("code_challenge"), redirect};
    m_secrets.push_back(code);
    return ScriptedAnswer::redirect(redirect + "?" + state + "&code=" + encode(code) + "&scope=drive");
}

ScriptedAnswer GoogleDriveFake::token(const std::map<std::string, std::string>& form)
{
    const auto value = [&form](const char* name) {
        const auto it = form.find(name);
        return it == form.end() ? std::string() : it->second;
    };
    std::unique_lock<std::mutex> lock(m_mutex);
    // This HTML answer comes before any validation, so it replaces every token response while set.
    if (m_tokenHtml)
        return ScriptedAnswer::text(200, "<html><body>Service unavailable</body></html>", "text/html");
    if (value("client_id").empty())
        return ScriptedAnswer::text(401, "{\"error\":\"invalid_client\"}");
    std::string refresh;
    if (value("grant_type") == "authorization_code") {
        const auto grant = m_codes.find(value("code"));
        if (grant == m_codes.end())
            return ScriptedAnswer::text(400, "{\"error\":\"invalid_grant\"}");
        const Grant g = grant->second;
        m_codes.erase(grant); // a code is good once
        // The code is already erased, so a failed check here also leaves it unusable. The redirect
        // must equal the authorize one, and the verifier's S256 must equal the stored challenge.
        if (g.redirect != value("redirect_uri") || PkceS256(QByteArray::fromStdString(value("code_verifier"))).toStdString() != g.challenge)
            return ScriptedAnswer::text(400, "{\"error\":\"invalid_grant\",\"error_description\":\"PKCE\"}");
    } else if (value("grant_type") == "refresh_token") {
        // A refresh grant needs a refresh token that is still valid; revoke removes it.
        if (!m_refreshTokens.count(value("refresh_token")))
            return ScriptedAnswer::text(400, "{\"error\":\"invalid_grant\"}");
        refresh = value("refresh_token");
    } else {
        return ScriptedAnswer::text(400, "{\"error\":\"unsupported_grant_type\"}");
    }
    // issueAccessToken takes m_mutex itself, so the lock is dropped around the call.
    lock.unlock();
    const std::string access = issueAccessToken();
    lock.lock();
    QJsonObject answer{{"access_token", QString::fromStdString(access)}, {"expires_in", 3599}, {"token_type", "Bearer"}};
    // Only the code exchange returns a refresh token: the one issueAccessToken just made. A
    // refresh grant gets the access token alone, although a new refresh token was still added to
    // the valid set.
    if (refresh.empty())
        answer.insert("refresh_token", QString::fromStdString(m_lastRefresh));
    return ScriptedAnswer::text(200, CompactJson(answer));
}

} // namespace fakes
