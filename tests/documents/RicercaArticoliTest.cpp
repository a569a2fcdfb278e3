#include "DialogoModale.h"
#include "RicercaArticoli.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

QRadioButton* Direzione(QDialog& d, const QString& testo)
{
    for (auto* r : d.findChildren<QRadioButton*>())
        if (r->text() == testo)
            return r;
    return nullptr;
}

QCheckBox* Casella(QDialog& d, const QString& testo)
{
    for (auto* c : d.findChildren<QCheckBox*>())
        if (c->text() == testo)
            return c;
    return nullptr;
}

} // namespace

TEST(RicercaArticoli, TheFindDialogStartsFromTheOptionsAndReturnsWhatWasChosen)
{
    OpzioniRicerca opzioni{QStringLiteral("calce"), false, true, false};
    testsupport::AlPrimoDialogo<QDialog>([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FindDialog1"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Trova"));
        auto* testo = d.findChild<QLineEdit*>();
        ASSERT_NE(testo, nullptr);
        EXPECT_EQ(testo->text(), QStringLiteral("calce"));
        ASSERT_NE(Direzione(d, QStringLiteral("Su")), nullptr);
        EXPECT_TRUE(Direzione(d, QStringLiteral("Su"))->isChecked());
        ASSERT_NE(Casella(d, QStringLiteral("Maiuscole/minuscole")), nullptr);
        EXPECT_TRUE(Casella(d, QStringLiteral("Maiuscole/minuscole"))->isChecked());
        ASSERT_NE(Casella(d, QStringLiteral("Solo parole intere")), nullptr);
        EXPECT_FALSE(Casella(d, QStringLiteral("Solo parole intere"))->isChecked());

        testo->setText(QStringLiteral("malta"));
        Direzione(d, QStringLiteral("Giù"))->setChecked(true);
        Casella(d, QStringLiteral("Maiuscole/minuscole"))->setChecked(false);
        Casella(d, QStringLiteral("Solo parole intere"))->setChecked(true);
        auto* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_EQ(ok->text(), QStringLiteral("Trova successivo"));
        ok->click();
    });
    ASSERT_TRUE(ChiediRicerca(nullptr, opzioni));
    EXPECT_EQ(opzioni.testo, QStringLiteral("malta"));
    EXPECT_TRUE(opzioni.giu);
    EXPECT_FALSE(opzioni.maiuscole);
    EXPECT_TRUE(opzioni.paroleIntere);
}

TEST(RicercaArticoli, ACancelledFindDialogLeavesTheOptionsAsTheyWere)
{
    OpzioniRicerca opzioni{QStringLiteral("calce"), true, false, true};
    testsupport::AlPrimoDialogo<QDialog>([](QDialog& d) {
        d.findChild<QLineEdit*>()->setText(QStringLiteral("altro"));
        d.reject();
    });
    EXPECT_FALSE(ChiediRicerca(nullptr, opzioni));
    EXPECT_EQ(opzioni.testo, QStringLiteral("calce"));
    EXPECT_TRUE(opzioni.giu);
    EXPECT_FALSE(opzioni.maiuscole);
    EXPECT_TRUE(opzioni.paroleIntere);
}
