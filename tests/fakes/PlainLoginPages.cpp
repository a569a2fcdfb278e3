#include "PlainLoginPages.h"

#include "ServerThread.h"

#include <QString>

#include <httplib.h>

#include <mutex>

namespace fakes {

struct PlainLoginPages::Impl {
    httplib::Server server;
    int port = 0;
    ServerThread serving;
    mutable std::mutex mutex;
    std::vector<std::string> paths;
    std::vector<std::string> targets;
};

PlainLoginPages::PlainLoginPages()
    : m_impl(std::make_unique<Impl>())
{
}

PlainLoginPages::~PlainLoginPages()
{
    // Ends and joins the serving thread before the Impl and its server are destroyed; on a server
    // never started, ServerThread::stop returns at once.
    stop();
}

void PlainLoginPages::page(const std::string& path, Handler handler)
{
    m_impl->server.Get(path, [this, handler](const httplib::Request& req, httplib::Response& res) {
        {
            // The lock is released before the handler runs, so a handler may itself call paths()
            // or targets().
            std::lock_guard<std::mutex> lock(m_impl->mutex);
            m_impl->paths.push_back(req.path);
            m_impl->targets.push_back(req.target);
        }
        handler(req, res);
    });
}

bool PlainLoginPages::start(std::string* error)
{
    // Any free port on the loopback address; zero or less means binding failed.
    m_impl->port = m_impl->server.bind_to_any_port("127.0.0.1");
    if (m_impl->port <= 0) {
        if (error)
            *error = "login pages: no port";
        return false;
    }
    return m_impl->serving.start(m_impl->server, error);
}

void PlainLoginPages::stop()
{
    m_impl->serving.stop();
}

std::string PlainLoginPages::base() const
{
    return "http://127.0.0.1:" + std::to_string(m_impl->port);
}

std::vector<std::string> PlainLoginPages::paths() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->paths;
}

std::vector<std::string> PlainLoginPages::targets() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->targets;
}

namespace {

std::string escaped(const std::string& text)
{
    // Escapes HTML special characters through Qt, so a name or link holding & or quotes keeps the
    // page's markup intact.
    return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

} // namespace

std::string PlainLoginPages::choicePage(const std::string& service, const std::string& request, const std::string& allow,
                                        const std::string& deny)
{
    return "<html><head><meta charset=\"utf-8\"><title>" + escaped(service) + " (imitation)</title></head>"
           "<body style=\"font-family:sans-serif;margin:40px\"><h2>" + escaped(service) + " (imitation)</h2><p>"
        + escaped(request) + "</p><p><a id=\"allow\" href=\"" + escaped(allow) + "\">Allow</a> &nbsp; <a id=\"deny\" href=\""
        + escaped(deny) + "\">Cancel</a></p></body></html>";
}

} // namespace fakes
