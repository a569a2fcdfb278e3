// The HTTPS verbs of the cloud clients, on libcurl.

#include "CloudBase.h"

#include "CloudJson.h"
#include "CloudLog.h"
#include "CloudText.h"
#include "HttpTransfer.h"
#include "ServerName.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

#include <curl/curl.h>

namespace {

bool isBodyStatus(int status)
{
    return status == 200 || status == 201 || status == 400 || status == 401 || status == 402 || status == 403;
}

QString stageFormat(HttpTransfer::Stage stage)
{
    switch (stage) {
    case HttpTransfer::Stage::Open:
        return QStringLiteral("InternetOpen Error %1 Description %2");
    case HttpTransfer::Stage::Connect:
        return QStringLiteral("InternetConnect Error %1 Description %2");
    case HttpTransfer::Stage::Request:
        return QStringLiteral("HttpOpenRequest Error %1 Description %2");
    default:
        return QStringLiteral("HttpSendRequest Error %1 Description %2");
    }
}

QString sizeText(qint64 bytes)
{
    return QStringLiteral("<%1 bytes>").arg(bytes);
}

// The first bytes of a file: an error answer that went into a download's part file.
QByteArray headOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

// What a transfer that ended without a whole answer means to the user.
TFailureKind failureKindOf(const HttpTransfer& t)
{
    switch (t.errorCode) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
        return TFailureKind::Certificate;
    case CURLE_PARTIAL_FILE:
        return TFailureKind::Answer; // cut short
    default:
        return TFailureKind::Unreachable;
    }
}

} // namespace

HttpTransfer TCloudBase::newTransfer(const QByteArray& method, const QString& url, const TCoreCloudHeaders& headers) const
{
    HttpTransfer t;
    t.method = method;
    t.url = url;
    t.headers = headers;
    t.agent = Agent;
    t.authorizedOrigins = m_serviceOrigins;
    return t;
}

QString TCloudBase::urlOf(const QString& serverName, const QString& resource) const
{
    const QString path = resource.startsWith(u'/') ? resource : u'/' + resource;
    return (UseSSL ? QStringLiteral("https://") : QStringLiteral("http://")) + RemovePortNumber(serverName) + u':'
        + QString::number(PortOfServerName(serverName)) + path;
}

void TCloudBase::noteRequest(const HttpTransfer& t, const QByteArray& body)
{
    m_lastHttpStatus = t.status;
    m_lastErrorBody = IsHttpSuccess(t.status) ? QByteArray() : body.left(4096);
    if (t.failedStage != HttpTransfer::Stage::None)
        m_failure = {failureKindOf(t), t.status, t.errorText};
    else if (IsHttpSuccess(t.status))
        m_failure = {};
    else
        m_failure = {t.status == 401 ? TFailureKind::Refused : TFailureKind::Status, t.status, {}};
}

bool TCloudBase::failTransfer(const HttpTransfer& transfer)
{
    noteRequest(transfer);
    return fail(stageFormat(transfer.failedStage).arg(transfer.errorCode).arg(transfer.errorText));
}

int TCloudBase::exchange(const QByteArray& method, const QString& serverName, const QString& resource,
                         const QString& userName, const QString& password, const TCoreCloudHeaders& headers,
                         const QByteArray& body, bool sendBody, QByteArray* response, const QString& logName)
{
    m_port = PortOfServerName(serverName);
    WriteLog(QStringLiteral("HTTPS %1: ").arg(logName) + serverName + resource);
    response->clear();
    m_lastErrorText.clear();
    m_failure = {};
    HttpTransfer t = newTransfer(method, urlOf(serverName, resource), headers);
    t.userName = userName;
    t.password = password;
    t.hasBody = sendBody;
    t.bodyBefore = body;
    QByteArray received;
    t.onData = [&received](const char* data, qsizetype size) {
        received.append(data, size);
        return true;
    };
    if (!t.perform()) {
        failTransfer(t);
        return 0;
    }
    noteRequest(t, received);
    WriteLog(QStringLiteral("HTTPS %1 RES:%2").arg(logName).arg(t.status));
    *response = received;
    if (LogLevel == TLogLevel::llDetail)
        WriteLog(QStringLiteral("HTTPS %1 RESULT:").arg(logName) + QString::fromUtf8(*response));
    return t.status;
}

