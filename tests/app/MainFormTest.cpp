/*
 * Drives TMainForm through AmbienteMainForm, covering: the start-up contents read from the
 * registry and the system folder; the delayed command-line open and update check run by
 * TimerOpenTimer; commands routed to the active DocumentoFinto; maintainer visibility; the
 * backstage; and closing. Most tests stop timerOpen right after showing the window, and where
 * needed they call TimerOpenTimer by hand so the timed step runs at a known point. Outside
 * commands are replaced by lambdas that record what reached them.
 */
#include "ChiaviRegistro.h"
#include "MainFormFixture.h"
#include "PianoAggiornamento.h"
#include "TabelleFixture.h"
#include "registry/Registry.h"
#include "ui/Backstage.h"
#include "ui/Ribbon.h"
#include "ui/TestiComponenti.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

using apptest::AmbienteMainForm;
using apptest::DocumentoFinto;

namespace {

// Each row holds a name, a number and two flags. The row with the first flag set is expected to be
// absent from menus and galleries. The row with the second flag set is the one whose action gets a
// negative tag and whose description ends in TRUE.
QList<RigaModello> Modelli()
{
    return {{QStringLiteral("Lavori stradali"), 3, false, false},
            {QStringLiteral("Modello nascosto"), 5, true, false},
            {QStringLiteral("Ristrutturazione privata"), 8, false, true}};
}

TEST(MainForm, StartUpShowsHomeVersionRecentDocumentsAndTemplates)
{
    AmbienteMainForm a;
    // The templates go under system/2018, one of the folders the fixture creates.
    ASSERT_TRUE(apptest::CreaDefaultModelli(a.cartella("system/2018"), Modelli()));
    // The empty middle entry checks that blank entries in the stored list are skipped.
    a.scriviRecenti({QStringLiteral("/home/utente/Lavori/Strada.qk5"), QString(), QStringLiteral("/srv/Scuola.qk5")});
    TMainForm& f = a.mostra();
    EXPECT_TRUE(a.dialoghi.messages().isEmpty()) << a.dialoghi.lastText().toStdString();
    EXPECT_EQ(f.windowTitle(), "Orvilo Tarvesi");
    EXPECT_EQ(f.ribbon()->currentTabCaption(), "HOME");
    EXPECT_EQ(f.pannelloStato(1)->text(), "v. 11.01");
    EXPECT_TRUE(f.timerOpen()->isActive());
    EXPECT_EQ(f.backstage()->tabCaption(f.backstage()->activeTab()), "Apri");
    EXPECT_EQ(f.galleria("bwgcAPRI")->selectedIndex(), 0);
    EXPECT_EQ(ui::testoComponente("Today"), "Oggi");
    EXPECT_EQ(ui::testoComponente("<No data to display>"), "Nessun record inserito. Premere il pulsante Appendi [+].");
    EXPECT_EQ(ui::testoComponente("Data Levels:"), "Livello:");

    ui::Gallery* mru = f.galleria("bwgcMRU");
    ASSERT_EQ(mru->itemCount(0), 2); // the empty entry is not shown
    EXPECT_EQ(mru->item(0, 0).caption, "Strada");
    EXPECT_EQ(mru->item(0, 0).hint, "/home/utente/Lavori/Strada.qk5");
    // The description is the path without its leading slash, with " » " between components.
    EXPECT_EQ(mru->item(0, 0).description, "home » utente » Lavori » Strada.qk5");
    EXPECT_EQ(mru->item(0, 1).caption, "Scuola");

    for (const char* nome : {"dxBarSubItemDaModelloAMISURA", "dxBarSubItemDaModelloACORPO",
                             "dxBarSubItemDaModelloACORPOEMISURA"}) {
        const QList<QAction*> voci = f.menu(nome)->actions();
        ASSERT_EQ(voci.size(), 2) << nome;
        EXPECT_EQ(voci[0]->text(), "Lavori stradali ...");
        // The sign of the tag tells the two kinds of template apart: positive for the first row,
        // negative for the row with the second flag set.
        EXPECT_GT(voci[0]->property("tag").toInt(), 0);
        EXPECT_EQ(voci[1]->text(), "Ristrutturazione privata ...");
        EXPECT_LT(voci[1]->property("tag").toInt(), 0);
        EXPECT_FALSE(voci[0]->isEnabled()); // the from-template road is not there yet
    }
}

// A blank BinPath makes the first showing call Termina and leaves timerOpen stopped.
TEST(MainForm, EmptyBinPathEndsTheProgramAtFirstShowing)
{
    AmbienteMainForm a;
    {
        registry::Registry reg(registry::Hive::LocalMachine, true);
        reg.OpenKey(ChiaviRegistro::Programma, true);
        reg.WriteString(QStringLiteral("BinPath"), QString());
    }
    TMainForm& f = a.mostra();
    EXPECT_EQ(a.terminazioni, 1);
    EXPECT_FALSE(f.timerOpen()->isActive());
}

// No templates are created, so the start-up reports one error, and the document on the command
// line is still handed to ApriDocumento.
TEST(MainForm, MissingDefaultTemplatesStillOpenTheCommandLineDocument)
{
    AmbienteMainForm a;
    const QString documento = a.cartella("dati/Ponte.qk5");
    ASSERT_TRUE(testsupport::writeAll(documento, "PK"));
    QStringList aperti;
    ComandiEsterni::ApriDocumento = [&](TMainForm&, OrigineApertura origine, const QString& percorso) {
        EXPECT_EQ(origine, OrigineApertura::RigaComando);
        aperti << percorso;
        return true;
    };
    TMainForm& f = a.mostra({documento});
    ASSERT_EQ(a.dialoghi.messages().size(), 1);
    EXPECT_EQ(a.dialoghi.messages().first().caption, "Errore");
    // Stopping the timer and calling its handler directly runs the delayed step once,
    // synchronously.
    f.timerOpen()->stop();
    f.TimerOpenTimer();
    EXPECT_EQ(aperti, QStringList{documento});
    EXPECT_TRUE(f.AperturaRiuscita);
    // After the open, the stored parameter is consumed and AperturaRiuscita holds the hook's true.
    EXPECT_TRUE(f.ParametroApertura.isEmpty());
}

TEST(MainForm, InvalidParameterIsReportedAndSkipsTheUpdateCheck)
{
    AmbienteMainForm a;
    ASSERT_TRUE(apptest::CreaDefaultModelli(a.cartella("system/2018"), Modelli()));
    // The last check was 100 days ago with a 30-day frequency, so a check would be due, and the
    // bad parameter must still prevent it.
    ASSERT_TRUE(apptest::CreaAutoUpdate(a.cartella("system"), QDate::currentDate().addDays(-100), 30));
    int controlli = 0;
    // The comma operator counts the call and then returns "NOUPDATE".
    ComandiEsterni::EseguiAutoUpdate = [&](bool) { return ++controlli, QStringLiteral("NOUPDATE"); };
    TMainForm& f = a.mostra({QStringLiteral("/non/esiste.qk5")});
    f.timerOpen()->stop();
    f.TimerOpenTimer();
    // The message is the parameter, CR LF, then the error text.
    EXPECT_EQ(a.dialoghi.lastText(), "/non/esiste.qk5\r\nParametro non valido.");
    EXPECT_EQ(controlli, 0);
}

TEST(MainForm, DueUpdateCheckRunsAfterTheCommandLineDocument)
{
    AmbienteMainForm a;
    ASSERT_TRUE(apptest::CreaDefaultModelli(a.cartella("system/2018"), Modelli()));
    // The last check was 30 days ago with frequency 30, which counts as due, so the check runs.
    ASSERT_TRUE(apptest::CreaAutoUpdate(a.cartella("system"), QDate::currentDate().addDays(-30), 30));
    const QString documento = a.cartella("dati/Ponte.qk5");
    ASSERT_TRUE(testsupport::writeAll(documento, "PK"));
    QStringList passi;
    ComandiEsterni::ApriDocumento = [&](TMainForm&, OrigineApertura, const QString&) { return passi << "apri", true; };
    ComandiEsterni::EseguiAutoUpdate = [&](bool suggerimento) {
        passi << (suggerimento ? "controllo con suggerimento" : "controllo");
        return QStringLiteral("NOUPDATE");
    };
    TMainForm& f = a.mostra({documento});
    f.timerOpen()->stop();
    f.TimerOpenTimer();
    // The open comes first, and the check is then called with its argument true.
    EXPECT_EQ(passi, (QStringList{"apri", "controllo con suggerimento"}));
    QDate ultimo;
    int frequenza = 0;
    ASSERT_TRUE(apptest::LeggiAutoUpdate(a.cartella("system"), ultimo, frequenza));
    // A completed check rewrites the last-check date to today.
    EXPECT_EQ(ultimo, QDate::currentDate());
    EXPECT_EQ(a.terminazioni, 0);
}

TEST(MainForm, CommandsReachTheActiveDocumentByKeyAndRibbon)
{
    AmbienteMainForm a;
    TMainForm& f = a.mostra();
    f.timerOpen()->stop();
    // No document: the keys do nothing and the button bar is hidden.
    QTest::keyClick(&f, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(f.azione("ActionTaglia")->isEnabled());
    EXPECT_FALSE(f.buttonBar()->isVisible());

    DocumentoFinto* primo = a.aggiungiDocumento("Primo");
    DocumentoFinto* secondo = a.aggiungiDocumento("Secondo");
    // Only the second document, which is the active one, switches control. AggiornaAzioni must be
    // called by hand after the fake's state changes.
    secondo->controllo = DocumentoAttivo::Controllo::TestoRicco;
    f.AggiornaAzioni();
    EXPECT_TRUE(f.buttonBar()->isVisible());
    EXPECT_TRUE(f.buttonBar()->isEnabled());
    QTest::keyClick(&f, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_F3);
    f.ribbon()->buttonsFor(f.azione("ActionAppendi")).first()->click();
    // Both keys and ribbon buttons arrive as EseguiComando codes on the active document only, in
    // the order they were sent.
    EXPECT_EQ(secondo->comandi, (QList<int>{1, 9, 18, 5}));
    EXPECT_TRUE(primo->comandi.isEmpty());

    // The economic page: rows can be added and moved, articles not navigated.
    secondo->pagina = 0;
    secondo->paginaDati = 1;
    secondo->controllo = DocumentoAttivo::Controllo::Altro;
    f.AggiornaAzioni();
    EXPECT_TRUE(f.azione("ActionAppendi")->isEnabled());
    EXPECT_TRUE(f.azione("ActionSpostaGiu")->isEnabled());
    EXPECT_FALSE(f.azione("ActionGoToNextArg")->isEnabled());
    EXPECT_FALSE(f.azione("ActionTaglia")->isEnabled());
    EXPECT_FALSE(f.buttonBar()->isEnabled());
    // On the data page the same key family still reaches the document, now as a code of its own.
    QTest::keyClick(&f, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(secondo->comandi.last(), 8);

    // The free variables: no insert or move.
    secondo->paginaDati = 3;
    f.AggiornaAzioni();
    EXPECT_TRUE(f.azione("ActionElimina")->isEnabled());
    EXPECT_FALSE(f.azione("ActionInserisci")->isEnabled());
    EXPECT_FALSE(f.azione("ActionSpostaSu")->isEnabled());
}

TEST(MainForm, MaintainerItemsFollowTheRegistryValue)
{
    const char* const voci[] = {"ActionVerificaVariabili", "ActionTabellaDomande", "dxBarSubItemModificaIndici",
                                "ActionComponiDocumentoDebug", "ActionDefaultModelli"};
    // Each value gets a fresh fixture, because the maintenance value is written before the window
    // is created and reads the registry.
    for (bool manutenzione : {false, true}) {
        AmbienteMainForm a;
        a.impostaManutenzione(manutenzione);
        TMainForm& f = a.mostra();
        f.timerOpen()->stop();
        for (const char* nome : voci)
            EXPECT_EQ(f.azione(nome)->isVisible(), manutenzione) << nome;
        // The ribbon holds exactly one button for this action, and that button follows the same
        // value.
        const QList<QToolButton*> pulsanti = f.ribbon()->buttonsFor(f.azione("ActionVerificaVariabili"));
        ASSERT_EQ(pulsanti.size(), 1);
        EXPECT_EQ(pulsanti.first()->isVisible(), manutenzione);
    }
}

TEST(MainForm, CommandsOfPartsNotYetPresentAreDisabled)
{
    AmbienteMainForm a;
    TMainForm& f = a.mostra();
    f.timerOpen()->stop();
    for (const char* nome : {"ActionNuovo", "ActionApri", "ActionImpostazioni", "ActionAutoUpdate", "btnAssistenza"})
        EXPECT_FALSE(f.azione(nome)->isEnabled()) << nome;
    for (const char* nome : {"ActionAbout", "ActionInfoSys", "btnCalcolatriceDate", "btndatabaseBrowser"})
        EXPECT_TRUE(f.azione(nome)->isEnabled()) << nome;
    int nuovi = 0;
    // Setting the hook alone does not enable the action; AggiornaDisponibilita must run again
    // before the action is enabled.
    ComandiEsterni::NuovoDocumento = [&](TMainForm&) { return ++nuovi, false; };
    f.AggiornaDisponibilita();
    ASSERT_TRUE(f.azione("ActionNuovo")->isEnabled());
    f.azione("ActionNuovo")->trigger();
    EXPECT_EQ(nuovi, 1);
    // The hook's false ends up in AperturaRiuscita.
    EXPECT_FALSE(f.AperturaRiuscita);
}

TEST(MainForm, BackstageOffersExitWithoutDocumentsAndCloseWithOne)
{
    AmbienteMainForm a;
    ComandiEsterni::SalvaDocumento = [](TMainForm&, bool) { return true; };
    TMainForm& f = a.mostra();
    f.timerOpen()->stop();
    f.AggiornaDisponibilita();
    ui::BackstageView* b = f.backstage();
    // The tab chosen before the popup becomes disabled without documents, so the view opens on
    // "Apri" instead.
    b->setActiveTab(b->tabIndex("Salva su cloud"));
    b->popup();
    // Tab 6 is the exit slot, and its caption depends on whether any document is open.
    EXPECT_EQ(b->tabCaption(6), "Esci");
    EXPECT_EQ(b->tabCaption(b->activeTab()), "Apri");
    for (const char* nome : {"Salva", "Salva con nome", "Salva su cloud"})
        EXPECT_FALSE(b->isTabEnabled(b->tabIndex(nome))) << nome;
    b->closeView();

    a.aggiungiDocumento("Primo");
    a.aggiungiDocumento("Secondo");
    b->popup();
    EXPECT_EQ(b->tabCaption(6), "Chiudi");
    EXPECT_TRUE(b->isTabEnabled(b->tabIndex("Salva")));
    // "Chiudi" closes only the active document.
    b->clickTab(6);
    EXPECT_FALSE(b->isOpen());
    ASSERT_EQ(f.finestreDocumento().size(), 1);
    EXPECT_EQ(f.finestreDocumento().first()->windowTitle(), "Primo");
}

TEST(MainForm, ExitClosesTheActiveDocumentThenTheWindow)
{
    AmbienteMainForm a;
    TMainForm& f = a.mostra();
    f.timerOpen()->stop();
    a.aggiungiDocumento("Primo");
    a.aggiungiDocumento("Secondo");
    f.azione("ActionUscita")->trigger();
    // Closed subwindows delete themselves later, so DeferredDelete events are flushed before
    // windows and DocumentiAperti are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.finestreDocumento().size(), 1);
    EXPECT_EQ(f.DocumentiAperti, 1);
    EXPECT_TRUE(f.isVisible());
    f.azione("ActionUscita")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.DocumentiAperti, 0);
    // With no documents left, the same action closes the main window.
    f.azione("ActionUscita")->trigger();
    EXPECT_FALSE(f.isVisible());
}

TEST(MainForm, ClosingIsCancelledByADocumentThatStaysOpen)
{
    AmbienteMainForm a;
    TMainForm& f = a.mostra();
    f.timerOpen()->stop();
    a.aggiungiDocumento("Libero");
    DocumentoFinto* modificato = a.aggiungiDocumento("Modificato");
    modificato->rifiutaChiusura = true;
    // close returns false because one document ignored its close event; the document that accepted
    // is gone, and only "Modificato" remains.
    EXPECT_FALSE(f.close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(f.finestreDocumento().size(), 1);
    EXPECT_EQ(f.finestreDocumento().first()->windowTitle(), "Modificato");
}

TEST(MainForm, ClosingClosesEveryDocumentThenTheWindow)
{
    AmbienteMainForm a;
    TMainForm& f = a.mostra();
    f.timerOpen()->stop();
    a.aggiungiDocumento("Primo");
    a.aggiungiDocumento("Secondo");
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.DocumentiAperti, 0);
}

TEST(MainForm, CleanUpRefusesWhileAnotherInstanceRuns)
{
    AmbienteMainForm a;
    TMainForm& f = a.mostra();
    f.timerOpen()->stop();
    const QString rimasto = a.cartella("temp/1/DATI.DAT");
    QDir().mkpath(a.cartella("temp/1"));
    ASSERT_TRUE(testsupport::writeAll(rimasto, "x"));
    // A second instance of this very program, waiting until its input closes.
    QProcess seconda;
    // The child runs this same test binary filtered to the disabled test below. That test keeps
    // the child alive until its standard input closes, so the clean-up finds another instance
    // running.
    seconda.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_also_run_disabled_tests", "--gtest_filter=Istanza.DISABLED_AttendeLaFineDellIngresso"});
    ASSERT_TRUE(seconda.waitForStarted());
    // Must run while the child is alive; closing the child's write channel afterwards lets its
    // getline loop end.
    f.EliminaCartelleTemporanee();
    seconda.closeWriteChannel();
    seconda.waitForFinished();
    EXPECT_EQ(a.dialoghi.lastText(),
              "Impossibile completare l'operazione. Un'altra istanza di Orvilo Tarvesi è in esecuzione!");
    // The leftover temporary file survives the refused clean-up.
    EXPECT_TRUE(QFile::exists(rimasto));
}

// Run only as the second instance above.
TEST(Istanza, DISABLED_AttendeLaFineDellIngresso)
{
    // Reads and discards lines until end of input.
    std::string riga;
    while (std::getline(std::cin, riga)) {
    }
}

TEST(MainForm, RecentListIsWrittenBackWhenTheWindowGoes)
{
    AmbienteMainForm a;
    a.scriviRecenti({QStringLiteral("/srv/Vecchio.qk5")});
    TMainForm& f = a.mostra();
    f.timerOpen()->stop();
    // The new entry is placed before the old one.
    f.btnMRUItem.AggiungiMRU(QStringLiteral("/srv/Nuovo.qk5"));
    // Destroying the window writes the list back to the registry, and only then is the registry
    // read again.
    a.form.reset();
    registry::Registry reg(registry::Hive::LocalMachine);
    ASSERT_TRUE(reg.OpenKey(ChiaviRegistro::Recenti, false));
    EXPECT_EQ(reg.ReadString(ChiaviRegistro::ValoreRecenti), "/srv/Nuovo.qk5\r\n/srv/Vecchio.qk5");
}

TEST(MainForm, WindowsAreTiledAndUpdateWaitsForClosedDocuments)
{
    AmbienteMainForm a;
    int controlli = 0;
    ComandiEsterni::EseguiAutoUpdate = [&](bool) { return ++controlli, QString(); };
    TMainForm& f = a.mostra();
    f.timerOpen()->stop();
    f.AggiornaDisponibilita();
    a.aggiungiDocumento("Primo");
    a.aggiungiDocumento("Secondo");
    const QList<QMdiSubWindow*> finestre = f.mdiArea()->subWindowList(QMdiArea::CreationOrder);
    // Horizontal tiling gives full viewport width with the windows stacked; vertical tiling gives
    // the reverse.
    f.azione("ActionFinestreOriz")->trigger();
    EXPECT_EQ(finestre[0]->width(), f.mdiArea()->viewport()->width());
    EXPECT_EQ(finestre[1]->y(), finestre[0]->height());
    f.azione("ActionFinestreVert")->trigger();
    EXPECT_EQ(finestre[0]->height(), f.mdiArea()->viewport()->height());
    EXPECT_EQ(finestre[1]->x(), finestre[0]->width());

    // With documents open, the update command shows a message and never calls the hook.
    f.azione("ActionAutoUpdate")->trigger();
    EXPECT_EQ(a.dialoghi.lastText(),
              "Per eseguire la funzione di AutoUpdate è necessario chiudere tutti i documenti attivi.");
    EXPECT_EQ(controlli, 0);
}

TEST(MainForm, RecentDocumentThatFailsToOpenLeavesTheViewOpen)
{
    AmbienteMainForm a;
    a.scriviRecenti({QStringLiteral("/sparito/Vecchio.qk5"), QStringLiteral("/srv/Buono.qk5")});
    // The hook mimics a failed open by removing the entry from the recent list and returning
    // false.
    ComandiEsterni::ApriDocumento = [](TMainForm& f, OrigineApertura origine, const QString& percorso) {
        EXPECT_EQ(origine, OrigineApertura::Recenti);
        if (percorso.startsWith("/sparito")) {
            f.btnMRUItem.RimuoviMRU(percorso);
            return false;
        }
        return true;
    };
    TMainForm& f = a.mostra();
    f.timerOpen()->stop();
    f.AggiornaDisponibilita();
    f.backstage()->popup();
    ui::Gallery* mru = f.galleria("bwgcMRU");
    ASSERT_EQ(mru->itemCount(0), 2);
    mru->clickItem(0, 0);
    // A failed open leaves the backstage open and the gallery shows only the remaining entry; a
    // successful open closes the backstage.
    EXPECT_TRUE(f.backstage()->isOpen());
    ASSERT_EQ(mru->itemCount(0), 1);
    EXPECT_EQ(mru->item(0, 0).caption, "Buono");
    mru->clickItem(0, 0);
    EXPECT_FALSE(f.backstage()->isOpen());
}

TEST(MainForm, FromTemplateGalleryListsTheTemplatesUnderEachContractKind)
{
    AmbienteMainForm a;
    ASSERT_TRUE(apptest::CreaDefaultModelli(a.cartella("system/2018"), Modelli()));
    QString descrizione;
    // The hook captures DescrizioneDAMODELLO as it stands when the command runs.
    ComandiEsterni::DaModello = [&](TMainForm& f) { return descrizione = f.DescrizioneDAMODELLO, true; };
    TMainForm& f = a.mostra();
    f.timerOpen()->stop();
    f.CaricaMenuModelli();
    f.backstage()->popup();
    f.backstage()->clickTab(f.backstage()->tabIndex("Nuovo"));
    // Item 1 of the first group of the "new" gallery shows the template gallery.
    f.galleria("bwgcNUOVO")->clickItem(0, 1);
    ui::Gallery* modelli = f.galleria("bwgcMODELLI");
    EXPECT_TRUE(modelli->isVisible());
    // There are three groups, one per contract kind, and each lists only the two templates that
    // are not hidden.
    ASSERT_EQ(modelli->groupCount(), 3);
    EXPECT_EQ(modelli->columnCount(), 2);
    EXPECT_EQ(modelli->groupCaption(0), "Appalto a misura");
    EXPECT_EQ(modelli->groupCaption(2), "Appalto a corpo e misura");
    for (int g = 0; g < 3; ++g) {
        ASSERT_EQ(modelli->itemCount(g), 2);
        EXPECT_EQ(modelli->item(g, 1).caption, "Ristrutturazione privata");
        EXPECT_EQ(modelli->item(g, 1).hint, "Creazione nuovo documento da modello: Ristrutturazione privata");
    }
    modelli->clickItem(1, 1);
    // The description is tab-separated, and its last two fields are the template's number 8 and
    // its second flag as TRUE, taken from the Modelli row.
    EXPECT_EQ(descrizione, "2\t8\tTRUE");
    EXPECT_FALSE(f.backstage()->isOpen());

    // The autocomposition gallery: one column of the three contract kinds.
    f.backstage()->popup();
    f.galleria("bwgcNUOVO")->clickItem(1, 0);
    ASSERT_EQ(modelli->groupCount(), 1);
    EXPECT_EQ(modelli->columnCount(), 1);
    ASSERT_EQ(modelli->itemCount(0), 3);
    EXPECT_EQ(modelli->item(0, 2).caption, "Appalto a corpo e misura");
    // In the autocomposition gallery, the third kind's tag is 2.
    EXPECT_EQ(modelli->item(0, 2).tag, 2);
}

TEST(MainForm, CloudOpenItemIsDisabledDuringTheCommand)
{
    AmbienteMainForm a;
    bool disabilitata = false;
    int servizio = 0;
    TMainForm* finestra = nullptr;
    // finestra is set after mostra returns and before any click, so the hook can inspect the
    // gallery while the command runs.
    ComandiEsterni::ApriDaCloud = [&](TMainForm&, int s) {
        servizio = s;
        disabilitata = !finestra->galleria("bwgcAPRI")->isEnabled();
        return false; // cancelled
    };
    TMainForm& f = a.mostra();
    finestra = &f;
    f.timerOpen()->stop();
    f.AggiornaDisponibilita();
    f.backstage()->popup();
    f.galleria("bwgcAPRI")->clickItem(1, 2);
    // The gallery is disabled only while the hook runs, and a cancelled cloud open leaves the
    // backstage open.
    EXPECT_EQ(servizio, 3);
    EXPECT_TRUE(disabilitata);
    EXPECT_TRUE(f.galleria("bwgcAPRI")->isEnabled());
    EXPECT_TRUE(f.backstage()->isOpen());
}

} // namespace
