#pragma once
// The Google Drive client with its interactive login: the system browser
// opens the login page, and the redirect listener on 127.0.0.1 receives the
// answer, checks the login's random state and exchanges the code with its
// PKCE verifier. Whatever touches the client (tokens, events) is handed to
// the client's own thread; hand-offs still queued when it is freed are dropped.

#include "CloudCustomGDrive.h"

#include <QSharedPointer>

#include <memory>

class TRedirectListener;

class TAdvGDrive : public TAdvCustomGDrive {
    Q_OBJECT

public:
    explicit TAdvGDrive(QObject* owner = nullptr);
    ~TAdvGDrive() override;

    bool ExternalBrowser = true;
    // The login address of the last DoAuth (for tests and the log's reader).
    QString LoginAddress() const { return m_loginAddress; }
    TRedirectListener* FHttpServer() const { return m_httpServer.get(); }

    // Clears the tokens, starts the listener and opens the login page; false
    // without an app key or when the callback port cannot be bound.
    bool DoAuth() override;

    // "&hl=" and the code of the login page's language; nothing for the default.
    static QString LocaleParam(TCloudLocale locale);

private:
    struct Login;
    QString DoCommandGet(const QMap<QString, QString>& parameters);

    std::unique_ptr<TRedirectListener> m_httpServer;
    QSharedPointer<Login> m_login;
    QString m_loginAddress;
};
