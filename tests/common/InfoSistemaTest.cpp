/*
 * Checks the system information shown to the user. DescriviSeparatore names the comma and the
 * point and gives any other character with its decimal code. ReportSistema builds the report
 * either as plain text or with its line ends written as %0D%0A. TInfoSistemaForm lists
 * RigheInfoSistema in a read-only table. The report prints Settaggi::BinPath, so the test sets it
 * first.
 */
#include "Ambiente.h"
#include "InfoSistemaForm.h"
#include "Settaggi.h"

#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

TEST(InfoSistema, SeparatorsAreNamed)
{
    EXPECT_EQ(DescriviSeparatore(QStringLiteral(",")), ", (virgola)");
    EXPECT_EQ(DescriviSeparatore(QStringLiteral(".")), ". (punto)");
    EXPECT_EQ(DescriviSeparatore(QStringLiteral("'")), "' (39)");
    EXPECT_EQ(DescriviSeparatore(QStringLiteral("\u00a0")), "\u00a0 (160)");
}

TEST(InfoSistema, ReportHasOneLinePerValueInBothForms)
{
    Settaggi::BinPath = QStringLiteral("/opt/tavrin");
    QString testo;
    ReportSistema(false, testo);
    const QStringList righe = testo.split(QStringLiteral("\r\n"));
    ASSERT_EQ(righe.size(), 14); // 13 lines and the empty text after the last line end
    EXPECT_TRUE(righe[0].startsWith("Sistema operativo: "));
    EXPECT_TRUE(righe[1].startsWith("CPU: "));
    EXPECT_TRUE(righe[2].endsWith(" Mb."));
    EXPECT_EQ(righe[5], "Internet Explorer: Non disponibile");
    // The reader of older documents is part of the program's packages.
    EXPECT_EQ(righe[6], "BDE: " + (VersioneBDE().isEmpty() ? QStringLiteral("Non disponibile") : VersioneBDE()));
    // An empty BDE version string goes together with BDEDisponibile returning false.
    EXPECT_EQ(VersioneBDE().isEmpty(), !BDEDisponibile());
    EXPECT_EQ(righe[9], "Cartella eseguibile (BinPath): /opt/tavrin");
    EXPECT_EQ(righe[11], "Separatore decimale: , (virgola)");
    EXPECT_EQ(righe[12], "Separatore migliaia: . (punto)");
    EXPECT_FALSE(testo.contains("Numero seriale"));

    QString codificato;
    ReportSistema(true, codificato);
    EXPECT_FALSE(codificato.contains("\r\n"));
    // In the encoded form each of the 13 line ends becomes %0D%0A, the last one included.
    EXPECT_EQ(codificato.count("%0D%0A"), 13);
    EXPECT_TRUE(codificato.endsWith("Separatore migliaia: . (punto)%0D%0A"));
}

TEST(InfoSistema, WindowListsGroupsSeparatedByEmptyRows)
{
    TInfoSistemaForm form;
    EXPECT_EQ(form.windowTitle(), "Informazioni di sistema");
    QTableWidget* lista = form.ListaInfo;
    // There is one table row per entry of RigheInfoSistema. Row 2 has an empty label, as one of
    // the empty rows between groups.
    ASSERT_EQ(lista->rowCount(), RigheInfoSistema().size());
    EXPECT_EQ(lista->item(0, 0)->text(), "Sistema operativo");
    EXPECT_EQ(lista->item(1, 1)->text(), "Non disponibile");
    EXPECT_TRUE(lista->item(2, 0)->text().isEmpty());
    EXPECT_EQ(lista->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Every row shows without scrolling.
    form.show();
    EXPECT_FALSE(lista->verticalScrollBar()->isVisible());
    const int ultima = lista->rowCount() - 1;
    // The bottom edge of the last row lies within the viewport.
    EXPECT_LE(lista->rowViewportPosition(ultima) + lista->rowHeight(ultima), lista->viewport()->height());
}

} // namespace
