/*
 * Checks the two conversions between an Importo held as whole cents and its Italian text:
 * FormattaImporto writes a comma before exactly two decimals and a point between groups of three
 * integer digits, and LeggiImporto reads such text back into cents. The cases pin down which
 * spellings the reader accepts, how a third decimal is rounded and where the qint64 range ends.
 */
#include "Importo.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <limits>

namespace {

TEST(Importo, FormatsWithItalianSeparators)
{
    // Each pair is cents and expected text, so 123456750 splits into 1234567 units and 50 cents,
    // giving 1.234.567,50. The qint64 minimum has no positive counterpart, so its case checks the
    // sign and digits where negating the value would overflow.
    const QList<std::pair<Importo, QString>> casi = {
        {0, QStringLiteral("0,00")},
        {7, QStringLiteral("0,07")},
        {-7, QStringLiteral("-0,07")},
        {123450, QStringLiteral("1.234,50")},
        {123456750, QStringLiteral("1.234.567,50")},
        {100000, QStringLiteral("1.000,00")},
        {99999, QStringLiteral("999,99")},
        {-100000000, QStringLiteral("-1.000.000,00")},
        {std::numeric_limits<qint64>::min(), QStringLiteral("-92.233.720.368.547.758,08")},
    };
    for (const auto& [centesimi, testo] : casi)
        EXPECT_EQ(FormattaImporto(centesimi), testo) << centesimi;
}

TEST(Importo, ReadsAmountsWrittenTheItalianWay)
{
    // Grouping points are optional, surrounding spaces and a plus sign are allowed, either side of
    // the comma may be empty, and one decimal digit means tenths. A third decimal rounds half away
    // from zero: 1,005 gives 101, 1,004 gives 100 and -1,005 gives -101.
    const QList<std::pair<QString, Importo>> buoni = {
        {QStringLiteral("1.234.567,50"), 123456750},
        {QStringLiteral("1234567,5"), 123456750},
        {QStringLiteral(" -12,00 "), -1200},
        {QStringLiteral("+3"), 300},
        {QStringLiteral("0,07"), 7},
        {QStringLiteral(",5"), 50},
        {QStringLiteral("10,"), 1000},
        {QStringLiteral("1,005"), 101},
        {QStringLiteral("1,004"), 100},
        {QStringLiteral("-1,005"), -101},
        {QStringLiteral("92.233.720.368.547.758,07"), std::numeric_limits<qint64>::max()},
    };
    for (const auto& [testo, atteso] : buoni) {
        Importo v = 0;
        EXPECT_TRUE(LeggiImporto(testo, &v)) << qPrintable(testo);
        EXPECT_EQ(v, atteso) << qPrintable(testo);
    }
    // Rejected: point groups that are not three digits after one to three leading digits, inner
    // spaces, exponents, a second comma, and values past the qint64 maximum. Seeding the output
    // with 42 shows that a rejected text leaves it untouched.
    const QStringList cattivi = {QString(), QStringLiteral("  "), QStringLiteral("-"), QStringLiteral(","),
                                 QStringLiteral("abc"), QStringLiteral("1,2,3"), QStringLiteral("12.34"),
                                 QStringLiteral("1.23,00"), QStringLiteral("1234.567"), QStringLiteral(".123"),
                                 QStringLiteral("1.234."), QStringLiteral("1 234"), QStringLiteral("1e5"),
                                 QStringLiteral("92.233.720.368.547.758,08"), QStringLiteral("99999999999999999999")};
    for (const QString& testo : cattivi) {
        Importo v = 42;
        EXPECT_FALSE(LeggiImporto(testo, &v)) << qPrintable(testo);
        EXPECT_EQ(v, 42) << qPrintable(testo);
    }
}

TEST(Importo, FormattedAmountsReadBack)
{
    // Formatting and then reading must give back the same cents, the qint64 maximum included. The
    // ASSERT ends the test at the first text that fails to read.
    for (Importo v : {Importo(0), Importo(1), Importo(-99), Importo(123456789012), std::numeric_limits<qint64>::max()}) {
        Importo letto = 0;
        ASSERT_TRUE(LeggiImporto(FormattaImporto(v), &letto)) << v;
        EXPECT_EQ(letto, v);
    }
}

} // namespace
