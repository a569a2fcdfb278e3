#pragma once
// An imitation of Google Drive's v2 REST API and of Google's OAuth 2 pages on
// 127.0.0.1, written from the published reference: files.list with its `q`
// forms ('X' in parents, title = 'X', title contains 'X', joined by "and")
// and pages with "nextLink", files.get/insert (with "convert")/trash, the
// "anyone" permission, media uploads, downloads through "downloadUrl",
// about, userinfo, tokeninfo, authorize (with state and PKCE S256), token
// and revoke. Every request but those of the login pages and tokeninfo needs
// "Authorization: Bearer" with a token the fake issued; a token in the query
// does not count. Tokeninfo, as the service's, reads the token it describes
// from the query or a form body and never from a header.

#include "RecordingHttpsServer.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fakes {

class GoogleDriveFake {
public:
    struct File {
        std::string id;
        std::string title;
        std::string mimeType;
        std::vector<std::string> parents; // ids; "root" is the drive's root
        bool trashed = false;
        std::string content;
        std::string modified = "2026-03-05T09:07:03.000Z";
        bool converted = false;   // inserted with convert=true
        bool publicRead = false;  // anyone with the link may read it
    };

    static constexpr const char* kFolderType = "application/vnd.google-apps.folder";
    static constexpr const char* kRootId = "0AHroot";

    GoogleDriveFake();
    bool start(std::string* error = nullptr) { return m_server.start(error); }
    void stop() { m_server.stop(); }
    RecordingHttpsServer& server() { return m_server; }
    std::string baseUrl() const { return m_server.baseUrl(); }

    // Drive content. Returns the new id.
    std::string addFolder(const std::string& title, const std::string& parent = kRootId);
    std::string addFile(const std::string& title, const std::string& parent, const std::string& content,
                        bool trashed = false);
    File file(const std::string& id) const;
    std::vector<File> files() const;
    std::string findId(const std::string& title, bool trashed = false) const;

    // Login behaviour.
    void setConsent(bool consents) { std::lock_guard<std::mutex> l(m_mutex); m_consents = consents; }
    void setTokenAnswersHtml(bool html) { std::lock_guard<std::mutex> l(m_mutex); m_tokenHtml = html; }
    // Issues an access and refresh token directly (a user already logged in).
    std::string issueAccessToken();
    std::string lastRefreshToken() const;
    std::vector<std::string> issuedSecrets() const; // every token and code handed out
    // Tokens revoked through the revoke endpoint.
    std::vector<std::string> revokedTokens() const;
    // A Drive request answered with this status (once), e.g. 500 for a failing upload.
    void failNext(const std::string& method, const std::string& pathPrefix, int status);
    // Pages of files.list served so far.
    int listPages() const { std::lock_guard<std::mutex> l(m_mutex); return m_listPages; }

private:
    ScriptedAnswer respond(const RecordedRequest& request);
    ScriptedAnswer authorize(const std::map<std::string, std::string>& query);
    ScriptedAnswer token(const std::map<std::string, std::string>& form);
    ScriptedAnswer revoke(const std::map<std::string, std::string>& form);
    ScriptedAnswer tokenInfo(const RecordedRequest& request, const std::map<std::string, std::string>& query);
    ScriptedAnswer list(const std::map<std::string, std::string>& query);
    std::string resource(const File& f) const;
    std::string newId();

    RecordingHttpsServer m_server;
    mutable std::mutex m_mutex;
    std::map<std::string, File> m_files;
    std::vector<std::string> m_order;
    int m_nextId = 1;
    bool m_consents = true;
    bool m_tokenHtml = false;
    struct Grant {
        std::string challenge;
        std::string redirect;
    };
    std::map<std::string, Grant> m_codes;
    std::set<std::string> m_accessTokens;
    std::set<std::string> m_refreshTokens;
    std::vector<std::string> m_secrets;
    std::vector<std::string> m_revoked;
    std::string m_lastRefresh;
    std::vector<std::pair<std::pair<std::string, std::string>, int>> m_failures;
    int m_listPages = 0;
};

// Query or form text into its parameters ("+" is a blank, %XX decoded).
std::map<std::string, std::string> ParseUrlParameters(const std::string& text);

} // namespace fakes
