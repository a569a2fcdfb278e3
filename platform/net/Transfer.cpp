#include "Transfer.h"

#include "KeepAlive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QThread>

#include <mutex>
#include <thread>

namespace net::detail {

namespace {

constexpr qint64 kProgressIntervalMs = 50; // as often as the window is refreshed
constexpr long kBufferSize = 256 * 1024;

void InitCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

qint64 NowMs()
{
    static QElapsedTimer clock;
    static std::once_flag once;
    std::call_once(once, [] { clock.start(); });
    return clock.elapsed();
}

} // namespace

Transfer::Transfer(const QString& url, const Options& options)
    : m_options(options)
{
    InitCurl();
    if (!allowedUrl(url, options, &m_error))
        return;
    m_curl = curl_easy_init();
    if (!m_curl) {
        m_error = QStringLiteral("Impossibile preparare il collegamento");
        return;
    }
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(m_curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, options.allowLoopbackHttp ? "http,https" : "https");
    // Redirects never leave https, whatever the first address was.
    curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, long(qMax(0, options.maxRedirects)));
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, options.caFile.toLocal8Bit().constData());
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, long(qMax(1, options.connectTimeoutSeconds)));
    curl_easy_setopt(m_curl, CURLOPT_BUFFERSIZE, kBufferSize);
    if (!options.userAgent.isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_USERAGENT, options.userAgent.toUtf8().constData());
    if (!options.userName.isEmpty() || !options.password.isEmpty()) {
        curl_easy_setopt(m_curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, options.userName.toUtf8().constData());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, options.password.toUtf8().constData());
    }
    for (const auto& [name, value] : options.headers)
        m_headers = curl_slist_append(m_headers, (name + ": " + value).constData());
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
}

Transfer::~Transfer()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
    curl_slist_free_all(m_headers);
    curl_slist_free_all(m_extraHeaders);
}

int Transfer::currentStatus() const
{
    long code = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
    return int(code);
}

size_t Transfer::onWrite(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    if (t->m_sink)
        return t->m_sink(data, bytes) ? bytes : 0;
    t->m_response.body.append(data, qsizetype(bytes));
    return bytes;
}

size_t Transfer::onHeader(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    // Each response of a redirect chain starts again with its status line.
    if (line.startsWith("HTTP/"))
        t->m_response.headers.clear();
    else if (const qsizetype colon = line.indexOf(':'); colon > 0)
        t->m_response.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return bytes;
}

int Transfer::onProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(self);
    if (t->m_cancel.load())
        return 1;
    if (!t->m_options.progress)
        return 0;
    const qint64 now = NowMs();
    const bool first = t->m_lastForwardMs < 0;
    // The first call, the first bytes and the last ones are always heard; the rest at most every 50 ms.
    const bool firstBytes = dlnow > 0 && t->m_lastReceived <= 0;
    const bool complete = dltotal > 0 && dlnow == dltotal && dlnow != t->m_lastReceived;
    if (!first && !firstBytes && !complete && now - t->m_lastForwardMs < kProgressIntervalMs)
        return 0;
    t->m_lastForwardMs = now;
    t->m_lastReceived = dlnow;
    if (!t->forwardProgress(qint64(dlnow), qint64(dltotal)))
        t->m_cancel = true;
    return t->m_cancel.load() ? 1 : 0;
}

bool Transfer::forwardProgress(qint64 received, qint64 total)
{
    if (!m_context)
        return m_options.progress(received, total);
    // The caller hears of progress on its own thread; the worker waits for the answer.
    bool goOn = true;
    QMetaObject::invokeMethod(
        m_context, [&] { goOn = m_options.progress(received, total); }, Qt::BlockingQueuedConnection);
    return goOn;
}

Response Transfer::run()
{
    if (!valid()) {
        Response r;
        r.error = m_error;
        return r;
    }
    if (m_extraHeaders)
        for (curl_slist* h = m_extraHeaders; h; h = h->next)
            m_headers = curl_slist_append(m_headers, h->data);
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);

    CURLcode code = CURLE_OK;
    runKeepingWindowsAlive([&](QObject* context) {
        m_context = context;
        code = curl_easy_perform(m_curl);
    });
    m_context = nullptr;

    Response& r = m_response;
    r.status = currentStatus();
    curl_off_t length = -1;
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    r.contentLength = length;
    char* effective = nullptr;
    curl_easy_getinfo(m_curl, CURLINFO_EFFECTIVE_URL, &effective);
    r.finalUrl = effective ? QString::fromUtf8(effective) : QString();
    if (code == CURLE_OK) {
        r.ok = true;
    } else if (code == CURLE_ABORTED_BY_CALLBACK && m_cancel.load()) {
        r.cancelled = true;
        r.error = QStringLiteral("Trasferimento annullato");
    } else {
        const QString detail = m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
        r.error = QStringLiteral("Errore di trasferimento: ") + detail;
    }
    return r;
}

} // namespace net::detail
