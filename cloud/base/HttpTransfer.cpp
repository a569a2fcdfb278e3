#include "HttpTransfer.h"

#include "CloudSettings.h"
#include "RequestPolicy.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

constexpr int kMaxRedirects = 5;
constexpr qint64 kFileBlock = 256 * 1024;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The state of one attempt, seen by the callbacks.
struct Attempt {
    HttpTransfer* transfer = nullptr;
    CURL* curl = nullptr;
    bool redirecting = false; // the body of a redirect is not delivered
    bool followRedirects = false;
    int status = 0;
    QByteArray headers;
    QString location;
    // Body being sent.
    qsizetype beforeSent = 0;
    std::unique_ptr<QFile> file;
    qint64 fileSize = 0;
    qint64 fileSent = 0;
    qsizetype afterSent = 0;
};

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* a = static_cast<Attempt*>(user);
    const QByteArray line(data, qsizetype(size * count));
    if (line.startsWith("HTTP/")) {
        a->headers.clear();
        a->location.clear();
        a->status = line.split(' ').value(1).toInt();
        a->redirecting = a->followRedirects && isRedirect(a->status);
    } else if (line.left(9).toLower() == "location:") {
        a->location = QString::fromUtf8(line.mid(9).trimmed());
    }
    a->headers += line;
    return size * count;
}

size_t onWrite(char* data, size_t size, size_t count, void* user)
{
    auto* a = static_cast<Attempt*>(user);
    const size_t bytes = size * count;
    if (a->redirecting)
        return bytes;
    HttpTransfer* t = a->transfer;
    if (t->contentLength < 0) {
        curl_off_t length = -1;
        curl_easy_getinfo(a->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        t->contentLength = length;
    }
    if (t->onData && !t->onData(data, qsizetype(bytes)))
        return 0;
    t->received += qint64(bytes);
    if (t->onDataProgress)
        t->onDataProgress(t->received, qMax<qint64>(0, t->contentLength));
    return bytes;
}

size_t copyFrom(const QByteArray& source, qsizetype* sent, char* out, size_t room)
{
    const size_t n = qMin<size_t>(room, size_t(source.size() - *sent));
    memcpy(out, source.constData() + *sent, n);
    *sent += qsizetype(n);
    return n;
}

size_t onRead(char* out, size_t size, size_t count, void* user)
{
    auto* a = static_cast<Attempt*>(user);
    HttpTransfer* t = a->transfer;
    const size_t room = size * count;
    if (a->beforeSent < t->bodyBefore.size())
        return copyFrom(t->bodyBefore, &a->beforeSent, out, room);
    if (a->file && a->fileSent < a->fileSize) {
        const qint64 got = a->file->read(out, qMin<qint64>(qint64(room), a->fileSize - a->fileSent));
        if (got <= 0)
            return CURL_READFUNC_ABORT; // the file shrank or cannot be read
        a->fileSent += got;
        if (t->onFileProgress)
            t->onFileProgress(a->fileSent, a->fileSize);
        return size_t(got);
    }
    return copyFrom(t->bodyAfter, &a->afterSent, out, room);
}

HttpTransfer::Stage stageOf(CURLcode code)
{
    switch (code) {
    case CURLE_FAILED_INIT:
    case CURLE_OUT_OF_MEMORY:
        return HttpTransfer::Stage::Open;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_BAD_FUNCTION_ARGUMENT:
        return HttpTransfer::Stage::Request;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        return HttpTransfer::Stage::Connect;
    default:
        return HttpTransfer::Stage::Send;
    }
}

bool refuse(HttpTransfer* t, HttpTransfer::Stage stage, CURLcode code, const QString& reason)
{
    t->failedStage = stage;
    t->errorCode = code;
    t->errorText = reason;
    return false;
}

} // namespace

QString HttpError(unsigned errorCode)
{
    QString text = QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(errorCode)));
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == u'.' || text.back().category() == QChar::Other_Control))
        text.chop(1);
    return text;
}

