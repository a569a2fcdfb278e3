#include "RequestPolicy.h"

#include "CloudSettings.h"

#include <QUrl>

QString OriginOf(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return {};
    const QString scheme = parsed.scheme().toLower();
    const int port = parsed.port(scheme == u"http" ? 80 : 443);
    return scheme + QStringLiteral("://") + parsed.host().toLower() + u':' + QString::number(port);
}

bool UrlAllowed(const QString& url, QString* reason)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) {
        *reason = QStringLiteral("invalid URL");
        return false;
    }
    if (!parsed.userInfo().isEmpty()) {
        *reason = QStringLiteral("user information in URL");
        return false;
    }
    if (parsed.scheme() == u"https")
        return true;
    if (parsed.scheme() == u"http" && CloudSettings::current().allowLoopbackHttp() && IsLoopbackUrl(url))
        return true;
    *reason = QStringLiteral("only https is allowed");
    return false;
}

bool HeadersAllowed(const TCoreCloudHeaders& headers, QString* reason)
{
    static const QString forbiddenInName = QStringLiteral("\r\n\0: \t");
    for (const TCoreCloudHeader& h : headers) {
        bool badName = h.header.isEmpty();
        for (QChar c : h.header)
            badName = badName || forbiddenInName.contains(c);
        const bool badValue = h.value.contains(u'\r') || h.value.contains(u'\n') || h.value.contains(QChar(0));
        if (badName || badValue) {
            *reason = QStringLiteral("header %1 holds a line break or a character not allowed")
                          .arg(badName ? QStringLiteral("name") : h.header);
            return false;
        }
    }
    return true;
}

bool IsAuthorizationHeader(const QString& name)
{
    return name.compare(u"Authorization", Qt::CaseInsensitive) == 0;
}

TCoreCloudHeaders HeadersFor(const QString& url, const TCoreCloudHeaders& headers, const QStringList& origins)
{
    const QString origin = OriginOf(url);
    if (!origin.isEmpty() && origins.contains(origin))
        return headers;
    TCoreCloudHeaders kept;
    for (const TCoreCloudHeader& h : headers)
        if (!IsAuthorizationHeader(h.header))
            kept.append(h);
    return kept;
}
