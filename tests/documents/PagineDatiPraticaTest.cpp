// The data pages inside the document window: handlers, commands 5 to 9 on
// page 0, and answers as changes of the document.
#include "PraticaFixture.h"

#include "PaginaDatiEconomici.h"
#include "tables/Table.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace praticatest;

namespace {

int righeCategoria(TPraticaForm& p)
{
    return p.TableQUADRO.recordCount();
}

} // namespace

TEST_F(Pratica, ComandiDellaPaginaDatiSulQuadroESulleVariabili)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    p->dxNavBar1LinkClick(QStringLiteral("Dati dell'opera"));
    ASSERT_EQ(p->PaginaPrincipale(), 0);
    p->EseguiComando(5); // nothing on the general data
    EXPECT_EQ(righeCategoria(*p), 22);
    EXPECT_FALSE(p->Modificato());

    p->dxNavBar1LinkClick(QStringLiteral("Dati economici"));
    p->EseguiComando(5);
    EXPECT_EQ(righeCategoria(*p), 23);
    EXPECT_EQ(p->TableQUADRO.fieldByName(QStringLiteral("ORDINE")).asInteger(), 25);
    EXPECT_TRUE(p->Modificato());
    p->TableQUADRO.first();
    p->EseguiComando(8);
    EXPECT_EQ(p->TableQUADRO.fieldByName(QStringLiteral("ORDINE")).asInteger(), 2);
    EXPECT_EQ(p->TableQUADRO.fieldByName(QStringLiteral("DESCRIZIONE")).asString(), QStringLiteral("DEMOLIZIONI"));
    p->EseguiComando(9);
    EXPECT_EQ(p->TableQUADRO.fieldByName(QStringLiteral("ORDINE")).asInteger(), 1);
    p->EseguiComando(6);
    EXPECT_EQ(righeCategoria(*p), 24);
    p->TableQUADRO.first();
    EXPECT_TRUE(p->TableQUADRO.fieldByName(QStringLiteral("DESCRIZIONE")).asString().isEmpty());
    dialoghi->setNextAnswer(ui::Button::Ok);
    p->EseguiComando(7);
    EXPECT_EQ(dialoghi->lastText(), QStringLiteral("Eliminare la riga di quadro economico attualmente selezionata?"));
    EXPECT_EQ(righeCategoria(*p), 23);

    p->dxNavBar1LinkClick(QStringLiteral("Variabili libere"));
    p->EseguiComando(5);
    p->EseguiComando(5);
    EXPECT_EQ(p->TableVARIABILI.recordCount(), 1);
    dialoghi->setNextAnswer(ui::Button::Ok);
    p->EseguiComando(7);
    EXPECT_EQ(dialoghi->lastText(), QStringLiteral("Eliminare la variabile attualmente selezionata?"));
    EXPECT_TRUE(p->TableVARIABILI.isEmpty());
}

