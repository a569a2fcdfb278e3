#pragma once
// Reading PDFs back with poppler-utils.

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QSize>
#include <QRegularExpression>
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

// Sizes in pixels of the images of a PDF (pdfimages -list), in page order.
inline QList<QSize> pdfImages(const QString& pdf)
{
    QList<QSize> sizes;
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() > 4 && fields[2] == QLatin1String("image"))
            sizes.append(QSize(fields[3].toInt(), fields[4].toInt()));
    }
    return sizes;
}

// The words of a PDF with their boxes in points (pdftotext -bbox), in
// reading order; page counts from 1.
struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};

inline QList<PdfWord> pdfWords(const QString& pdf)
{
    const QString xhtml = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                        "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int pageNumber = 0;
    for (auto it = page.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++pageNumber;
            continue;
        }
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        words.append({pageNumber, QRectF(x0, y0, m.captured(3).toDouble() - x0, m.captured(4).toDouble() - y0),
                      m.captured(5)});
    }
    return words;
}

// The first word with this text, or an empty word.
inline PdfWord pdfWord(const QList<PdfWord>& words, const QString& text)
{
    for (const PdfWord& w : words)
        if (w.text == text)
            return w;
    return {};
}

} // namespace richtexttest
