#pragma once
// The Dropbox client with its interactive login: the authorize page opens in
// the authorization window (or the system browser), the redirect listener on
// 127.0.0.1 receives the answer, checks the login's random state and hands
// the code, with its PKCE verifier, to the client's own thread for the
// exchange; the window then closes itself. Hand-offs still queued when the
// client is freed are dropped.

#include "CloudCustomDropBox.h"

#include <QMap>
#include <QSharedPointer>

#include <memory>

class TRedirectListener;
struct TRedirectLogin;

class TAdvDropBox : public TAdvCustomDropBox {
    Q_OBJECT

public:
    explicit TAdvDropBox(QObject* owner = nullptr);
    ~TAdvDropBox() override;

    bool ExternalBrowser = false;
    TRedirectListener* FHttpServer() const { return m_httpServer.get(); }
    // The login address of the last DoAuth.
    QString LoginAddress() const { return m_loginAddress; }

    // Clears the tokens, starts the listener and shows the login page; in the
    // window it returns once the window has closed. False without an app key,
    // when the callback port cannot be bound or the window cannot be shown.
    bool DoAuth() override;

    // The listener's handler, run in its connection threads: the page to answer with.
    QString DoCommandGet(const QMap<QString, QString>& parameters);

private:
    std::unique_ptr<TRedirectListener> m_httpServer;
    QSharedPointer<TRedirectLogin> m_login;
    QString m_loginAddress;
};