TEST_F(Pratica, GliImportiSiRicalcolanoAncheDopoIlSalvataggio)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    p->dxNavBar1LinkClick(QStringLiteral("Dati economici"));
    auto* pagina = p->findChild<PaginaDatiEconomici*>();
    ASSERT_TRUE(pagina);
    QApplication::setActiveWindow(&finestra->principale);
    (void)QTest::qWaitForWindowActive(&finestra->principale);
    const auto digita = [&](const QString& campo, const QString& testo) {
        ui::DbEdit* e = pagina->editor(campo);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Return);
    };
    digita(QStringLiteral("IMPORTO-LAVORI-CORPO"), QStringLiteral("100000"));
    EXPECT_EQ(p->TableDATI.fieldByName(QStringLiteral("IMPORTO-LAVORI")).asAmount(), 10000000);
    EXPECT_EQ(p->TableDATI.fieldByName(QStringLiteral("IMPORTO-LORDO-LAVORI")).asAmount(), 10000000);
    EXPECT_EQ(pagina->editor(QStringLiteral("IMPORTO-LORDO-LAVORI"))->text(), QStringLiteral("100.000,00"));
    EXPECT_TRUE(p->Modificato());

    // The save closes and reopens the tables: the handlers come back.
    pagina->cxPageControlQUADRO()->setCurrentIndex(1);
    ASSERT_TRUE(salvaCome(QStringLiteral("Importi.qk5")));
    EXPECT_FALSE(p->Modificato());
    EXPECT_EQ(pagina->TipoSelezionato(), 2);
    EXPECT_EQ(p->TableQUADRO.recordCount(), 0); // still the lump-sum category
    digita(QStringLiteral("SOMMA-AMMINISTRAZIONE"), QStringLiteral("5000.5"));
    EXPECT_EQ(p->TableDATI.fieldByName(QStringLiteral("IMPORTO-LORDO-LAVORI")).asAmount(), 10500050);
    p->EseguiComando(5);
    ui::TableModel* modello = pagina->griglia()->tableModel();
    ASSERT_EQ(modello->rowCount(), 1);
    EXPECT_TRUE(modello->setData(modello->index(0, modello->columnOf(QStringLiteral("IMPORTO"))), QStringLiteral("25000"),
                                 Qt::EditRole));
    EXPECT_EQ(p->TableQUADRO.fieldByName(QStringLiteral("PERC")).asAmount(), 2500);
}

TEST_F(Pratica, GliImportiSonoFormattatiAppenaApertoIlDocumento)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    tables::Table& d = p->TableDATI;
    ASSERT_TRUE(d.edit());
    d.fieldByName(QStringLiteral("PENALE-GIORNALIERA")).setAmount(15050);
    d.fieldByName(QStringLiteral("IMPORTO-LAVORI-CORPO")).setAmount(10000000); // the totals post the row
    ASSERT_EQ(d.state(), tables::DataSetState::Browse);
    ASSERT_TRUE(salvaCome(QStringLiteral("Importi.qk5")));
    chiudiTutto();
    ASSERT_TRUE(ApriDocumento(*finestra, Mittente::Recenti, dati(QStringLiteral("Importi.qk5"))));
    p = attiva();
    ASSERT_TRUE(p);
    auto* pagina = p->findChild<PaginaDatiEconomici*>();
    ASSERT_TRUE(pagina);
    const auto testo = [p](const QString& campo) {
        auto* e = p->findChild<ui::DbEdit*>(QStringLiteral("DBEdit") + campo);
        EXPECT_TRUE(e && !e->hasFocus()) << campo.toStdString();
        return e ? e->text() : QString();
    };
    // No field has had the focus yet.
    EXPECT_EQ(testo(QStringLiteral("IMPORTO-LAVORI-CORPO")), QStringLiteral("100.000,00"));
    EXPECT_EQ(testo(QStringLiteral("IMPORTO-LAVORI")), QStringLiteral("100.000,00"));
    EXPECT_EQ(testo(QStringLiteral("IMPORTO-LORDO-LAVORI")), QStringLiteral("100.000,00"));
    EXPECT_EQ(testo(QStringLiteral("IMPORTO-LAVORI-MISURA")), QString()); // zero shows empty
    EXPECT_EQ(testo(QStringLiteral("PENALE-GIORNALIERA")), QStringLiteral("150,50"));
}

TEST_F(Pratica, UnaRispostaCambiataChiedeDiSalvare)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->Modificato());
    p->dxNavBar1LinkClick(QStringLiteral("Altri dati (parte prima)"));
    auto* griglia = p->findChild<ui::DbGrid*>(QStringLiteral("cxGridDOMANDE"));
    ASSERT_TRUE(griglia);
    ui::TableModel* modello = griglia->tableModel();
    ASSERT_EQ(modello->rowCount(), 1);
    EXPECT_TRUE(modello->setData(modello->index(0, 2), QString(), Qt::EditRole)); // the empty choice: no change
    EXPECT_FALSE(p->Modificato());
    EXPECT_TRUE(modello->setData(modello->index(0, 2), QStringLiteral("Sì"), Qt::EditRole));
    EXPECT_TRUE(p->Modificato());
    chiudiDopoLaDomanda();
}