int TCloudBase::HttpsPost(const QString& serverName, const QString& resource, const TCoreCloudHeaders& headers,
                          const QByteArray& postData, QByteArray& response, THTTPCommand command)
{
    return HttpsPost(serverName, resource, QString(), QString(), headers, postData, response, command);
}

int TCloudBase::HttpsPost(const QString& serverName, const QString& resource, const QString& userName,
                          const QString& password, const TCoreCloudHeaders& headers, const QByteArray& postData,
                          QByteArray& response, THTTPCommand command)
{
    const QByteArray verb = command == THTTPCommand::hcPatch ? "PATCH" : "POST";
    const int status = exchange(verb, serverName, resource, userName, password, headers, postData, true, &response,
                                QStringLiteral("POST"));
    if (!isBodyStatus(status))
        response.clear();
    return status;
}

int TCloudBase::HttpsDelete(const QString& serverName, const QString& resource, const TCoreCloudHeaders& headers,
                            QByteArray& response)
{
    return HttpsDelete(serverName, resource, headers, QByteArray(), response);
}

int TCloudBase::HttpsDelete(const QString& serverName, const QString& resource, const TCoreCloudHeaders& headers,
                            const QByteArray& postData, QByteArray& response)
{
    return exchange("DELETE", serverName, resource, QString(), QString(), headers, postData, !postData.isEmpty(),
                    &response, QStringLiteral("DELETE"));
}

int TCloudBase::HttpsPost(const QString& serverName, const QString& resource, const QString& fileName,
                          const TCoreCloudHeaders& headers, const QByteArray& postData)
{
    m_port = PortOfServerName(serverName);
    WriteLog(QStringLiteral("HTTPS POST: ") + serverName + resource);
    m_lastErrorText.clear();
    m_failure = {};
    const QString part = fileName + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(TFailureKind::Local, QStringLiteral("Cannot create file %1").arg(part), file.errorString());
        return 0;
    }
    HttpTransfer t = newTransfer("POST", urlOf(serverName, resource), headers);
    t.hasBody = true;
    t.bodyBefore = postData;
    t.onData = [&file](const char* data, qsizetype size) { return file.write(data, size) == size; };
    t.onDataProgress = [this, &fileName](qint64 received, qint64 total) { DoDownloadProgress(fileName, received, total); };
    const bool transferred = t.perform();
    const bool flushed = file.flush();
    file.close();
    if (!transferred) {
        QFile::remove(part);
        failTransfer(t);
        return 0;
    }
    noteRequest(t, t.succeeded() ? QByteArray() : headOf(part));
    WriteLog(QStringLiteral("HTTPS POST RES:%1").arg(t.status));
    if (t.succeeded() && t.complete() && flushed) {
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(fileName).toStdString(), error);
        if (!error) {
            WriteLog(QStringLiteral("HTTPS GET RESULT:") + sizeText(t.received));
            return t.status;
        }
        fail(TFailureKind::Local, QStringLiteral("Cannot create file %1").arg(fileName),
             QString::fromStdString(error.message()));
    } else if (t.succeeded()) {
        fail(!flushed ? TFailureKind::Local : TFailureKind::Answer, QStringLiteral("Incomplete answer for %1").arg(fileName));
    }
    QFile::remove(part);
    return t.status;
}

QByteArray TCloudBase::HttpsGet(const QString& url)
{
    return HttpsGet(url, TCoreCloudHeaders());
}

QByteArray TCloudBase::HttpsGet(const QString& url, const TCoreCloudHeaders& headers)
{
    WriteLog(QStringLiteral("HTTPS GET: ") + url);
    m_lastErrorText.clear();
    m_failure = {};
    HttpTransfer t = newTransfer("GET", url, headers);
    QByteArray received;
    t.onData = [&received](const char* data, qsizetype size) {
        received.append(data, size);
        return true;
    };
    t.onDataProgress = [this, &url](qint64 done, qint64 total) { DoDownloadProgress(url, done, total); };
    if (!t.perform()) {
        noteRequest(t);
        fail(QStringLiteral("Cannot open URL %1").arg(MaskSecrets(url)) + QStringLiteral(" (") + t.errorText + u')');
        return {};
    }
    noteRequest(t, received);
    if (LogLevel == TLogLevel::llDetail)
        WriteLog(QStringLiteral("HTTPS GET RESULT:") + QString::fromUtf8(received));
    return received;
}

