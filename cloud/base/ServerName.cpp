#include "ServerName.h"

#include <QDir>

QString RemovePortNumber(const QString& serverName)
{
    const qsizetype colon = serverName.indexOf(u':');
    return colon < 0 ? serverName : serverName.left(colon);
}

int ExtractPortNumber(const QString& serverName)
{
    const qsizetype colon = serverName.indexOf(u':');
    if (colon < 0)
        return 0;
    bool ok = false;
    const int port = serverName.mid(colon + 1).toInt(&ok);
    return ok ? port : 0;
}

int PortOfServerName(const QString& serverName)
{
    const int port = ExtractPortNumber(serverName);
    return port == 0 ? 443 : port;
}

namespace {

// The URL without scheme and user information.
QString hostAndRest(const QString& url)
{
    QString rest = url;
    const qsizetype scheme = rest.indexOf(QStringLiteral("://"));
    if (scheme >= 0)
        rest = rest.mid(scheme + 3);
    const qsizetype slash = rest.indexOf(u'/');
    const qsizetype at = rest.indexOf(u'@');
    if (at >= 0 && (slash < 0 || at < slash))
        rest = rest.mid(at + 1);
    return rest;
}

} // namespace

QString ExtractServer(const QString& url)
{
    const QString rest = hostAndRest(url);
    const qsizetype slash = rest.indexOf(u'/');
    return slash < 0 ? rest : rest.left(slash);
}

QString RemoveServer(const QString& url)
{
    const QString rest = hostAndRest(url);
    const qsizetype slash = rest.indexOf(u'/');
    return slash < 0 ? rest : rest.mid(slash);
}

QString LastPathSegment(const QString& url)
{
    const qsizetype cut = qMax(url.lastIndexOf(u'/'), url.lastIndexOf(u'\\'));
    return url.mid(cut + 1);
}

QString JoinLocalPath(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty())
        return fileName;
    return QDir(folder).filePath(fileName);
}
