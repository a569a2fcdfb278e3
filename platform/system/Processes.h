#pragma once
// The running processes, read from /proc.

#include <QList>
#include <QString>

namespace sysinfo {

struct Process {
    qint64 pid = 0;
    QString executable; // full path of the program file; empty when it cannot be read
    QString name;       // the program's short name (from the path, else from /proc/<pid>/comm)
};

// Every process that can be seen; processes that end while the list is read are left out.
QList<Process> processes(const QString& procRoot = QStringLiteral("/proc"));

// The program file of this process.
QString ownExecutable();

// The program file a /proc/<pid>/exe link names, without the " (deleted)" that
// the kernel adds once the file was replaced; empty when unreadable.
QString executableOf(const QString& exeLink);

} // namespace sysinfo
