#pragma once
// Reading PDFs back with poppler-utils.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace richtexttest {

inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

inline int pdfPages(const QString& pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Text of pages from..to (0, 0: all), pages separated by form feeds.
inline QString pdfText(const QString& pdf, int from = 0, int to = 0)
{
    QStringList args;
    if (from > 0)
        args << QStringLiteral("-f") << QString::number(from) << QStringLiteral("-l") << QString::number(to);
    return runTool(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
}

} // namespace richtexttest
