/*
 * Tests input checks in the Italian locale: numbers with a comma as decimal separator, short
 * day/month/year dates, dates as yyyy.MM.dd text, and the program version format.
 */
#include "Controlli.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

TEST(Controlli, NumbersInTheItalianLocale)
{
    // The comma is the decimal separator and surrounding spaces are allowed. A dot, more than one
    // comma, nan, inf and trailing letters are rejected.
    const QList<std::pair<QString, bool>> casi = {
        {QStringLiteral("1"), true},      {QStringLiteral("1,5"), true},   {QStringLiteral(" -3 "), true},
        {QStringLiteral("abc"), false},   {QString(), false},              {QStringLiteral("1.234"), false},
        {QStringLiteral("1,2,3"), false}, {QStringLiteral("nan"), false},  {QStringLiteral("inf"), false},
        {QStringLiteral("3x"), false},
    };
    for (const auto& [testo, valido] : casi)
        EXPECT_EQ(NumeroValido(testo), valido) << qPrintable(testo);
}

TEST(Controlli, DatesInTheShortFormat)
{
    QDate d;
    ASSERT_TRUE(LeggiData(QStringLiteral("05/03/2021"), &d));
    EXPECT_EQ(d, QDate(2021, 3, 5));
    ASSERT_TRUE(LeggiData(QStringLiteral("5/3/2021"), &d));
    EXPECT_EQ(d, QDate(2021, 3, 5));
    // A two-digit year 24 is read as 2024.
    ASSERT_TRUE(LeggiData(QStringLiteral("29/02/24"), &d));
    EXPECT_EQ(d, QDate(2024, 2, 29));
    const QStringList cattive = {QString(),          QStringLiteral("31/02/2021"), QStringLiteral("2021-03-05"),
                                 QStringLiteral("5/3"), QStringLiteral("05.03.2021"), QStringLiteral("00/01/2020"),
                                 QStringLiteral("1/1/202")};
    for (const QString& t : cattive)
        EXPECT_FALSE(DataValida(t)) << qPrintable(t);
    EXPECT_TRUE(DataValida(QStringLiteral(" 31/12/1999 ")));
}

TEST(Controlli, DateAsText)
{
    EXPECT_EQ(DataInTesto(QDate(2021, 3, 5)), QStringLiteral("2021.03.05"));
    EXPECT_EQ(DataInTesto(QDate(1900, 1, 1)), QStringLiteral("1900.01.01"));
    // Dates before 1900-01-01, and the null date, give an empty text.
    EXPECT_EQ(DataInTesto(QDate(1899, 12, 30)), QString());
    EXPECT_EQ(DataInTesto(QDate()), QString());
}

TEST(Controlli, ProgramVersionHasFourNumbers)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(VersioneProgramma()).hasMatch())
        << qPrintable(VersioneProgramma());
}

} // namespace
