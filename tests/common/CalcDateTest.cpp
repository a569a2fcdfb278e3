/*
 * Tests the date calculator: the day count between two dd/MM/yyyy dates, the date reached from a
 * start date and a day count, and the form that recomputes both results on every field or checkbox
 * change. With conteggia set, both ends count: it adds one to a difference, and adding n days
 * lands n-1 days after the start.
 */
#include "CalcDateForm.h"
#include "ui/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(CalcDate, DaysBetweenTwoDates)
{
    // 28/02/2024 to 01/03/2024 spans 29 February in a leap year: 2 days plus 1 for counting both
    // ends gives 3. Reversed dates give a negative count, and an empty or impossible date gives an
    // empty text.
    const struct {
        const char* prima;
        const char* seconda;
        bool conteggia;
        const char* atteso;
    } casi[] = {
        {"01/03/2021", "01/03/2021", true, "1"},
        {"01/03/2021", "01/03/2021", false, "0"},
        {"01/03/2021", "31/03/2021", false, "30"},
        {"31/03/2021", "01/03/2021", false, "-30"},
        {"28/02/2024", "01/03/2024", true, "3"},
        {"01/03/2021", "", true, ""},
        {"32/03/2021", "01/04/2021", true, ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(CalcolaNumeroGiorni(QString::fromLatin1(c.prima), QString::fromLatin1(c.seconda), c.conteggia),
                  QString::fromLatin1(c.atteso))
            << c.prima << " " << c.seconda;
}

TEST(CalcDate, DateFromANumberOfDays)
{
    // Counting days: 01/03 plus 10 gives 10/03, because the start is day one, and without counting
    // it gives 11/03. Going back 1 from 01/03/2021 gives 28/02, since 2021 is not a leap year.
    // "2,5" is a number but not whole, so it gives DataNonValida; text or an empty start gives
    // Incompleto, with an empty result.
    const struct {
        const char* partenza;
        const char* giorni;
        bool conteggia;
        EsitoCalcolo esito;
        const char* atteso;
    } casi[] = {
        {"01/03/2021", "10", true, EsitoCalcolo::Calcolato, "10/03/2021"},
        {"01/03/2021", "10", false, EsitoCalcolo::Calcolato, "11/03/2021"},
        {"01/03/2021", "-1", false, EsitoCalcolo::Calcolato, "28/02/2021"},
        {"01/03/2021", "2,5", true, EsitoCalcolo::DataNonValida, ""},
        {"01/03/2021", "abc", true, EsitoCalcolo::Incompleto, ""},
        {"", "10", true, EsitoCalcolo::Incompleto, ""},
    };
    for (const auto& c : casi) {
        QString risultato;
        EXPECT_EQ(CalcolaDataDaGiorni(QString::fromLatin1(c.partenza), QString::fromLatin1(c.giorni), c.conteggia,
                                      risultato),
                  c.esito)
            << c.giorni;
        EXPECT_EQ(risultato, QString::fromLatin1(c.atteso)) << c.giorni;
    }
}

TEST(CalcDate, FormRecomputesOnEveryChangeAndReportsDecimals)
{
    ui::ScriptedDialogs dialoghi;
    TCalcDateForm form;
    EXPECT_EQ(form.windowTitle(), "Calcolatrice Date");
    // Both checkboxes start checked.
    EXPECT_TRUE(form.CheckConteggiaGiorni->isChecked());
    EXPECT_TRUE(form.CheckConteggiaData->isChecked());
    form.EditPrimaData->setText(QStringLiteral("01/03/2021"));
    form.EditSecondaData->setText(QStringLiteral("01/03/2021"));
    EXPECT_EQ(form.EditRisultatoGiorni->text(), "1");
    form.CheckConteggiaGiorni->setChecked(false);
    EXPECT_EQ(form.EditRisultatoGiorni->text(), "0");

    form.EditDataPartenza->setText(QStringLiteral("01/03/2021"));
    form.EditGiorni->setText(QStringLiteral("10"));
    EXPECT_EQ(form.EditRisultatoData->text(), "10/03/2021");
    form.CheckConteggiaData->setChecked(false);
    EXPECT_EQ(form.EditRisultatoData->text(), "11/03/2021");
    EXPECT_TRUE(dialoghi.messages().isEmpty());
    // Valid edits raised no box, but a decimal day count raises exactly one "Data non valida!" box
    // captioned "Errore".
    form.EditGiorni->setText(QStringLiteral("2,5"));
    ASSERT_EQ(dialoghi.messages().size(), 1);
    EXPECT_EQ(dialoghi.lastText(), "Data non valida!");
    EXPECT_EQ(dialoghi.messages().first().caption, "Errore");
}

} // namespace
