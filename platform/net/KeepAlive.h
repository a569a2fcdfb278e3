#pragma once
// Blocking calls that keep the windows alive: on the user-interface thread the
// work runs on a worker thread while a local event loop turns; elsewhere it
// runs inline.

#include <functional>

class QObject;

namespace net::detail {

// `context` lives on the calling thread for the time of the work, so the work
// can reach the caller through it (null when the work runs inline).
void runKeepingWindowsAlive(const std::function<void(QObject* context)>& work);

} // namespace net::detail
