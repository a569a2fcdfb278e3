#include "KeepAlive.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>

#include <thread>

namespace net::detail {

void runKeepingWindowsAlive(const std::function<void(QObject* context)>& work)
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        work(nullptr);
        return;
    }
    QObject context;
    QEventLoop loop;
    std::thread worker([&] {
        work(&context);
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

} // namespace net::detail
