// Uploading a local file, framed for the service that receives it.

#include "CloudBase.h"

#include "CloudLog.h"
#include "HttpTransfer.h"
#include "ServerName.h"

#include <QFileInfo>

namespace {

const QByteArray kBoundary = "AaB03x";

struct Framing {
    QByteArray verb;
    TCoreCloudHeaders headers;
    QByteArray preamble;
    QByteArray epilogue;
    bool multipart = false;
};

// The custom headers with the three file headers in place of those of the same name.
TCoreCloudHeaders withFileHeaders(const TCoreCloudHeaders& custom, qint64 size, bool replace)
{
    const TCoreCloudHeaders fileHeaders = {
        {QStringLiteral("Content-Length"), QString::number(size)},
        {QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream")},
        {QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("binary")},
    };
    TCoreCloudHeaders headers;
    for (const TCoreCloudHeader& h : custom) {
        bool replaced = false;
        for (const TCoreCloudHeader& f : fileHeaders)
            replaced = replaced || (replace && h.header.compare(f.header, Qt::CaseInsensitive) == 0);
        if (!replaced)
            headers.append(h);
    }
    headers.append(fileHeaders);
    return headers;
}

Framing framingOf(THTTPCommand command, const TCoreCloudHeaders& custom, qint64 size)
{
    Framing f;
    switch (command) {
    case THTTPCommand::hcPost:
        f.verb = "POST";
        f.headers = withFileHeaders(custom, size, true);
        break;
    case THTTPCommand::hcPut:
        f.verb = "PUT";
        f.headers = withFileHeaders(custom, size, false);
        break;
    case THTTPCommand::hcPatch:
        f.verb = "PATCH";
        f.headers = withFileHeaders(custom, size, false);
        break;
    case THTTPCommand::hcPostMultiPart:
    case THTTPCommand::hcPutMultiPart:
    case THTTPCommand::hcPostMultiPartRelated: {
        const bool related = command == THTTPCommand::hcPostMultiPartRelated;
        f.verb = command == THTTPCommand::hcPutMultiPart ? "PUT" : "POST";
        f.headers = custom;
        f.headers.append({QStringLiteral("Content-Type"),
                          QStringLiteral("multipart/%1; boundary=%2")
                              .arg(related ? QStringLiteral("related") : QStringLiteral("form-data"),
                                   QString::fromLatin1(kBoundary))});
        f.preamble = related ? QByteArray("\r\n") : "--" + kBoundary + "\r\n";
        f.epilogue = "\r\n--" + kBoundary + "--\r\n";
        f.multipart = true;
        break;
    }
    case THTTPCommand::hcPutNoHeader:
        f.verb = "PUT";
        f.headers = {{QStringLiteral("Content-Type"), QStringLiteral("text/plain")}};
        break;
    case THTTPCommand::hcPutData:
        f.verb = "PUT";
        f.headers = custom;
        break;
    }
    return f;
}

} // namespace

QByteArray TCloudBase::HttpsPut(const QString& url, const QString& tgtdir, const QString& tgtfn,
                                const TCoreCloudHeaders& customheaders, const QByteArray& customdata,
                                THTTPCommand command)
{
    QString ignored;
    return HttpsPut(url, tgtdir, tgtfn, customheaders, customdata, command, ignored);
}

QByteArray TCloudBase::HttpsPut(const QString& url, const QString& tgtdir, const QString& tgtfn,
                                const TCoreCloudHeaders& customheaders, const QByteArray& customdata,
                                THTTPCommand command, QString& httpResponseHeader)
{
    WriteLog(QStringLiteral("HTTPS PUT: ") + url);
    httpResponseHeader.clear();
    m_lastErrorText.clear();
    m_failure = {};
    m_lastHttpStatus = 0;
    const QString localFile = JoinLocalPath(tgtdir, tgtfn.isEmpty() ? LastPathSegment(url) : tgtfn);
    const QFileInfo info(localFile);
    if (!info.isFile()) {
        fail(TFailureKind::Local, QStringLiteral("Cannot read file %1").arg(localFile));
        return {};
    }
    m_port = PortOfServerName(ExtractServer(url));

    const Framing framing = framingOf(command, customheaders, info.size());
    HttpTransfer t = newTransfer(framing.verb, url, framing.headers);
    t.hasBody = true;
    t.bodyBefore = framing.multipart ? framing.preamble + customdata : QByteArray();
    t.bodyFile = localFile;
    t.bodyAfter = framing.epilogue;
    t.onFileProgress = [this, &localFile](qint64 sent, qint64 total) { DoUploadProgress(localFile, sent, total); };
    QByteArray response;
    t.onData = [&response](const char* data, qsizetype size) {
        response.append(data, size);
        return true;
    };
    const bool transferred = t.perform();
    noteRequest(t, response);
    httpResponseHeader = QString::fromUtf8(t.rawHeaders.left(2048));
    if (!transferred) {
        m_lastError = t.errorCode;
        failTransfer(t);
        return {};
    }
    if (LogLevel == TLogLevel::llDetail)
        WriteLog(QStringLiteral("HTTPS PUT RESULT:") + QString::fromUtf8(response));
    // Only a 2xx answer counts as an upload.
    if (!t.succeeded()) {
        fail(QStringLiteral("HTTP status %1").arg(t.status));
        return {};
    }
    return response;
}

QByteArray TCloudBase::HttpsPutRange(const QString& url, const QString& fileName, qint64 offset, qint64 length,
                                     qint64 total, const TCoreCloudHeaders& headers)
{
    WriteLog(QStringLiteral("HTTPS PUT: ") + MaskSecrets(url) + QStringLiteral(" (%1+%2)").arg(offset).arg(length));
    m_lastErrorText.clear();
    m_failure = {};
    HttpTransfer t = newTransfer("PUT", url, headers);
    t.hasBody = true;
    t.bodyFile = fileName;
    t.bodyFileOffset = offset;
    t.bodyFileLength = length;
    t.onFileProgress = [this, &fileName, offset, total](qint64 sent, qint64) {
        DoUploadProgress(fileName, offset + sent, total);
    };
    QByteArray response;
    t.onData = [&response](const char* data, qsizetype size) {
        response.append(data, size);
        return response.size() < 16 * 1024 * 1024;
    };
    const bool transferred = t.perform();
    noteRequest(t, response);
    if (!transferred) {
        failTransfer(t);
        return {};
    }
    if (!t.succeeded()) {
        fail(QStringLiteral("HTTP status %1").arg(t.status));
        return {};
    }
    return response;
}
