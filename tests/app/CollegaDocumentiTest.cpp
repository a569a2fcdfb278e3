// The main window's new, open and save commands reach the document roads.
#include "CollegaDocumenti.h"
#include "ComandiEsterni.h"
#include "ContenitoreDocumento.h"
#include "TestSupport.h"
#include "MainFormFixture.h"
#include "PraticaForm.h"
#include "Settaggi.h"
#include "tables/Database.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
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

// A cleaned cache took the temporary folder away: the start-up makes it
// again (and the other folders of the user), so New works.
TEST(CollegaDocumenti, UnaCartellaTemporaneaCancellataVieneRicreataAllAvvio)
{
    AmbienteMainForm ambiente;
    ASSERT_TRUE(QDir(ambiente.cartella(QStringLiteral("temp"))).removeRecursively());
    ASSERT_TRUE(QDir(ambiente.cartella(QStringLiteral("modelli"))).removeRecursively());
    CollegaComandiDocumento();
    TMainForm& form = ambiente.mostra();
    EXPECT_TRUE(QFileInfo(ambiente.cartella(QStringLiteral("temp"))).isDir());
    EXPECT_TRUE(QFileInfo(ambiente.cartella(QStringLiteral("modelli"))).isDir());
    form.azione(QStringLiteral("ActionNuovo"))->trigger();
    EXPECT_EQ(form.finestreDocumento().size(), 1);
    for (const auto& m : ambiente.dialoghi.messages())
        EXPECT_FALSE(m.text.contains(QStringLiteral("Impossibile creare"))) << m.text.toStdString();
}

// The start-up upgrades the settings table CHIAVE of the system folder.
TEST(CollegaDocumenti, LAvvioAggiornaLaTabellaCHIAVE)
{
    AmbienteMainForm ambiente;
    tables::TableDef vecchia;
    vecchia.fields << tables::makeField(QStringLiteral("CHIAVE"), tables::FieldType::String, 20);
    ASSERT_TRUE(tables::createTable(ambiente.cartella(QStringLiteral("system")), QStringLiteral("CHIAVE"), vecchia));
    CollegaComandiDocumento();
    ASSERT_TRUE(ComandiEsterni::AggiornaTabellaCHIAVE);
    ambiente.mostra();
    tables::TableDef adesso;
    ASSERT_TRUE(tables::readTableDef(ambiente.cartella(QStringLiteral("system")), QStringLiteral("CHIAVE"), &adesso));
    EXPECT_NE(adesso.field(QStringLiteral("USERNAME")), nullptr);
}

// A document whose INDICE is damaged inside: one box from the main window's
// open command, and no window left behind.
TEST(CollegaDocumenti, UnIndiceDanneggiatoDaUnSoloMessaggio)
{
    AmbienteMainForm ambiente;
    CollegaComandiDocumento();
    TMainForm& form = ambiente.mostra();
    form.azione(QStringLiteral("ActionNuovo"))->trigger();
    ASSERT_EQ(form.finestreDocumento().size(), 1);
    const QString file = ambiente.cartella(QStringLiteral("dati/Rotto.qk5"));
    ambiente.dialoghi.setNextFileName(file);
    form.azione(QStringLiteral("ActionSalva"))->trigger();
    ASSERT_TRUE(QFileInfo::exists(file));
    form.azione(QStringLiteral("ActionChiudi"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // INDICE.DAT's pages after the first overwritten, inside the archive.
    QString cartella;
    ASSERT_TRUE(ApriDocumentoZip(file, false, cartella));
    const QString indice = QDir(cartella).filePath(QStringLiteral("INDICE.DAT"));
    QByteArray dati = testsupport::readAll(indice);
    for (int i = 100; i < dati.size(); ++i)
        dati[i] = char(0x5A ^ i);
    ASSERT_TRUE(testsupport::writeAll(indice, dati));
    ASSERT_TRUE(SalvaDocumentoZip(cartella, file));

    ambiente.dialoghi.clear();
    ambiente.dialoghi.setNextFileName(file);
    form.azione(QStringLiteral("ActionApri"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ambiente.dialoghi.messages().size(), 1) << ambiente.dialoghi.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(form.finestreDocumento().isEmpty());
}
