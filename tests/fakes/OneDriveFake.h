#pragma once
// An imitation of OneDrive's REST API v1.0 on the recording HTTPS server,
// from the published reference: items by id under "/v1.0/drive/items/",
// children in small pages joined by "@odata.nextLink", folder creation,
// DELETE answered 204, downloads, the simple upload with its documented
// 4 MB limit, upload sessions (createUploadSession, then fragments of
// multiples of 320 KiB PUT with "Content-Range" to an upload address on a
// host of its own, which takes no Authorization header), the drive with its
// owner and quota, search, view links, and the token endpoint (form body,
// PKCE checked; each refresh hands out a new refresh token, the old one
// staying valid until it lapses). Its login pages (authorize and the desktop redirect page)
// are served over plain http on 127.0.0.1 for the real browser, which does
// not know the test CA.

#include "RecordingHttpsServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <memory>
#include <mutex>

namespace fakes {

class PlainLoginPages;

class OneDriveFake {
public:
    OneDriveFake();
    ~OneDriveFake();
    bool start(std::string* error = nullptr);

    // Content: returns the new item's id ("root" is the drive's root).
    QString addFolder(const QString& parentId, const QString& name);
    QString addFile(const QString& parentId, const QString& name, const QByteArray& content);
    QByteArray content(const QString& id) const;
    QString idOf(const QString& parentId, const QString& name) const;
    QStringList childNames(const QString& parentId) const; // sorted

    int pageSize = 2;
    // Fragments each upload session received, and sessions cancelled.
    int fragments() const;
    int cancelledSessions() const;
    // Answers the next fragment, or the next simple upload, with this status and an error body (0: none).
    int failNextFragment = 0;
    int failNextUpload = 0;

    // How the authorize page answers (Page: links for a person to choose).
    enum class Consent { Grant, Deny, ForgedState, LookAlike, Stay, Page };
    Consent consent = Consent::Grant;
    QString validCode = QStringLiteral("M.codice-od");
    QString accessToken = QStringLiteral("tok-od-77aa1");
    QString refreshToken = QStringLiteral("ref-od-19bc2");
    // The refresh tokens handed out by refreshes, oldest first: each refresh
    // gives a new one, and the one used stays valid until it lapses.
    QStringList rotatedRefreshTokens() const;
    // A refresh token at the end of its life: refused from now on.
    void lapse(const QString& refresh);
    QString loginBase() const; // "http://127.0.0.1:<port>"
    std::vector<std::string> loginPaths() const;

    RecordingHttpsServer server;
    // The host of the upload sessions' addresses.
    RecordingHttpsServer uploads;

private:
    struct Item {
        QString id;
        QString parent;
        QString name;
        bool folder = false;
        QByteArray content;
    };
    struct Session {
        QString parent;
        QString name;
        qint64 total = -1;
        QByteArray received;
    };
    ScriptedAnswer answer(const RecordedRequest& request);
    ScriptedAnswer token(const RecordedRequest& request);
    ScriptedAnswer createSession(const QString& parent, const QString& name);
    ScriptedAnswer fragment(const RecordedRequest& request);
    ScriptedAnswer search(const QString& folder, const QString& call);
    QJsonObject metadata(const Item& item) const;
    QString store(const QString& parent, const QString& name, const QByteArray& content);

    std::unique_ptr<PlainLoginPages> m_login;
    mutable std::recursive_mutex m_mutex;
    QMap<QString, Item> m_items;
    int m_nextId = 0;
    QMap<QString, Session> m_sessions;
    int m_fragments = 0;
    int m_cancelled = 0;
    QString m_challenge; // of the last authorize request
    QStringList m_rotated;
    QStringList m_lapsed;
};

} // namespace fakes
