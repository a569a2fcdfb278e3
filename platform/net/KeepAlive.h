#pragma once
// Blocking work that keeps the windows alive: on the user-interface thread the
// work runs on a worker thread while a local event loop turns; elsewhere it
// runs inline. The network calls run this way, and so may other long work of
// a window (packing files), so that its "Annulla" can stop it.

#include <condition_variable>
#include <functional>
#include <mutex>

class QObject;

namespace net {

// What the work may ask of the thread that started it.
class Caller {
public:
    // Runs the question on the calling thread and gives its answer. When that
    // thread no longer waits for the work (the program is quitting) the
    // answer is false at once.
    bool ask(const std::function<bool()>& question);

private:
    friend void runKeepingWindowsAlive(const std::function<void(Caller&)>&, const std::function<void()>&);
    void abandon();

    QObject* m_context = nullptr; // lives on the calling thread; null when the work runs inline
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_abandoned = false;
};

// Runs the work; on the user-interface thread it runs on a worker while a
// local event loop keeps the windows alive. When the program quits meanwhile
// (its event loops are told to end), `stop` is called from this thread, the
// work's questions are no longer answered and the work is waited for: `stop`
// must make it end promptly.
void runKeepingWindowsAlive(const std::function<void(Caller&)>& work, const std::function<void()>& stop);

} // namespace net
