// The main window's new, open and save commands reach the document roads.
#include "CollegaDocumenti.h"
#include "MainFormFixture.h"
#include "PraticaForm.h"
#include "Settaggi.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

using namespace apptest;

TEST(CollegaDocumenti, NuovoSalvaERecentiDallaFinestraPrincipale)
{
    AmbienteMainForm ambiente;
    CollegaComandiDocumento();
    TMainForm& form = ambiente.mostra();
    QAction* nuovo = form.azione(QStringLiteral("ActionNuovo"));
    ASSERT_TRUE(nuovo->isEnabled());
    nuovo->trigger();
    ASSERT_EQ(form.finestreDocumento().size(), 1);
    EXPECT_EQ(form.DocumentiAperti, 1);
    EXPECT_TRUE(form.AperturaRiuscita);
    auto* pratica = qobject_cast<TPraticaForm*>(form.finestreDocumento().first()->widget());
    ASSERT_TRUE(pratica);
    form.mdiArea()->setActiveSubWindow(form.finestreDocumento().first());
    ASSERT_EQ(form.documentoAttivo(), pratica);

    // The ribbon's commands go to the document window by number.
    pratica->TableINDICE.append();
    pratica->TableINDICE.fieldByName(QStringLiteral("PADRE")).setInteger(1);
    pratica->TableINDICE.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("SECONDO"));
    ASSERT_TRUE(pratica->TableINDICE.post());
    pratica->RiempiAlbero();
    form.InviaComando(23);
    EXPECT_EQ(pratica->TitoloPannello(), QStringLiteral("SECONDO"));
    form.InviaComando(22);
    EXPECT_EQ(pratica->TitoloPannello(), QStringLiteral("CAPITOLATO"));

    const QString file = ambiente.cartella(QStringLiteral("dati/Ponte.qk5"));
    ambiente.dialoghi.setNextFileName(file);
    form.azione(QStringLiteral("ActionSalva"))->trigger();
    EXPECT_TRUE(form.SalvataggioRiuscito);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(form.btnMRUItem.Voci().value(0), file);
    EXPECT_EQ(form.finestreDocumento().first()->windowTitle(), QStringLiteral("Ponte"));

    const QString cartella = pratica->CartellaDocumento();
    form.azione(QStringLiteral("ActionChiudi"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.finestreDocumento().isEmpty());
    EXPECT_EQ(form.DocumentiAperti, 0);
    EXPECT_FALSE(QFileInfo::exists(cartella));
}
