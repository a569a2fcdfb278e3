#include "FtpNames.h"

#include <QRegularExpression>
#include <QStringList>

namespace net {

bool isBareFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u'\r' || c == u'\n' || c == QChar(0))
            return false;
    return true;
}

QString normalizeFtpFolder(const QString& folder)
{
    QStringList parts;
    for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return QStringLiteral("/") + parts.join(u'/');
}

bool listingLineIsFolder(const QString& line, const QString& name)
{
    if (name.isEmpty() || !(line.startsWith(u'd') || line.startsWith(u'D')))
        return false;
    QString text = line;
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    if (!text.endsWith(name) || text.size() <= name.size())
        return false;
    const QChar before = text.at(text.size() - name.size() - 1);
    return before == u' ' || before == u'\t';
}

bool isFtpHost(const QString& host, QString* error)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(?:[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\])(?::(\d{1,5}))?$)"));
    const QRegularExpressionMatch match = form.match(host);
    bool ok = match.hasMatch();
    if (ok && match.hasCaptured(1)) {
        const int port = match.captured(1).toInt();
        ok = port > 0 && port < 65536;
    }
    if (!ok && error)
        *error = QStringLiteral("Indicare solo il nome del server FTP (ed eventualmente la porta), senza protocollo "
                                "né percorso: ") + host;
    return ok;
}

} // namespace net
