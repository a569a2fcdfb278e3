#pragma once
// One HTTP exchange on libcurl, on the calling thread: the request checked
// against the request policy, the body sent from memory and a file, the
// answer handed to a sink as it arrives. Redirects of a GET are followed,
// at most five times, over allowed URLs only; an Authorization header never
// follows a redirect to another origin.

#include "CloudTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

struct HttpTransfer {
    enum class Stage { None, Open, Connect, Request, Send };

    // The request.
    QByteArray method = "GET";
    QString url;
    TCoreCloudHeaders headers;
    QStringList authorizedOrigins; // where an Authorization header may go
    QString agent;
    QString userName; // basic authentication, when not empty
    QString password;
    bool hasBody = false; // sends bodyBefore + bodyFile + bodyAfter
    QByteArray bodyBefore;
    QString bodyFile;
    qint64 bodyFileOffset = 0;  // the part of bodyFile sent: from here...
    qint64 bodyFileLength = -1; // ... this many bytes (-1: to its end)
    QByteArray bodyAfter;

    // Called with each piece of the answer's body; false stops the transfer.
    std::function<bool(const char* data, qsizetype size)> onData;
    // Called after each block of bodyFile is handed over (bytes so far, bytes of the file sent).
    std::function<void(qint64 sent, qint64 total)> onFileProgress;
    // Called after each piece of the answer's body (bytes so far, announced length or 0).
    std::function<void(qint64 received, qint64 total)> onDataProgress;

    // The outcome.
    int status = 0;
    qint64 contentLength = -1; // as announced, -1 when not
    qint64 received = 0;
    QByteArray rawHeaders; // of the last answer
    QString finalUrl;
    Stage failedStage = Stage::None;
    int errorCode = 0; // libcurl's code
    QString errorText;

    // True when an answer arrived whole (whatever its status).
    bool perform();

    bool succeeded() const { return failedStage == Stage::None && status >= 200 && status < 300; }
    bool complete() const { return contentLength < 0 || received == contentLength; }
};

// The description of a libcurl code, without final blanks, dots or control characters.
QString HttpError(unsigned errorCode);
