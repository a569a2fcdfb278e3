#include "TokenFile.h"

#include "secrets/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>


namespace {

struct Section {
    QString name;
    QStringList lines;
};

QList<Section> readSections(const QString& path)
{
    QList<Section> sections{{QString(), {}}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sections;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
            sections.append({trimmed.mid(1, trimmed.size() - 2), {}});
        else if (!trimmed.isEmpty())
            sections.last().lines.append(line);
    }
    return sections;
}

} // namespace

IniEntries ReadIniSection(const QString& path, const QString& section)
{
    IniEntries entries;
    for (const Section& s : readSections(path)) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& line : s.lines) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals > 0)
                entries.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
        }
    }
    return entries;
}

bool WriteIniSection(const QString& path, const QString& section, const IniEntries& entries, QString* error)
{
    QList<Section> sections = readSections(path);
    QStringList lines;
    for (const auto& [name, value] : entries)
        lines.append(name + u'=' + value);
    bool replaced = false;
    for (Section& s : sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0 && !replaced) {
            s.lines = lines;
            replaced = true;
        }
    }
    if (!replaced)
        sections.append({section, lines});
    QString text;
    for (const Section& s : sections) {
        if (s.name.isEmpty() && s.lines.isEmpty())
            continue;
        if (!s.name.isEmpty())
            text += u'[' + s.name + QStringLiteral("]\r\n");
        for (const QString& line : s.lines)
            text += line + QStringLiteral("\r\n");
    }

    return secrets::writePrivateFile(path, text.toUtf8(), secrets::Replace::Always, error);
}
