#include "RedirectListener.h"

#include <QUrl>

#include <httplib.h>

#include <chrono>
#include <thread>

struct TRedirectListener::Impl {
    httplib::Server server;
    std::thread thread;
};

TRedirectListener::TRedirectListener() = default;

TRedirectListener::~TRedirectListener()
{
    Stop();
}

bool TRedirectListener::Active() const
{
    return m_impl && m_impl->server.is_running();
}

void TRedirectListener::Stop()
{
    if (!m_impl)
        return;
    m_impl->server.stop();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
    m_impl.reset();
}

QString TRedirectListener::CallbackPath(const QString& callbackUrl)
{
    const QString path = QUrl(callbackUrl).path();
    return path.isEmpty() ? QStringLiteral("/") : path;
}

bool TRedirectListener::Start(int port, const QString& path, Handler handler, QString* error)
{
    Stop();
    if (port <= 0 || port > 65535) {
        *error = QStringLiteral("Invalid callback port %1").arg(port);
        return false;
    }
    m_impl = std::make_unique<Impl>();
    httplib::Server& server = m_impl->server;
    server.set_keep_alive_max_count(1); // a prompt stop()
    server.set_read_timeout(10);
    const std::string callbackPath = path.toStdString();
    server.Get(".*", [callbackPath, handler](const httplib::Request& req, httplib::Response& res) {
        if (req.path != callbackPath) {
            res.status = 404;
            return;
        }
        Parameters parameters;
        for (const auto& [name, value] : req.params)
            parameters.insert(QString::fromStdString(name), QString::fromStdString(value));
        const QString page = handler(parameters);
        if (!page.isEmpty())
            res.set_content(page.toStdString(), "text/html; charset=utf-8");
    });
    if (!server.bind_to_port("127.0.0.1", port)) {
        *error = QStringLiteral("Could not bind 127.0.0.1:%1").arg(port);
        m_impl.reset();
        return false;
    }
    m_port = port;
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->server.listen_after_bind(); });
    // cpp-httplib 0.11 has no wait_until_ready: wait until the loop runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.is_running();
}

bool StartRedirectListener(std::unique_ptr<TRedirectListener>& listener, int port, const QString& callbackUrl,
                           TRedirectListener::Handler handler, QString* error)
{
    if (!listener)
        listener = std::make_unique<TRedirectListener>();
    return listener->Start(port, TRedirectListener::CallbackPath(callbackUrl), std::move(handler), error);
}
