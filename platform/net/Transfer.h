#pragma once
// One libcurl transfer run on a worker thread while the calling thread keeps
// its events flowing; used by the calls of Net.h.

#include "Net.h"

#include <curl/curl.h>

#include <atomic>
#include <functional>

class QObject;

namespace net::detail {

// Sets up an easy handle for the address under the options (protocols,
// certificate checks, redirects, headers, progress); false with the reason
// when the address is not allowed.
class Transfer {
public:
    Transfer(const QString& url, const Options& options);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool valid() const { return m_curl != nullptr && m_error.isEmpty(); }
    CURL* handle() const { return m_curl; }
    const QString& error() const { return m_error; }

    // Where the body goes: by default into the response. The sink returns
    // false to stop the transfer with a write error.
    void setBodySink(std::function<bool(const char* data, size_t size)> sink) { m_sink = std::move(sink); }
    void setHeaderList(curl_slist* list) { m_extraHeaders = list; }

    // Runs the transfer and fills the response (status, headers, length, final address).
    Response run();

    int currentStatus() const;

private:
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);
    bool forwardProgress(qint64 received, qint64 total);

    CURL* m_curl = nullptr;
    curl_slist* m_headers = nullptr;
    curl_slist* m_extraHeaders = nullptr;
    Options m_options;
    QString m_error;
    Response m_response;
    std::function<bool(const char*, size_t)> m_sink;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    // Progress throttling and cancel, touched by the worker only, except the flag.
    std::atomic<bool> m_cancel{false};
    qint64 m_lastForwardMs = -1;
    qint64 m_lastReceived = -1;
    QObject* m_context = nullptr; // lives on the calling thread
};

} // namespace net::detail
