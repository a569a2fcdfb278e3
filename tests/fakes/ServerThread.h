#pragma once
// Runs the accept loop of a cpp-httplib server on a thread of its own.
//
// The library's stop() does nothing before the loop runs, and its version
// here cannot say when that is: a server stopped right after its thread was
// started would go on listening, and joining its thread would wait for ever.
// start() therefore returns only once the loop runs, and stop() waits for
// that moment too if start() gave up earlier.

#include <atomic>
#include <string>
#include <thread>

namespace httplib {
class Server;
} // namespace httplib

namespace fakes {

class ServerThread {
public:
    ServerThread() = default;
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    // Serves the server, already bound to its port, until stop(); false (with
    // the reason) when the loop did not start in time.
    bool start(httplib::Server& server, std::string* error = nullptr);
    // Ends the loop and waits for its thread; nothing when it is not running.
    void stop();

private:
    httplib::Server* m_server = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_ended{false};
};

} // namespace fakes
