#include "KeepAlive.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>

#include <atomic>
#include <thread>

namespace net {

bool Caller::ask(const std::function<bool()>& question)
{
    if (!m_context)
        return question();
    // The answer is waited for here, not through a blocking queued call, so
    // that a caller that stopped waiting for the work cannot leave it stuck.
    struct Exchange {
        bool done = false;
        bool answer = false;
    } exchange;
    std::unique_lock lock(m_mutex);
    if (m_abandoned)
        return false;
    QMetaObject::invokeMethod(
        m_context,
        [this, &question, &exchange] {
            const bool answer = question();
            std::lock_guard answered(m_mutex);
            exchange.answer = answer;
            exchange.done = true;
            m_answered.notify_all();
        },
        Qt::QueuedConnection);
    m_answered.wait(lock, [&] { return exchange.done || m_abandoned; });
    return exchange.done && exchange.answer;
}

void Caller::abandon()
{
    std::lock_guard lock(m_mutex);
    m_abandoned = true;
    m_answered.notify_all();
}

void runKeepingWindowsAlive(const std::function<void(Caller&)>& work, const std::function<void()>& stop)
{
    Caller caller;
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        work(caller);
        return;
    }
    // Questions posted to the context and not yet answered are dropped with it.
    QObject context;
    caller.m_context = &context;
    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work(caller);
        finished = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    if (!finished) {
        // Only the program's end leaves the loop before the work: stop it and wait.
        caller.abandon();
        stop();
    }
    worker.join();
}

} // namespace net
