#pragma once
// An imitation of Dropbox's HTTP API v2 on the recording HTTPS server, from
// the published reference: RPC calls on the API host ("/2/..." with JSON
// bodies, errors as 409 with "error_summary" and "error"), downloads and
// uploads on the content host (arguments in "Dropbox-API-Arg"), the token
// endpoint (form body) and small listing pages with "cursor" and "has_more".
// Paths are matched ignoring case and shown as they were made. The web
// host's authorize page is served over plain http on 127.0.0.1 for the real
// browser (which does not know the test CA); it ends by redirecting to the
// callback, or shows a page with two links when a person is to choose.

#include "RecordingHttpsServer.h"

#include <QByteArray>
#include <QMap>
#include <QString>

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
    QByteArray metadata(const Entry& entry) const;
    QString freeName(const QString& path) const;

    std::unique_ptr<PlainLoginPages> m_web;
    QString m_challenge;
    QString m_redirect;
    mutable std::recursive_mutex m_mutex;
    QMap<QString, Entry> m_entries; // by lower-case path
    QMap<QString, std::pair<QString, int>> m_cursors;
    int m_nextCursor = 0;
};

} // namespace fakes
