#pragma once
// The plain text an RTF reads into, shared fixtures, and the inputs that seed
// the RTF fuzzer.

#include "richtext/Rtf.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace richtexttest {

inline QString rtfBodyText(const QByteArray& rtf)
{
    richtext::RichDocument doc;
    if (!richtext::readRtf(rtf, doc))
        return QStringLiteral("<errore>");
    return doc.body()->toPlainText();
}

// A 4 by 2 red PNG, as hex.
inline constexpr char kRedPngHex[] = "89504e470d0a1a0a0000000d4948445200000004000000020802000000f0caea34000000104944415478da"
                                     "63f8cfc000470cc81c006faa07f968ddafa70000000049454e44ae426082";

// An empty EMF metafile (its header and its end), as hex.
inline constexpr char kEmptyEmfHex[] = "010000005800000000000000000000000a0000000a0000000000000000000000e8030000f401000020454d46000001006c0000000200"
                                      "000001000000000000000000000000000000000400000003000040010000f00000000e00000014000000000000001000000014000000";

// Embedded objects as a word processor writes them: a sheet whose result is
// the red PNG, an equation whose result is a metafile and a drawing without
// a result. The sheet's data is an object header whose own data is only the
// start of a compound file.
inline QByteArray embeddedObjectsRtf()
{
    return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Tabella di calcolo {\\object\\objemb\\objw2000\\objh1000"
                      "{\\*\\objclass Excel.Sheet.8}{\\*\\objname Foglio1}{\\*\\objdata "
                      "01050000020000000e000000457863656c2e53686565742e3800000000000000000008000000d0cf11e0a1b11ae1}"
                      "{\\result {\\pict\\pngblip\\picw4\\pich2\\picwgoal2000\\pichgoal1000 ")
        + kRedPngHex
        + "}}} prima.\\par "
          "Formula {\\object\\objemb{\\*\\objclass Equation.3}{\\*\\objdata 01050000}\\objw900\\objh400"
          "{\\result {\\*\\shppict{\\pict\\emfblip\\picw1000\\pich500 "
        + kEmptyEmfHex
        + "}}{\\nonshppict{\\pict\\wmetafile8\\picw1000\\pich500 0900030011}}}} dopo.\\par "
          "Disegno {\\object\\objemb\\objw1440\\objh720{\\*\\objclass Word.Picture.8}{\\*\\objdata 0105000002}}"
          " senza risultato.\\par}";
}

// A letterhead of a picture and six lines under a top margin of half an
// inch, a footer of four lines under a bottom margin as small, and a body of
// lines so large that it runs over two pages.
inline QByteArray tallLetterheadRtf()
{
    return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\margt720\\margb720{\\header \\pard\\f0 "
                      "{\\pict\\pngblip\\picw4\\pich2\\picwgoal1000\\pichgoal500 ")
        + kRedPngHex
        + "}\\par Studio Tecnico Rossi\\par Via Roma 1\\par 00100 Roma\\par Tel. 06 123456\\par Fax 06 654321\\par "
          "studio@esempio.it\\par}{\\footer \\pard\\f0\\fs20 Piede uno\\par Piede due\\par Piede tre\\par Piede quattro"
          "\\par}\\pard\\f0\\fs360 Uno\\par Due\\par Tre\\par Sei\\par Otto\\par}";
}

// Two sections with headers of their own: the first runs over two pages, the
// second has no footer of its own and shows the first one's.
inline constexpr char kSectionHeadersRtf[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\sectd{\\header \\pard\\f0 Intestazione della parte prima\\par}"
    "{\\footer \\pard\\f0 Piede comune\\par}\\pard\\f0 Parte prima, pagina uno.\\page Parte prima, pagina due.\\par"
    "\\sect\\sectd{\\header \\pard\\f0 Intestazione della parte seconda\\par}\\pard\\f0 Parte seconda.\\par}";

// Tables nested `depth` deep, a cell in each with a word before and after
// the table inside it, as Word writes them.
inline QByteArray nestedTablesRtf(int depth)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    for (int d = 1; d <= depth; ++d)
        rtf += "\\pard\\intbl\\itap" + QByteArray::number(d) + " Livello " + QByteArray::number(d) + ".\\par ";
    for (int d = depth; d >= 2; --d)
        rtf += "\\pard\\intbl\\itap" + QByteArray::number(d) + " Fine " + QByteArray::number(d)
               + ".\\nestcell{\\*\\nesttableprops\\trowd\\cellx" + QByteArray::number(9000 - 100 * d)
               + "\\nestrow}{\\nonesttables\\par}";
    return rtf + "\\pard\\intbl\\itap1 Fine 1.\\cell\\trowd\\cellx9000\\row\\pard Dopo.\\par}";
}

inline QStringList nestedTablesWords(int depth)
{
    QStringList words{QStringLiteral("Dopo.")};
    for (int d = 1; d <= depth; ++d)
        words << QStringLiteral("Livello %1.").arg(d) << QStringLiteral("Fine %1.").arg(d);
    return words;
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
