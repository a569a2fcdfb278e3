/*
 * Builds one libcurl easy handle for an HTTP(S) exchange from the caller's Options, runs it
 * through a Runner and turns the outcome into a Response. The constructor sets every option and
 * hands limits, progress and the cancel switch to the runner; setBodySink, setHeaderList and
 * setBodyCap may then be called, and run() comes last. During the exchange the two static
 * callbacks fill m_response and count bytes against m_bodyCap and m_headerCap. A cap that is
 * passed aborts the exchange, and run() reports it as a too-long reply rather than as the
 * library's error.
 */
#include "Transfer.h"

#include <QFile>

namespace net::detail {

namespace {

// Receive buffer size asked of libcurl, 256 KiB.
constexpr long kBufferSize = 256 * 1024;
// What the header lines of one exchange may hold in all: far more than any service sends.
constexpr qint64 kHeaderBytes = 1024 * 1024;

} // namespace

// When the address is refused or the handle cannot be made, m_error is set and setup stops, so
// valid() is false and run() returns only that reason.
Transfer::Transfer(const QString& url, const Options& options)
    : m_options(options)
    , m_bodyCap(options.maxBytes.value_or(kDefaultReplyBytes))
    , m_headerCap(kHeaderBytes)
{
    // Returning here leaves m_curl null, so the destructor skips curl_easy_cleanup.
    if (!allowedUrl(url, options, &m_error))
        return;
    m_curl = curl_easy_init();
    // m_runner is built before this body runs, so a runner whose multi handle failed also makes
    // the transfer unusable.
    if (!m_curl || !m_runner.valid()) {
        m_error = QStringLiteral("Impossibile preparare il collegamento");
        return;
    }
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(m_curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    // Only https is accepted for the first address unless allowLoopbackHttp also admits plain
    // http.
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, options.allowLoopbackHttp ? "http,https" : "https");
    // Redirects never leave https, whatever the first address was.
    curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // A limit of 0 or below turns redirects off, and MAXREDIRS is clamped so it is never negative.
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, long(qMax(0, options.maxRedirects)));
    // The peer certificate is checked, and the value 2 requires the host name to match it.
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, QFile::encodeName(options.caFile).constData());
    curl_easy_setopt(m_curl, CURLOPT_BUFFERSIZE, kBufferSize);
    if (!options.userAgent.isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_USERAGENT, options.userAgent.toUtf8().constData());
    // Basic authentication is set when either field is filled, so a password with an empty user
    // name is still sent.
    if (!options.userName.isEmpty() || !options.password.isEmpty()) {
        curl_easy_setopt(m_curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, options.userName.toUtf8().constData());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, options.password.toUtf8().constData());
    }
    // Only the options' headers are added here; the list from setHeaderList is merged in run(), so
    // it can be given at any time before that.
    for (const auto& [name, value] : options.headers)
        m_headers = curl_slist_append(m_headers, (name + ": " + value).constData());
    // Both callbacks receive this, which is why the class cannot be copied: a copy would leave
    // libcurl pointing at the original.
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
    m_runner.prepare(m_curl, options.limits, options.progress, options.cancel);
}

Transfer::~Transfer()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
    // The list given to setHeaderList is freed here as well, so it belongs to the Transfer once
    // handed over.
    curl_slist_free_all(m_headers);
    curl_slist_free_all(m_extraHeaders);
}

int Transfer::currentStatus() const
{
    // Stays 0 when no response line was received.
    long code = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
    return int(code);
}

// Answering fewer bytes than offered makes libcurl stop with a write error; the cap is checked
// first, so neither the sink nor the body ever sees data past it.
size_t Transfer::onWrite(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    if (!t->m_bodyCap.admit(qint64(bytes)))
        return 0;
    if (t->m_sink)
        return t->m_sink(data, bytes) ? bytes : 0;
    t->m_response.body.append(data, qsizetype(bytes));
    return bytes;
}

size_t Transfer::onHeader(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    if (!t->m_headerCap.admit(qint64(bytes)))
        return 0;
    // Trimming drops the line end; the blank line closing the headers has no colon and is skipped.
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    // Each response of a redirect chain starts again with its status line and its body.
    if (line.startsWith("HTTP/")) {
        // Headers of an earlier response in a redirect chain are dropped and the body count starts
        // again from zero, so only the last response's headers remain.
        t->m_response.headers.clear();
        t->m_bodyCap.restart();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        t->m_response.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return bytes;
}

Response Transfer::run()
{
    if (!valid()) {
        Response r;
        r.error = m_error;
        return r;
    }
    // Extra headers are copied entry by entry into m_headers so both sets go out in one list.
    if (m_extraHeaders)
        for (curl_slist* h = m_extraHeaders; h; h = h->next)
            m_headers = curl_slist_append(m_headers, h->data);
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);

    const CURLcode code = m_runner.perform(m_curl);

    // Status, length and final address are read even after a failure, so a caller sees what was
    // received.
    Response& r = m_response;
    r.status = currentStatus();
    curl_off_t length = -1;
    // libcurl reports -1 when the length is unknown.
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    r.contentLength = length;
    char* effective = nullptr;
    curl_easy_getinfo(m_curl, CURLINFO_EFFECTIVE_URL, &effective);
    r.finalUrl = effective ? QString::fromUtf8(effective) : QString();
    if (code == CURLE_OK) {
        r.ok = true;
        return r;
    }
    // A stall stopped by the runner and libcurl's own time limit both count as a timeout.
    r.cancelled = m_runner.stopped() == Runner::Stop::Cancelled;
    r.timedOut = m_runner.stopped() == Runner::Stop::Stalled || code == CURLE_OPERATION_TIMEDOUT;
    r.tooLong = m_bodyCap.passed() || m_headerCap.passed();
    // A passed cap also shows up as a write error from libcurl, so the too-long text is chosen
    // first.
    r.error = r.tooLong ? kReplyTooLong : m_runner.describe(code, m_errorBuffer);
    return r;
}

} // namespace net::detail
