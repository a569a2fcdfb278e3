#pragma once
// One libcurl exchange run to its end, for the HTTPS calls and the FTP client
// alike: on a multi handle, so that the cancel switch, the program's end and
// a silent server end it at once, on a worker thread while the windows stay
// alive, with progress forwarded to the calling thread at most every 50 ms.

#include "Net.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace net {
class Caller;
}

namespace net::detail {

struct CancelState {
    std::atomic<bool> requested{false};
    std::mutex mutex;
    std::vector<CURLM*> waiting; // the multi handles of the calls running under this switch
};

class Runner {
public:
    enum class Stop { None, Cancelled, Stalled };

    Runner();
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    bool valid() const { return m_multi != nullptr; }

    // Puts the time limits, the progress and the switch on the handle for its
    // next exchange.
    void prepare(CURL* easy, const Limits& limits, Progress progress, Cancel cancel);
    // Runs the exchange; connections stay in this runner for the next one.
    CURLcode perform(CURL* easy);
    // Why the last exchange was stopped, if it was.
    Stop stopped() const { return m_stop; }
    const Limits& limits() const { return m_limits; }

    // The Italian reason of a failed exchange (the library's own text goes to the log).
    QString describe(CURLcode code, const char* errorBuffer) const;

    // Ends the connections kept without waiting for a silent server's goodbye.
    void closeConnections(CURL* easy);

private:
    static int onProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);
    CURLcode loop(CURL* easy);
    bool mustStop(qint64 moved);
    void wake();

    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr; // the handle of the running exchange
    Limits m_limits;
    Progress m_progress;
    Cancel m_cancel;
    std::atomic<bool> m_quitting{false};
    Stop m_stop = Stop::None;
    Caller* m_caller = nullptr;
    // Touched by the worker only.
    qint64 m_lastForwardMs = -1;
    qint64 m_lastForwarded = -1;
    qint64 m_moved = -1;
    qint64 m_lastMoveMs = 0;
};

} // namespace net::detail
