#pragma once
// The small HTTP server that receives the browser's redirect at the end of a
// login: bound to 127.0.0.1 only, on the callback port, answering GET
// requests of its callback path with the handler's page and every other path
// with an empty 404. The handler runs in the server's connection threads.

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class TRedirectListener {
public:
    using Parameters = QMap<QString, QString>;
    // The page to answer with; empty for an empty reply.
    using Handler = std::function<QString(const Parameters& parameters)>;

    TRedirectListener();
    ~TRedirectListener();
    TRedirectListener(const TRedirectListener&) = delete;
    TRedirectListener& operator=(const TRedirectListener&) = delete;

    // The path a callback address is answered on ("/" when it has none).
    static QString CallbackPath(const QString& callbackUrl);
    // Stops a running server, then binds 127.0.0.1:port and serves `path`.
    bool Start(int port, const QString& path, Handler handler, QString* error);
    void Stop();
    bool Active() const;
    int Port() const { return m_port; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
};

// Makes the listener when there is none and (re)starts it on that port for
// the callback address's path.
bool StartRedirectListener(std::unique_ptr<TRedirectListener>& listener, int port, const QString& callbackUrl,
                           TRedirectListener::Handler handler, QString* error);
