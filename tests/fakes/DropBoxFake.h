#pragma once
// An imitation of Dropbox's HTTP API v2 on the recording HTTPS server, from
// the published reference: RPC calls on the API host ("/2/..." with JSON
// bodies, errors as 409 with "error_summary" and "error"), downloads and
// uploads on the content host (arguments in "Dropbox-API-Arg"), the token
// endpoint (form body: codes, and refresh tokens for offline access), short
// lived access tokens answered 401 "expired_access_token" once expired,
// token revocation, filename search, temporary and shared links, and small
// listing pages with "cursor" and "has_more". Retired routes are not served.
// Paths are matched ignoring case and shown as they were made. The web
// host's authorize page is served over plain http on 127.0.0.1 for the real
// browser (which does not know the test CA); it ends by redirecting to the
// callback, or shows a page with two links when a person is to choose.

#include "RecordingHttpsServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace fakes {

class PlainLoginPages;

class DropBoxFake {
public:
    DropBoxFake();
    ~DropBoxFake();
    bool start(std::string* error = nullptr);

    // Content of the account.
    void addFolder(const QString& path);
    void addFile(const QString& path, const QByteArray& content);
    bool exists(const QString& path) const;
    QByteArray content(const QString& path) const;
    QStringList paths() const; // every path as displayed, sorted

    // Entries of one listing page.
    int pageSize = 2;
    // Answers the next upload with this status and an error body (0: none).
    int failNextUpload = 0;
    // Answers a later request of a call ("files/move_v2", "files/upload", ...)
    // with this status and an "internal_error" body: the one after `skip` others.
    void failCall(const QString& call, int status, int skip = 0);
    // How the authorize page answers: consent, denial ("error" with the
    // login's state), a redirect with a forged state, a page that stays (the
    // user closes the window), or a page with links to consent and deny.
    enum class Consent { Grant, Deny, ForgedState, Stay, Page };
    Consent consent = Consent::Grant;
    QString webBase() const; // "http://127.0.0.1:<port>"
    std::vector<std::string> webTargets() const; // requests of the web host, query included

    // The code the token endpoint accepts and the token it hands out. When an
    // authorize request carried a PKCE challenge, the exchange must prove it.
    QString validCode = QStringLiteral("codice-prova");
    QString accessToken = QStringLiteral("tok-dbx-5e3f9a");
    // Handed out with a code when the authorize page was asked for offline
    // access; a refresh with it hands out a new access token.
    QString refreshToken = QStringLiteral("ref-dbx-8d20c7");
    // The access token in use is from now on answered as expired.
    void expireAccessToken();
    int refreshes() const;
    // Whether the last authorize request asked for offline access.
    bool offlineAsked() const;
    // Revoked by the app: neither token is accepted any more.
    bool revoked() const;
    // An upload of a file while it exists, seen by the test (between rename and upload).
    std::function<void(const QString& path)> onUpload;

    RecordingHttpsServer server;

private:
    struct Entry {
        QString display;
        bool folder = false;
        QByteArray content;
        int rev = 1;
    };
    ScriptedAnswer answer(const RecordedRequest& request);
    ScriptedAnswer rpc(const QString& call, const RecordedRequest& request);
    ScriptedAnswer listPage(const QString& folder, int offset);
    ScriptedAnswer upload(const RecordedRequest& request);
    ScriptedAnswer download(const RecordedRequest& request);
    ScriptedAnswer token(const RecordedRequest& request);
    ScriptedAnswer search(const QJsonObject& body);
    ScriptedAnswer sharedLinks(const QString& call, const QString& path);
    QByteArray metadata(const Entry& entry) const;
    QString freeName(const QString& path) const;

    std::unique_ptr<PlainLoginPages> m_web;
    QString m_challenge;
    QString m_redirect;
    bool m_offline = false;
    bool m_revoked = false;
    int m_refreshes = 0;
    QStringList m_expired;
    QMap<QString, QString> m_shared; // shared links by lower-case path
    struct Fault {
        int status = 0;
        int skip = 0;
    };
    QMap<QString, Fault> m_faults;
    bool faultFor(const QString& call, ScriptedAnswer* answer);
    mutable std::recursive_mutex m_mutex;
    QMap<QString, Entry> m_entries; // by lower-case path
    QMap<QString, std::pair<QString, int>> m_cursors;
    int m_nextCursor = 0;
};

} // namespace fakes
