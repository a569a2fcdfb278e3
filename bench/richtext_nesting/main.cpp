// Nested tables: reads an RTF of tables nested 2 to 24 deep (the innermost a
// price list of 200 rows) and one lone cell at \itap300, lays each out in
// pages and reports the time. The layout takes twice as long with each level
// of nesting: tables nest at most three deep, so that no nesting takes more
// than five times the same price list outside tables, and the lone cell well
// under a second. Every text keeps its words.
//   bench_richtext_nesting
#include "Obiettivi.h"
#include "richtext/PageLayout.h"
#include "richtext/Rtf.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

using namespace richtext;

namespace {

QByteArray nestedPriceList(int depth, int rows)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int d = 1; d < depth; ++d)
        rtf += "\\pard\\intbl\\itap" + QByteArray::number(d) + " Capitolo " + QByteArray::number(d) + "\\par ";
    const QByteArray level = "\\pard\\intbl\\itap" + QByteArray::number(depth) + ' ';
    const QByteArray cellEnd = depth >= 2 ? "\\nestcell" : "\\cell";
    for (int r = 0; r < rows; ++r) {
        rtf += level + "A." + QByteArray::number(r) + cellEnd + level + "Calcestruzzo per strutture armate" + cellEnd
               + level + "97,50" + cellEnd;
        const QByteArray def = "\\trowd\\trgaph108\\cellx1200\\cellx3600\\cellx4800";
        rtf += depth >= 2 ? "{\\*\\nesttableprops" + def + "\\nestrow}{\\nonesttables\\par}" : def + "\\row";
    }
    for (int d = depth - 1; d >= 1; --d) {
        const QByteArray def = "\\trowd\\trgaph108\\cellx" + QByteArray::number(9600 - 100 * d);
        rtf += "\\pard\\intbl\\itap" + QByteArray::number(d) + " Fine " + QByteArray::number(d)
               + (d >= 2 ? "\\nestcell{\\*\\nesttableprops" + def + "\\nestrow}{\\nonesttables\\par}" : "\\cell" + def + "\\row");
    }
    return rtf + "\\pard Fine\\par}";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    bench::Obiettivi checks;
    struct Case {
        QString name;
        QByteArray rtf;
        QStringList words;
    };
    std::vector<Case> cases;
    for (int depth : {1, 2, 3, 4, 8, 16, 24}) {
        QStringList words{QStringLiteral("A.0"), QStringLiteral("A.199")};
        for (int d = 1; d < depth; ++d)
            words << QStringLiteral("Capitolo %1").arg(d) << QStringLiteral("Fine %1").arg(d);
        cases.push_back({QStringLiteral("price list of 200 rows in tables nested %1 deep").arg(depth),
                         nestedPriceList(depth, 200), words});
    }
    cases.push_back({QStringLiteral("a lone cell at \\itap300"),
                     "{\\rtf1\\ansi\\pard\\intbl\\itap300 Cella sola\\cell\\row\\pard Dopo\\par}",
                     {QStringLiteral("Cella sola"), QStringLiteral("Dopo")}});
    double flat = -1;
    for (const Case& c : cases) {
        int pages = 0;
        QString text;
        const double ms = bench::Migliore(3, [&] {
            RichDocument doc;
            if (!readRtf(c.rtf, doc))
                return false;
            pages = PageLayout::pageCount(doc);
            text = doc.body()->toPlainText();
            return true;
        });
        std::printf("%s: %d bytes, %d pages\n", qPrintable(c.name), int(c.rtf.size()), pages);
        if (flat < 0)
            flat = ms;
        else if (c.name.startsWith(QStringLiteral("price list")))
            checks.rapporto(QStringLiteral("read and laid out: ") + c.name, ms, QStringLiteral("outside tables"), flat, 5);
        else
            checks.sotto(QStringLiteral("read and laid out: ") + c.name, ms, 100);
        const bool kept = std::all_of(c.words.begin(), c.words.end(), [&](const QString& w) { return text.contains(w); });
        checks.verifica(QStringLiteral("words kept: ") + c.name, kept);
    }
    return checks.esito();
}
