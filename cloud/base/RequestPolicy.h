#pragma once
// What a request may do: https only (plain http to 127.0.0.1 only under the
// test settings), headers without line breaks, and an Authorization header
// only towards the client's own service origins.

#include "CloudTypes.h"

#include <QString>
#include <QStringList>

// "https://host:port" of a URL, with the port always written; empty when the
// URL cannot be read.
QString OriginOf(const QString& url);

// False, with the reason, for a URL this library does not speak to.
bool UrlAllowed(const QString& url, QString* reason);

// False, with the reason, when a header's name or value could end the line.
bool HeadersAllowed(const TCoreCloudHeaders& headers, QString* reason);

bool IsAuthorizationHeader(const QString& name);

// The headers without Authorization, unless `url` is one of `origins`.
TCoreCloudHeaders HeadersFor(const QString& url, const TCoreCloudHeaders& headers, const QStringList& origins);
