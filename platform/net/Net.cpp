#include "Net.h"

#include "Transfer.h"

#include <QFile>
#include <QUrl>

#include <cstdio>
#include <filesystem>

namespace net {

namespace {

bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

Response Refused(const QString& error)
{
    Response r;
    r.error = error;
    return r;
}

} // namespace

bool allowedUrl(const QString& url, const Options& options, QString* error)
{
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return Fail(error, QStringLiteral("Indirizzo non valido: ") + url);
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme == QLatin1String("http") && options.allowLoopbackHttp && address.host() == QLatin1String("127.0.0.1"))
        return true;
    return Fail(error, QStringLiteral("Sono ammessi solo indirizzi https: ") + address.toDisplayString(QUrl::RemoveUserInfo));
}

Response get(const QString& url, const Options& options)
{
    detail::Transfer t(url, options);
    if (!t.valid())
        return Refused(t.error());
    curl_easy_setopt(t.handle(), CURLOPT_HTTPGET, 1L);
    return t.run();
}

Response head(const QString& url, const Options& options)
{
    detail::Transfer t(url, options);
    if (!t.valid())
        return Refused(t.error());
    curl_easy_setopt(t.handle(), CURLOPT_NOBODY, 1L);
    return t.run();
}

Response postForm(const QString& url, const QList<FormField>& fields, const Options& options)
{
    detail::Transfer t(url, options);
    if (!t.valid())
        return Refused(t.error());
    QByteArray body;
    for (const FormField& f : fields) {
        if (!body.isEmpty())
            body += '&';
        body += f.name.toPercentEncoding() + '=' + f.value.toPercentEncoding();
    }
    curl_easy_setopt(t.handle(), CURLOPT_POST, 1L);
    curl_easy_setopt(t.handle(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(t.handle(), CURLOPT_COPYPOSTFIELDS, body.constData());
    t.setHeaderList(curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
    return t.run();
}

Response postMultipart(const QString& url, const QList<MultipartField>& fields, const Options& options)
{
    detail::Transfer t(url, options);
    if (!t.valid())
        return Refused(t.error());
    curl_mime* mime = curl_mime_init(t.handle());
    for (const MultipartField& f : fields) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, f.name.constData());
        if (!f.fileName.isEmpty()) {
            if (curl_mime_filedata(part, QFile::encodeName(f.fileName).constData()) != CURLE_OK) {
                curl_mime_free(mime);
                return Refused(QStringLiteral("Impossibile leggere il file ") + f.fileName);
            }
        } else {
            curl_mime_data(part, f.value.constData(), size_t(f.value.size()));
        }
        if (!f.mimeType.isEmpty())
            curl_mime_type(part, f.mimeType.constData());
        if (!f.encoding.isEmpty())
            curl_mime_encoder(part, f.encoding.constData());
    }
    curl_easy_setopt(t.handle(), CURLOPT_MIMEPOST, mime);
    Response r = t.run();
    curl_mime_free(mime);
    return r;
}

Response download(const QString& url, const QString& file, const Options& options)
{
    detail::Transfer t(url, options);
    if (!t.valid())
        return Refused(t.error());
    // The file takes the body; only the caller's cap bounds it.
    t.setBodyCap(options.maxBytes.value_or(-1));
    const QByteArray target = QFile::encodeName(file);
    const QByteArray part = target + ".part";
    std::FILE* out = nullptr;
    bool writeFailed = false;
    QByteArray errorBody;
    constexpr qsizetype kMaxErrorBody = 1 << 20;
    // Only a success status writes to the file; any other body is the server's explanation.
    t.setBodySink([&](const char* data, size_t size) {
        const int status = t.currentStatus();
        if (status < 200 || status >= 300) {
            if (errorBody.size() < kMaxErrorBody)
                errorBody.append(data, qMin(qsizetype(size), kMaxErrorBody - errorBody.size()));
            return true;
        }
        if (!out && !(out = std::fopen(part.constData(), "wb"))) {
            writeFailed = true;
            return false;
        }
        if (std::fwrite(data, 1, size, out) != size) {
            writeFailed = true;
            return false;
        }
        return true;
    });
    Response r = t.run();
    bool closed = true;
    if (out)
        closed = std::fclose(out) == 0;
    r.body = errorBody;
    std::error_code ec;
    if (r.success() && closed && !writeFailed) {
        // An empty body still makes an empty file.
        if (!out) {
            if (std::FILE* empty = std::fopen(part.constData(), "wb"))
                std::fclose(empty);
        }
        std::filesystem::rename(part.constData(), target.constData(), ec);
        if (!ec)
            return r;
        r.ok = false;
        r.error = QStringLiteral("Impossibile salvare il file ") + file;
    } else if (r.ok && (writeFailed || !closed)) {
        r.ok = false;
        r.error = QStringLiteral("Impossibile scrivere il file ") + file;
    } else if (writeFailed) {
        r.error = QStringLiteral("Impossibile scrivere il file ") + file;
    }
    std::filesystem::remove(part.constData(), ec);
    return r;
}

bool canConnect(const QString& url, const Options& options, QString* error)
{
    const QUrl address(url);
    if (!address.isValid() || address.host().isEmpty())
        return Fail(error, QStringLiteral("Indirizzo non valido: ") + url);
    const int port = address.port(address.scheme() == QLatin1String("http") ? 80 : 443);
    // A bare TCP connection: no request goes out.
    QUrl probe;
    probe.setScheme(QStringLiteral("http"));
    probe.setHost(address.host());
    probe.setPort(port);
    Options probing;
    probing.limits = options.limits;
    probing.cancel = options.cancel;
    detail::Transfer t(QStringLiteral("https://") + address.host(), probing);
    if (!t.valid())
        return Fail(error, t.error());
    curl_easy_setopt(t.handle(), CURLOPT_URL, probe.toString().toUtf8().constData());
    curl_easy_setopt(t.handle(), CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(t.handle(), CURLOPT_CONNECT_ONLY, 1L);
    const Response r = t.run();
    if (!r.ok)
        return Fail(error, r.error);
    return true;
}

} // namespace net