bool HttpTransfer::perform()
{
    static CurlGlobal global;
    status = 0;
    contentLength = -1;
    received = 0;
    failedStage = Stage::None;
    errorCode = 0;
    errorText.clear();

    QString reason;
    if (!HeadersAllowed(headers, &reason))
        return refuse(this, Stage::Request, CURLE_BAD_FUNCTION_ARGUMENT, reason);

    const CloudSettings& settings = CloudSettings::current();
    const bool isGet = method == "GET";
    QString current = url;
    TCoreCloudHeaders sent = HeadersFor(current, headers, authorizedOrigins);
    for (int hop = 0;; ++hop) {
        if (!UrlAllowed(current, &reason))
            return refuse(this, Stage::Request, CURLE_UNSUPPORTED_PROTOCOL, reason);

        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
        if (!curl)
            return refuse(this, Stage::Open, CURLE_FAILED_INIT, HttpError(CURLE_FAILED_INIT));
        Attempt a;
        a.transfer = this;
        a.curl = curl.get();
        a.followRedirects = isGet;
        CURL* c = curl.get();
        char errorBuffer[CURL_ERROR_SIZE] = {};
        const QByteArray urlBytes = current.toUtf8();
        const QByteArray agentBytes = agent.toUtf8();
        const QByteArray caFile = QFile::encodeName(settings.caFile());
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, settings.allowLoopbackHttp() ? "http,https" : "https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 120L);
        curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024L);
        curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, 256L * 1024L);
        if (!agentBytes.isEmpty())
            curl_easy_setopt(c, CURLOPT_USERAGENT, agentBytes.constData());
        const QByteArray user = userName.toUtf8();
        const QByteArray pass = password.toUtf8();
        if (!user.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
        }
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &a);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &a);

        bool hasContentType = false;
        curl_slist* list = nullptr;
        for (const TCoreCloudHeader& h : sent) {
            if (h.header.compare(u"Content-Length", Qt::CaseInsensitive) == 0)
                continue; // libcurl announces the length it sends
            hasContentType = hasContentType || h.header.compare(u"Content-Type", Qt::CaseInsensitive) == 0;
            const QByteArray line = h.value.isEmpty() ? (h.header + u';').toUtf8() : (h.header + QStringLiteral(": ") + h.value).toUtf8();
            list = curl_slist_append(list, line.constData());
        }
        list = curl_slist_append(list, "Expect:");
        if (hasBody && !hasContentType)
            list = curl_slist_append(list, "Content-Type:");
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(list, curl_slist_free_all);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);

        const QByteArray verb = method;
        if (hasBody) {
            if (!bodyFile.isEmpty()) {
                a.file = std::make_unique<QFile>(bodyFile);
                const qint64 size = a.file->open(QIODevice::ReadOnly) ? a.file->size() : -1;
                if (size < 0 || bodyFileOffset < 0 || bodyFileOffset > size || !a.file->seek(bodyFileOffset))
                    return refuse(this, Stage::Send, CURLE_READ_ERROR, QStringLiteral("cannot read %1").arg(bodyFile));
                const qint64 rest = size - bodyFileOffset;
                a.fileSize = bodyFileLength < 0 ? rest : qMin(bodyFileLength, rest);
            }
            const curl_off_t total = bodyBefore.size() + a.fileSize + bodyAfter.size();
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, total);
            curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
            curl_easy_setopt(c, CURLOPT_READDATA, &a);
            if (verb != "POST")
                curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, verb.constData());
        } else if (isGet) {
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, verb.constData());
        }

        const CURLcode code = curl_easy_perform(c);
        long responseCode = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &responseCode);
        status = int(responseCode);
        rawHeaders = a.headers;
        finalUrl = current;
        if (code != CURLE_OK) {
            const QString detail = QString::fromUtf8(errorBuffer);
            return refuse(this, stageOf(code), code, detail.isEmpty() ? HttpError(code) : detail);
        }
        if (!(isGet && isRedirect(status) && !a.location.isEmpty()))
            return true;
        if (hop + 1 >= kMaxRedirects)
            return refuse(this, Stage::Send, CURLE_TOO_MANY_REDIRECTS, HttpError(CURLE_TOO_MANY_REDIRECTS));
        const QString next = QUrl(current).resolved(QUrl(a.location)).toString(QUrl::FullyEncoded);
        // The Authorization header stays only on the same origin.
        if (OriginOf(next) != OriginOf(current)) {
            TCoreCloudHeaders kept;
            for (const TCoreCloudHeader& h : sent)
                if (!IsAuthorizationHeader(h.header))
                    kept.append(h);
            sent = kept;
        }
        current = next;
        contentLength = -1;
        received = 0;
    }
}
