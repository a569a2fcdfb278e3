#include "CloudLog.h"

#include "CloudText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString kMask = QStringLiteral("***");

// Names whose values never reach a log.
const char* const kSecretNames[] = {
    "access_token", "refresh_token", "client_secret", "code", "authentication_token",
    "code_verifier", "id_token", "password",
};

// "name1|name2|..." for a pattern.
QString secretNames()
{
    QStringList names;
    for (const char* name : kSecretNames)
        names << QString::fromLatin1(name);
    return names.join(u'|');
}

const QRegularExpression& formPattern()
{
    // name=value, the name not glued to a longer word; the value up to &, a blank, a quote or the end
    static const QRegularExpression pattern(QStringLiteral("(?<![A-Za-z0-9_])(%1)=[^&\\s\"']*").arg(secretNames()),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& jsonPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\"(%1)\"\\s*:\\s*\"(?:[^\"\\\\]|\\\\.)*\"").arg(secretNames()),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& authorizationPattern()
{
    // An Authorization header keeps only its name, wherever it stands.
    static const QRegularExpression pattern(QStringLiteral("(?<![A-Za-z0-9_-])(Authorization)\\s*:[^\\r\\n]*"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& bearerPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\bBearer\\s+[^\\s\"',&]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

QString MaskSecrets(const QString& text)
{
    QString out = text;
    out.replace(jsonPattern(), QStringLiteral("\"\\1\": \"") + kMask + u'"');
    out.replace(formPattern(), QStringLiteral("\\1=") + kMask);
    out.replace(authorizationPattern(), QStringLiteral("\\1: ") + kMask);
    out.replace(bearerPattern(), QStringLiteral("Bearer ") + kMask);
    return out;
}

QString LogFilePath(const QString& logFileName)
{
    if (logFileName.contains(u'/') || logFileName.contains(u'\\') || logFileName.contains(u':'))
        return logFileName;
    return QDir(DocumentsFolder()).filePath(logFileName);
}

void AppendLogLine(const QString& logFileName, const QString& text)
{
    QFile file(LogFilePath(logFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString line = DateTimeToIso(QDateTime::currentDateTime()) + u':' + MaskSecrets(text)
        + QStringLiteral("\r\n");
    file.write(line.toUtf8());
}
