#pragma once
// The plain text an RTF reads into, and the inputs that seed the RTF fuzzer.

#include "richtext/Rtf.h"

#include <QFile>
#include <QList>
#include <QString>

namespace richtexttest {

inline QString rtfBodyText(const QByteArray& rtf)
{
    richtext::RichDocument doc;
    if (!richtext::readRtf(rtf, doc))
        return QStringLiteral("<errore>");
    return doc.body()->toPlainText();
}

// The inputs kept in tests/fuzz/rtf/regressions.txt: one a line, with \xHH,
// \\, \n and \r escapes; blank lines and # comments left out.
inline QList<QByteArray> fuzzSeeds()
{
    QList<QByteArray> seeds;
    QFile file(QStringLiteral(TAVRIN_FUZZ_FINDINGS));
    if (!file.open(QIODevice::ReadOnly))
        return seeds;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QByteArray input;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] != '\\' || i + 1 >= line.size()) {
                input += line[i];
            } else if (line[i + 1] == 'x' && i + 3 < line.size()) {
                input += char(line.mid(i + 2, 2).toInt(nullptr, 16));
                i += 3;
            } else {
                const char c = line[++i];
                input += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
            }
        }
        seeds.append(input);
    }
    return seeds;
}

} // namespace richtexttest
