#include "DropBoxArg.h"

#include <QJsonArray>
#include <QJsonDocument>

QByteArray DropBoxJsonString(const QString& text)
{
    // The writer escapes quotes, backslashes and control characters; the
    // array around the one string is taken off again.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    const QString literal = QString::fromUtf8(array.mid(1, array.size() - 2));
    QByteArray ascii;
    ascii.reserve(literal.size());
    for (const QChar c : literal) {
        if (c.unicode() < 0x7F)
            ascii.append(char(c.unicode()));
        else
            ascii.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1());
    }
    return ascii;
}

QByteArray DropBoxPathArg(const QString& path)
{
    return "{\"path\": " + DropBoxJsonString(path) + '}';
}

QByteArray DropBoxUploadArg(const QString& path)
{
    return "{\"path\": " + DropBoxJsonString(path) + ", \"mode\": \"add\", \"autorename\": true, \"mute\": false}";
}

QString DropBoxServicePath(const QString& path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    if (!result.startsWith(u'/'))
        result.prepend(u'/');
    return result;
}

QString DropBoxServicePath(const QString& folder, const QString& name)
{
    QString path = folder;
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    while (path.endsWith(u'/'))
        path.chop(1);
    return path + u'/' + name;
}
