/*
 * Checks, against a fixed reference date, how CompletaData sorts typed date text: empty text and
 * full dates are not handled, a day and month with an optional trailing slash get the reference
 * date's year, and anything else, including an impossible day, is an error.
 */
#include "CompletaData.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* testo;
    EsitoCompletaData esito;
    QDate data;
};

TEST(CompletaData, CompletesDayAndMonthWithTheCurrentYear)
{
    const QDate oggi(2026, 12, 17);
    // Each row holds the input, the expected outcome and, only for Completata, the date expected
    // back.
    const Caso casi[] = {
        {"", EsitoCompletaData::NonGestito, {}},
        {"05/03/2021", EsitoCompletaData::NonGestito, {}},
        {"5/3/21", EsitoCompletaData::NonGestito, {}},
        {"05/03", EsitoCompletaData::Completata, QDate(2026, 3, 5)},
        {"05/03/", EsitoCompletaData::Completata, QDate(2026, 3, 5)},
        {"5/3", EsitoCompletaData::Completata, QDate(2026, 3, 5)},
        {"29/02", EsitoCompletaData::Errore, {}}, // 2026 is not a leap year
        {"31/04/", EsitoCompletaData::Errore, {}},
        {"abc", EsitoCompletaData::Errore, {}},
        {"05", EsitoCompletaData::Errore, {}},
    };
    for (const Caso& c : casi) {
        QDate data;
        EXPECT_EQ(CompletaData(QString::fromLatin1(c.testo), data, oggi), c.esito) << c.testo;
        // For NonGestito and Errore the output date is not compared, so its value in those cases
        // is left open.
        if (c.esito == EsitoCompletaData::Completata) {
            EXPECT_EQ(data, c.data) << c.testo;
        }
    }
    // The same "29/02" that fails against a non-leap reference year succeeds when the third
    // argument falls in a leap year, which shows the year is taken from the reference date.
    QDate bisestile;
    EXPECT_EQ(CompletaData(QStringLiteral("29/02"), bisestile, QDate(2028, 1, 1)), EsitoCompletaData::Completata);
    EXPECT_EQ(bisestile, QDate(2028, 2, 29));
}

} // namespace
