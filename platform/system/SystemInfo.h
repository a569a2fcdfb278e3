#pragma once
// The operating system, memory, screens and locale, as simple values.

#include <QList>
#include <QRect>
#include <QString>

namespace sysinfo {

// PRETTY_NAME of os-release, else the kernel's name and release, else "Unknown OS".
QString operatingSystemName(const QString& osReleaseFile = QStringLiteral("/etc/os-release"));

struct Memory {
    qint64 totalBytes = 0;
    qint64 availableBytes = 0;
};
// From /proc/meminfo; zeros when it cannot be read.
Memory memory(const QString& meminfoFile = QStringLiteral("/proc/meminfo"));

struct Screen {
    QString name;
    QRect geometry;
    qreal logicalDpi = 0;
};
// The screens of the running application, the primary one first; empty without one.
QList<Screen> screens();

struct LocaleInfo {
    QString name;          // "it_IT"
    QString language;      // "italiano"
    QString decimalPoint;  // ","
    QString groupSeparator;
    QString shortDateFormat;
};
LocaleInfo localeInfo();

} // namespace sysinfo
