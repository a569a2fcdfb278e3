#include "ServerThread.h"

#include <httplib.h>

#include <chrono>

namespace fakes {

ServerThread::~ServerThread()
{
    stop();
}

bool ServerThread::start(httplib::Server& server, std::string* error)
{
    stop();
    m_server = &server;
    m_ended = false;
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_ended = true;
    });
    // The library has no call that waits until the loop runs: look until it does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!server.is_running() && !m_ended) {
        if (std::chrono::steady_clock::now() > deadline) {
            if (error)
                *error = "the server did not start";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (m_ended && error)
        *error = "the server ended as it started";
    return !m_ended;
}

void ServerThread::stop()
{
    if (!m_thread.joinable())
        return;
    // A loop that has not started yet would miss the stop.
    while (!m_server->is_running() && !m_ended)
        std::this_thread::yield();
    m_server->stop();
    m_thread.join();
}

} // namespace fakes
