#include "Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace shell {

bool isUrl(const QString& target)
{
    static const char* const schemes[] = {"http://", "https://", "ftp://", "ftps://", "mailto:", "file://"};
    for (const char* s : schemes)
        if (target.startsWith(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {

// The desktop entry the desktop's own table names for a MIME type, empty when none.
QString defaultApplication(const QString& type)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return {};
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

// The browsers the desktop's opener falls back on, in its own order.
bool browserInstalled()
{
    if (!qEnvironmentVariable("BROWSER").isEmpty())
        return true;
    for (const char* name : {"x-www-browser", "firefox", "chromium", "google-chrome", "epiphany", "konqueror",
                             "www-browser", "links2", "elinks", "links", "lynx", "w3m"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty())
            return true;
    return false;
}

QUrl urlOf(const QString& target)
{
    if (target.isEmpty())
        return {};
    if (isUrl(target))
        return QUrl(target, QUrl::StrictMode);
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

bool g_assumeAssociated = false;

bool hasAssociation(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (g_assumeAssociated)
        return true;
    if (!url.isLocalFile()) {
        const QString scheme = url.scheme().toLower();
        if (!defaultApplication(QStringLiteral("x-scheme-handler/") + scheme).isEmpty())
            return true;
        return (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
               && browserInstalled();
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(url.toLocalFile());
    for (const QString& name : QStringList{type.name()} + type.allAncestors())
        if (!defaultApplication(name).isEmpty())
            return true;
    return type.inherits(QStringLiteral("text/html")) && browserInstalled();
}

} // namespace

void setAssumeAssociatedForTesting(bool assume)
{
    g_assumeAssociated = assume;
}

bool hasAssociatedApplication(const QString& target)
{
    return hasAssociation(urlOf(target));
}

int open(const QString& target)
{
    if (target.isEmpty())
        return FileNotFound;
    QUrl url;
    if (isUrl(target)) {
        url = QUrl(target, QUrl::StrictMode);
        if (!url.isValid())
            return FileNotFound;
        if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
            return FileNotFound;
    } else {
        const QFileInfo info(target);
        if (!info.exists())
            return FileNotFound;
        url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    if (!hasAssociation(url))
        return NoAssociation;
    return QDesktopServices::openUrl(url) ? Success : NoAssociation;
}

int start(const QString& program, const QStringList& arguments, const QString& workingFolder, qint64* pid)
{
    QString path = program;
    if (!program.contains(u'/'))
        path = QStandardPaths::findExecutable(program);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return FileNotFound;
    if (!info.isExecutable())
        return AccessDenied;
    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    return process.startDetached(pid) ? Success : AccessDenied;
}

} // namespace shell