bool TCloudBase::HttpsGet(const QString& url, const QString& fileName, qint64 size)
{
    return download(url, TCoreCloudHeaders(), fileName, size);
}

bool TCloudBase::HttpsGet(const QString& url, const TCoreCloudHeaders& headers, const QString& fileName, qint64 size)
{
    return download(url, headers, fileName, size);
}

bool TCloudBase::download(const QString& url, const TCoreCloudHeaders& headers, const QString& fileName, qint64 size)
{
    WriteLog(QStringLiteral("HTTPS GET: ") + url);
    m_lastErrorText.clear();
    m_failure = {};
    const QString part = fileName + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(TFailureKind::Local, QStringLiteral("Cannot create file %1").arg(part), file.errorString());
    HttpTransfer t = newTransfer("GET", url, headers);
    t.onData = [&file](const char* data, qsizetype n) { return file.write(data, n) == n; };
    t.onDataProgress = [this, &url, size](qint64 done, qint64 total) {
        DoDownloadProgress(url, done, size > 0 ? size : total);
    };
    const bool transferred = t.perform();
    const bool flushed = file.flush();
    file.close();
    noteRequest(t, t.succeeded() ? QByteArray() : headOf(part));
    if (!transferred) {
        QFile::remove(part);
        return fail(QStringLiteral("Cannot open URL %1").arg(MaskSecrets(url)) + QStringLiteral(" (") + t.errorText + u')');
    }
    if (!t.succeeded() || !t.complete() || !flushed) {
        QFile::remove(part);
        const QString text = QStringLiteral("Cannot open URL %1").arg(MaskSecrets(url))
            + QStringLiteral(" (HTTP status %1)").arg(t.status);
        if (!flushed)
            return fail(TFailureKind::Local, text, QStringLiteral("cannot write %1").arg(part));
        return fail(text);
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(fileName).toStdString(), error);
    if (error) {
        QFile::remove(part);
        return fail(TFailureKind::Local, QStringLiteral("Cannot create file %1").arg(fileName),
                    QString::fromStdString(error.message()));
    }
    WriteLog(QStringLiteral("HTTPS GET RESULT:") + sizeText(t.received));
    return true;
}

bool TCloudBase::HttpsGet(const QString& url, QIODevice* stream, qint64 size)
{
    WriteLog(QStringLiteral("HTTPS GET: ") + url);
    m_lastErrorText.clear();
    m_failure = {};
    HttpTransfer t = newTransfer("GET", url, TCoreCloudHeaders());
    t.onData = [stream](const char* data, qsizetype n) { return stream->write(data, n) == n; };
    t.onDataProgress = [this, &url, size](qint64 done, qint64 total) {
        DoDownloadProgress(url, done, size > 0 ? size : total);
    };
    const bool transferred = t.perform();
    noteRequest(t);
    if (!transferred)
        return fail(QStringLiteral("Cannot open URL %1").arg(MaskSecrets(url)) + QStringLiteral(" (") + t.errorText + u')');
    if (LogLevel == TLogLevel::llDetail)
        WriteLog(QStringLiteral("HTTPS GET RESULT:") + sizeText(t.received));
    return true;
}

bool TCloudBase::GetJSONObject(const QString& url, QJsonObject* object)
{
    *object = QJsonObject();
    const QByteArray body = HttpsGet(url);
    if (!m_lastErrorText.isEmpty())
        return false;
    bool otherKind = false;
    const QByteArray text = RemoveLineBreaks(QString::fromUtf8(body)).toUtf8();
    if (ParseJSONObject(text, object, &otherKind))
        return true;
    if (otherKind)
        fail(QStringLiteral("JSON answer is not an object"));
    return false;
}
