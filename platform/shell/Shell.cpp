#include "Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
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
