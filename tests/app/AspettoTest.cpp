// What the user sees of the desktop around the program: theme icons on the
// ribbon, the program's own icon on its windows and Qt's standard dialogs in
// Italian.
#include "IconaProgramma.h"
#include "Immagini.h"
#include "Traduzioni.h"

#include <QCoreApplication>
#include <QDialog>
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

TEST(Aspetto, OgniFinestraHaLIconaDelProgramma)
{
    const QIcon icona = IconaProgramma();
    for (int lato : {16, 32, 48, 256}) {
        const QImage immagine = icona.pixmap(lato, lato).toImage();
        ASSERT_EQ(immagine.size(), QSize(lato, lato));
        // Drawn on a transparent ground: the corners stay clear, the middle is the sheet.
        EXPECT_EQ(qAlpha(immagine.pixel(0, 0)), 0) << lato;
        EXPECT_EQ(qAlpha(immagine.pixel(lato / 2, lato / 2)), 255) << lato;
    }
    ImpostaIconaProgramma();
    QDialog dialogo;
    QWidget finestra;
    for (QWidget* w : {static_cast<QWidget*>(&dialogo), &finestra})
        EXPECT_EQ(w->windowIcon().pixmap(32, 32).toImage(), icona.pixmap(32, 32).toImage());
}
