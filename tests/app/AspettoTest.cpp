// What the user sees of the desktop around the program: theme icons on the
// ribbon and Qt's standard dialogs in Italian.
#include "Immagini.h"
#include "Traduzioni.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(Aspetto, LeImmaginiVengonoDalTemaDiIconeConRiserva)
{
    ImpostaTemaIcone();
    for (int numero = Immagini::Taglia; numero <= Immagini::Computer; ++numero) {
        if (numero > Immagini::About && numero < Immagini::DaModello)
            continue;
        EXPECT_FALSE(Immagine(numero).isNull()) << numero;
    }
    if (!QFileInfo::exists(QStringLiteral("/usr/share/icons/Adwaita/index.theme")))
        GTEST_SKIP() << "nessun tema di icone installato";
    EXPECT_EQ(Immagine(Immagini::Nuovo).name(), QStringLiteral("document-new"));
    EXPECT_EQ(Immagine(Immagini::Taglia).name(), QStringLiteral("edit-cut"));
    EXPECT_EQ(Immagine(Immagini::Ortografia).name(), QStringLiteral("tools-check-spelling"));
}

TEST(Aspetto, IDialoghiStandardParlanoItaliano)
{
    ASSERT_TRUE(CaricaTraduzioniQt());
    QDialogButtonBox pulsanti(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(pulsanti.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(pulsanti.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salva"));
}
