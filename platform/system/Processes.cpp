#include "Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace sysinfo {

QString executableOf(const QString& exeLink)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(QFile::encodeName(exeLink).constData(), buffer.data(), buffer.size());
    if (n <= 0 || n >= buffer.size())
        return {};
    QString path = QFile::decodeName(buffer.left(n));
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

QString ownExecutable()
{
    return executableOf(QStringLiteral("/proc/self/exe"));
}

QList<Process> processes(const QString& procRoot)
{
    QList<Process> list;
    const QDir root(procRoot);
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        Process p;
        p.pid = pid;
        p.executable = executableOf(root.filePath(entry + QLatin1String("/exe")));
        if (!p.executable.isEmpty()) {
            p.name = QFileInfo(p.executable).fileName();
        } else {
            QFile comm(root.filePath(entry + QLatin1String("/comm")));
            if (!comm.open(QIODevice::ReadOnly))
                continue; // ended meanwhile
            p.name = QString::fromUtf8(comm.readAll()).trimmed();
        }
        list.append(p);
    }
    return list;
}

} // namespace sysinfo
