/*
 * Checks the message helpers against ui::ScriptedDialogs. An error beeps, gets a full stop and the
 * caption Errore. A question keeps its text, gets the caption Conferma, focuses the named button
 * and does not beep. A closed three-button box counts as Cancel.
 */
#include "Messaggi.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

TEST(Messaggi, ErrorAddsFullStopAfterBeep)
{
    ui::ScriptedDialogs d;
    MessaggioErrore(QStringLiteral("Parametro non valido"));
    ASSERT_EQ(d.messages().size(), 1);
    EXPECT_EQ(d.lastText(), QStringLiteral("Parametro non valido."));
    EXPECT_EQ(d.messages().first().caption, QStringLiteral("Errore"));
    EXPECT_EQ(d.beeps(), 1);
}

TEST(Messaggi, QuestionKeepsTextAndFocusesNamedButton)
{
    ui::ScriptedDialogs d;
    d.setNextAnswer(ui::Button::No);
    EXPECT_FALSE(ConfermaSiNo(QStringLiteral("Continuare?"), QStringLiteral("NO")));
    const auto& m = d.messages().first();
    EXPECT_EQ(m.text, QStringLiteral("Continuare?"));
    EXPECT_EQ(m.caption, QStringLiteral("Conferma"));
    EXPECT_EQ(m.focus, ui::Button::No);
    EXPECT_EQ(d.beeps(), 0);
}

TEST(Messaggi, ClosingThreeButtonBoxCountsAsCancel)
{
    ui::ScriptedDialogs d; // no answer queued: the box was closed
    EXPECT_EQ(ConfermaSiNoAnnulla(QStringLiteral("Salvare le modifiche?")), ui::Button::Cancel);
    // TestoMessaggio leaves empty text, and text ending in an exclamation mark, as they are.
    EXPECT_EQ(TestoMessaggio(QString()), QString());
    EXPECT_EQ(TestoMessaggio(QStringLiteral("Fatto!")), QStringLiteral("Fatto!"));
}
