#pragma once
// Blocking HTTPS transfers on libcurl. Each call runs the transfer on a
// worker thread while a local event loop keeps the windows alive; progress
// reaches the caller on its own thread. A call ends when the connection is
// not made in time, when no byte moves for a while, when its cancel switch is
// pulled or the progress callback says so, and when the program quits.
//
// Certificates are always checked (against the system's store or a CA file);
// only https is spoken, plus plain http to 127.0.0.1 where a test
// configuration allows it. Redirects are followed a bounded number of times
// and only to https. Status and body come back as values; no body is logged.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace net {

namespace detail {
struct CancelState;
}

// The longest reply a call reads into memory, by what the reply carries. A
// longer one ends the call with kReplyTooLong: a server that keeps sending
// never fills the memory. A body written to a file has no cap unless the
// caller sets one.
inline constexpr qint64 kShortAnswerBytes = 64 * 1024;        // a word, a number or a few lines of text
inline constexpr qint64 kListingBytes = 8 * 1024 * 1024;      // a folder's listing
inline constexpr qint64 kDefaultReplyBytes = 16 * 1024 * 1024; // any other reply read into memory
inline const QString kReplyTooLong = QStringLiteral("La risposta del server è più lunga del previsto");

// Called with the bytes received so far and the total announced (0 when
// unknown); returning false cancels the transfer.
using Progress = std::function<bool(qint64 received, qint64 total)>;

// How long a call may wait: for its connection (for FTP the login included),
// and for the next byte once the exchange has begun.
struct Limits {
    int connectSeconds = 30;
    int stallSeconds = 30;
};

// The switch that stops a running call from elsewhere: a window's "Annulla".
// Copies share one switch; it may be pulled from any thread and the call ends
// at once, reporting itself cancelled.
class Cancel {
public:
    Cancel();
    void request() const;
    bool requested() const;
    // Back to off, before the next call.
    void reset() const;

    const std::shared_ptr<detail::CancelState>& state() const { return m_state; }

private:
    std::shared_ptr<detail::CancelState> m_state;
};

struct Options {
    QString caFile;                 // trusted certificates; empty uses the system's
    bool allowLoopbackHttp = false; // plain http to 127.0.0.1 (tests)
    int maxRedirects = 5;           // 0 follows none
    QString userAgent;
    QString userName, password;     // basic authentication when not empty
    QList<std::pair<QByteArray, QByteArray>> headers; // name, value
    Progress progress;
    Limits limits;
    Cancel cancel;
    // A longer body ends the call; when not set, kDefaultReplyBytes for a
    // body read into memory and no cap for a download into a file.
    std::optional<qint64> maxBytes;
};

struct Response {
    bool ok = false;        // the exchange completed (any status)
    bool cancelled = false; // stopped by the switch, the progress callback or the program's end
    bool timedOut = false;  // no connection in time, or no byte for too long
    bool tooLong = false;   // the body passed its cap (the error is kReplyTooLong)
    int status = 0;         // HTTP status of the last response
    QString error;          // why the exchange did not complete, in Italian
    QByteArray body;        // empty for HEAD and for a download that succeeded
    qint64 contentLength = -1; // announced length, -1 when none
    QString finalUrl;       // after redirects
    QList<std::pair<QByteArray, QByteArray>> headers; // of the last response

    bool success() const { return ok && status >= 200 && status < 300; }
};

struct FormField {
    QByteArray name;
    QByteArray value;
};

struct MultipartField {
    QByteArray name;
    QByteArray value;    // the content, when no file is given
    QString fileName;    // a local file sent as the part's content
    QByteArray mimeType; // optional
    QByteArray encoding; // optional Content-Transfer-Encoding ("8bit", "binary", "base64"...)
};

// True when the address may be used under the options (https, or http to
// 127.0.0.1 when allowed); the reason otherwise.
bool allowedUrl(const QString& url, const Options& options, QString* error = nullptr);

Response get(const QString& url, const Options& options = {});
Response head(const QString& url, const Options& options = {});
// application/x-www-form-urlencoded, every name and value percent-encoded.
Response postForm(const QString& url, const QList<FormField>& fields, const Options& options = {});
Response postMultipart(const QString& url, const QList<MultipartField>& fields, const Options& options = {});

// GET into a file: the bytes go to "<file>.part", which is renamed onto the
// file only when the whole body arrived with a 2xx status, and deleted
// otherwise. On a non-2xx status the body holds what the server said.
Response download(const QString& url, const QString& file, const Options& options = {});

// A TCP connection to the address's host and port (or its scheme's port),
// opened and closed again: true when the host can be reached. The options
// give the time allowed and the cancel switch.
bool canConnect(const QString& url, const Options& options = {}, QString* error = nullptr);

} // namespace net
