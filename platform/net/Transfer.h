#pragma once
// One libcurl HTTPS exchange, used by the calls of Net.h.

#include "BodyCap.h"
#include "Net.h"
#include "Runner.h"

#include <curl/curl.h>

#include <functional>

namespace net::detail {

// Sets up an easy handle for the address under the options (protocols,
// certificate checks, redirects, headers, limits, progress, cancel); false
// with the reason when the address is not allowed.
class Transfer {
public:
    Transfer(const QString& url, const Options& options);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool valid() const { return m_curl != nullptr && m_runner.valid() && m_error.isEmpty(); }
    CURL* handle() const { return m_curl; }
    const QString& error() const { return m_error; }

    // Where the body goes: by default into the response. The sink returns
    // false to stop the transfer with a write error.
    void setBodySink(std::function<bool(const char* data, size_t size)> sink) { m_sink = std::move(sink); }
    void setHeaderList(curl_slist* list) { m_extraHeaders = list; }
    // The longest body taken (-1: none); by default the options' cap, or kDefaultReplyBytes.
    void setBodyCap(qint64 cap) { m_bodyCap.setCap(cap); }

    // Runs the transfer and fills the response (status, headers, length, final address).
    Response run();

    int currentStatus() const;

private:
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);

    CURL* m_curl = nullptr;
    curl_slist* m_headers = nullptr;
    curl_slist* m_extraHeaders = nullptr;
    Options m_options;
    QString m_error;
    Response m_response;
    std::function<bool(const char*, size_t)> m_sink;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    BodyCap m_bodyCap;
    BodyCap m_headerCap;
    Runner m_runner;
};

} // namespace net::detail
