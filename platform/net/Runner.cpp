#include "Runner.h"

#include "CurlErrors.h"
#include "KeepAlive.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcNet, "tavrin.net")

namespace net {

Cancel::Cancel()
    : m_state(std::make_shared<detail::CancelState>())
{
}

void Cancel::request() const
{
    m_state->requested = true;
    std::lock_guard lock(m_state->mutex);
    for (CURLM* multi : m_state->waiting)
        curl_multi_wakeup(multi);
}

bool Cancel::requested() const
{
    return m_state->requested.load();
}

void Cancel::reset() const
{
    m_state->requested = false;
}

namespace detail {

namespace {

constexpr qint64 kProgressIntervalMs = 50; // as often as the window is refreshed
constexpr int kPollMs = 250;               // the longest a check of the limits waits
constexpr long kGoodbyeSeconds = 1;        // what a kept FTP connection may wait for its QUIT reply

qint64 NowMs()
{
    static QElapsedTimer clock;
    static std::once_flag once;
    std::call_once(once, [] { clock.start(); });
    return clock.elapsed();
}

qint64 Moved(CURL* easy)
{
    curl_off_t down = 0, up = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up);
    return qint64(down) + qint64(up);
}

// Registers the multi handle with the switch for the time of an exchange, so that pulling it wakes the wait.
class Listening {
public:
    Listening(CancelState& state, CURLM* multi)
        : m_state(state)
        , m_multi(multi)
    {
        std::lock_guard lock(m_state.mutex);
        m_state.waiting.push_back(m_multi);
    }
    ~Listening()
    {
        std::lock_guard lock(m_state.mutex);
        m_state.waiting.erase(std::remove(m_state.waiting.begin(), m_state.waiting.end(), m_multi),
                              m_state.waiting.end());
    }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    CancelState& m_state;
    CURLM* m_multi;
};

} // namespace

Runner::Runner()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
}

Runner::~Runner()
{
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

void Runner::prepare(CURL* easy, const Limits& limits, Progress progress, Cancel cancel)
{
    m_limits = limits;
    m_limits.connectSeconds = qMax(1, limits.connectSeconds);
    m_limits.stallSeconds = qMax(1, limits.stallSeconds);
    m_progress = std::move(progress);
    m_cancel = std::move(cancel);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(m_limits.connectSeconds));
    // A reply on an FTP control connection is waited for as long as a byte.
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_limits.stallSeconds));
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Runner::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

void Runner::wake()
{
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

bool Runner::mustStop(qint64 moved)
{
    if (m_cancel.requested() || m_quitting.load()) {
        m_stop = Stop::Cancelled;
        return true;
    }
    // The silence is counted once the exchange proper has begun; until then the connection's limit holds.
    curl_off_t begun = 0;
    curl_easy_getinfo(m_easy, CURLINFO_PRETRANSFER_TIME_T, &begun);
    const qint64 now = NowMs();
    if (begun <= 0 || moved != m_moved) {
        m_moved = moved;
        m_lastMoveMs = now;
        return false;
    }
    if (now - m_lastMoveMs >= qint64(m_limits.stallSeconds) * 1000) {
        m_stop = Stop::Stalled;
        return true;
    }
    return false;
}

int Runner::onProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* r = static_cast<Runner*>(self);
    // Outside an exchange (a connection closed as the client goes) nothing is waited for.
    if (!r->m_easy)
        return 1;
    if (r->mustStop(qint64(dlnow) + qint64(ulnow)))
        return 1;
    if (!r->m_progress)
        return 0;
    const bool upload = ultotal > 0 || ulnow > 0;
    const qint64 done = upload ? ulnow : dlnow;
    const qint64 total = upload ? ultotal : dltotal;
    const qint64 now = NowMs();
    // The first call, the first bytes and the last ones are always heard; the rest at most every 50 ms.
    const bool first = r->m_lastForwardMs < 0;
    const bool firstBytes = done > 0 && r->m_lastForwarded <= 0;
    const bool complete = total > 0 && done == total && done != r->m_lastForwarded;
    if (!first && !firstBytes && !complete && now - r->m_lastForwardMs < kProgressIntervalMs)
        return 0;
    r->m_lastForwardMs = now;
    r->m_lastForwarded = done;
    if (!r->m_caller->ask([r, done, total] { return r->m_progress(done, total); })) {
        r->m_stop = Stop::Cancelled;
        return 1;
    }
    // The switch may have been pulled while the caller heard of the progress.
    return r->mustStop(qint64(dlnow) + qint64(ulnow)) ? 1 : 0;
}

CURLcode Runner::loop(CURL* easy)
{
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    Listening listening(*m_cancel.state(), m_multi);
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        bool done = false;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
                done = true;
            }
        if (done)
            break;
        if (running == 0) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (mustStop(Moved(easy))) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(m_multi, nullptr, 0, kPollMs, nullptr);
    }
    // Removing an unfinished exchange closes its connection.
    curl_multi_remove_handle(m_multi, easy);
    return result;
}

CURLcode Runner::perform(CURL* easy)
{
    if (!m_multi)
        return CURLE_FAILED_INIT;
    m_stop = Stop::None;
    m_quitting = false;
    m_lastForwardMs = -1;
    m_lastForwarded = -1;
    m_moved = -1;
    m_lastMoveMs = NowMs();
    m_easy = easy;
    CURLcode code = CURLE_OK;
    runKeepingWindowsAlive(
        [&](Caller& caller) {
            m_caller = &caller;
            code = loop(easy);
            m_caller = nullptr;
        },
        [this] {
            m_quitting = true;
            wake();
        });
    m_easy = nullptr;
    if (code == CURLE_ABORTED_BY_CALLBACK && m_stop == Stop::None)
        m_stop = Stop::Cancelled;
    return code;
}

QString Runner::describe(CURLcode code, const char* errorBuffer) const
{
    if (m_stop == Stop::Cancelled)
        return describeCurlFailure(CURLE_ABORTED_BY_CALLBACK, QString());
    if (m_stop == Stop::Stalled) {
        qCWarning(lcNet).noquote() << QStringLiteral("no byte for %1 s: exchange ended").arg(m_limits.stallSeconds);
        return QStringLiteral("Il server non risponde: nessun dato ricevuto negli ultimi %1 secondi")
            .arg(m_limits.stallSeconds);
    }
    const QString detail = errorBuffer && errorBuffer[0] ? QString::fromUtf8(errorBuffer)
                                                         : QString::fromUtf8(curl_easy_strerror(code));
    qCWarning(lcNet).noquote() << QStringLiteral("libcurl %1: %2").arg(int(code)).arg(detail);
    return describeCurlFailure(code, detail);
}

void Runner::closeConnections(CURL* easy)
{
    if (!m_multi)
        return;
    // The connections kept close through a handle that takes its waits from the
    // last one added: a silent server is given a moment for QUIT, no more.
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, kGoodbyeSeconds);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, nullptr);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
    if (curl_multi_add_handle(m_multi, easy) == CURLM_OK)
        curl_multi_remove_handle(m_multi, easy);
    curl_multi_cleanup(m_multi);
    m_multi = nullptr;
}

} // namespace detail
} // namespace net
