/*
 * Reads the operating system name, memory figures, screens and locale into plain value structs.
 * Each function stands alone with no shared state. The file readers take the path as a parameter,
 * and screens() needs a running GUI application.
 */
#include "SystemInfo.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <sys/utsname.h>

namespace sysinfo {

QString operatingSystemName(const QString& osReleaseFile)
{
    QFile f(osReleaseFile);
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray& raw : lines) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (!line.startsWith(QLatin1String("PRETTY_NAME=")))
                continue;
            // Drop the 12 characters of "PRETTY_NAME=" and then one matching pair of quotes, so
            // PRETTY_NAME="Debian" gives Debian. An empty value moves on to later lines and then
            // to uname.
            QString value = line.mid(12).trimmed();
            if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
                value = value.mid(1, value.size() - 2);
            if (!value.isEmpty())
                return value;
        }
    }
    struct utsname u {};
    if (::uname(&u) == 0)
        return QString::fromUtf8(u.sysname) + u' ' + QString::fromUtf8(u.release);
    return QStringLiteral("Unknown OS");
}

Memory memory(const QString& meminfoFile)
{
    Memory m;
    QFile f(meminfoFile);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // simplified() collapses runs of spaces, so "MemTotal:   16 kB" splits into name, number
        // and unit. The kB figure times 1024 gives bytes, so 16 becomes 16384. An unparsable
        // number gives 0.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        const qint64 kb = parts.at(1).toLongLong();
        if (parts.at(0) == "MemTotal:")
            m.totalBytes = kb * 1024;
        else if (parts.at(0) == "MemAvailable:")
            m.availableBytes = kb * 1024;
    }
    return m;
}

QList<Screen> screens()
{
    QList<Screen> list;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return list;
    QList<QScreen*> all = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    // removeOne succeeds only when the primary is listed, so the primary moves to the front and is
    // never duplicated.
    if (primary && all.removeOne(primary))
        all.prepend(primary);
    for (QScreen* s : all)
        list.append({s->name(), s->geometry(), s->logicalDotsPerInch()});
    return list;
}

LocaleInfo localeInfo()
{
    const QLocale l;
    return {l.name(), l.nativeLanguageName(), l.decimalPoint(), l.groupSeparator(), l.dateFormat(QLocale::ShortFormat)};
}

} // namespace sysinfo
