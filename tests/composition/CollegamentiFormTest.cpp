// The links of the execution modes and the selection of modes for the
// price-list links.

#include "ArchiviProva.h"
#include "DialogoModale.h"
#include "archivi/AlberoArchivio.h"
#include "archivi/CollegaLavorazioniForm.h"
#include "archivi/CollegamentiForm.h"
#include "archivi/ElencoVoci.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>

using archiviprova::Archivi;

using testsupport::AlPrimoDialogo;

namespace {

// Tests the links dialog for execution modes and the dialog that picks modes. Each fixture seeds
// three mode rows, three measurement rules and four material qualities through the shared archive
// base, then drives TCollegamentiForm directly or the selection dialog through
// EseguiCollegaLavorazioni. SelezionaComponenti is a replaceable hook that the form calls to pick
// ids from an archive. Tests swap in a lambda, and TearDown restores EseguiSelectComponenti. The
// selection dialog is scripted by queueing a callback with AlPrimoDialogo before the call that
// opens it.
const QString kMODI = QStringLiteral("MODALITAESECUZIONE");

class Collegamenti : public Archivi {
protected:
    void SetUp() override
    {
        Archivi::SetUp();
        crea(kMODI, 3);
        crea(QStringLiteral("NORMEMISURAZIONE"), 3);
        crea(QStringLiteral("QUALITAMATERIALI"), 4);
    }
    void TearDown() override
    {
        // The real picker goes back before the base teardown. The first test's lambda captures a
        // local by reference, so leaving it installed would let a later test write through a
        // dangling reference.
        SelezionaComponenti = EseguiSelectComponenti;
        Archivi::TearDown();
    }
};

// IdElenco should keep only positive ids from a semicolon list. In the expected values 0 and -2
// are absent, while 3, 999 and 7 keep their input order.
TEST(ElencoVoci, IdsAreReadAsNumbersOnly)
{
    // Other characters are dropped, not read as SQL or as separators.
    EXPECT_EQ(IdElenco(QStringLiteral("3; x; 0; 999; -2; 7,9; 1 OR 1=1")), QList<int>({3, 999, 7, 111}));
    // An empty string gives an empty list, not an error.
    EXPECT_TRUE(IdElenco(QString()).isEmpty());
}

TEST_F(Collegamenti, MaterialsAreListedAndChangedThroughTheSelection)
{
    {
        tables::Table t;
        apri(t, kMODI);
        t.first();
        t.edit();
        // Clears the first mode's material list. The memo then starts empty, and the picker is
        // first handed an empty list, which shows up below as "QUALITAMATERIALI:" with nothing
        // after the colon.
        t.fieldByName(QStringLiteral("QUALITAMATERIALI")).setString(QString());
        ASSERT_TRUE(t.post());
    }
    TCollegamentiForm f;
    ASSERT_TRUE(f.Pronto());
    EXPECT_TRUE(f.cxMemoQUALITAMATERIALI->toPlainText().isEmpty());
    QString chiesto;
    // The stub records the archive name and the list the form passed in, then answers ids 4 and 2.
    // The memo must keep that order, not sort by id.
    SelezionaComponenti = [&chiesto](const QString& archivio, QString& elenco) {
        chiesto = archivio + u':' + elenco;
        elenco = QStringLiteral("4; 2");
    };
    f.Modificarelazioni1Click();
    EXPECT_EQ(chiesto, "QUALITAMATERIALI:");
    // The answer is stored in the mode's field exactly as given. The memo is rebuilt with one "-
    // title" line per id.
    EXPECT_EQ(f.DBISAMTableMODALITAESECUZIONE.fieldByName(QStringLiteral("QUALITAMATERIALI")).asString(), "4; 2");
    EXPECT_EQ(f.cxMemoQUALITAMATERIALI->toPlainText(), "- QUAL 4\n- QUAL 2\n");
    // An id that points nowhere is skipped.
    f.Albero->Seleziona(3);
    // For mode 3 the answer is 3 and 99. No material has id 99, so only QUAL 3 is listed.
    SelezionaComponenti = [](const QString&, QString& elenco) { elenco = QStringLiteral("3; 99"); };
    f.Modificarelazioni1Click();
    EXPECT_EQ(f.cxMemoQUALITAMATERIALI->toPlainText(), "- QUAL 3\n");
    // Going back to mode 2 rebuilds the memo from that row's own stored list, which shows that the
    // choices are kept per mode.
    f.Albero->Seleziona(2);
    EXPECT_EQ(f.cxMemoQUALITAMATERIALI->toPlainText(), "- QUAL 4\n- QUAL 2\n");
}

TEST_F(Collegamenti, ARulePickedIsStoredAndDeleteClearsIt)
{
    TCollegamentiForm f;
    tables::Table& modi = f.DBISAMTableMODALITAESECUZIONE;
    // The combo lists the three seeded rules. Its starting text comes from the current mode's
    // stored rule.
    ASSERT_EQ(f.cxDBLookupComboBoxNORMA->count(), 3);
    EXPECT_EQ(f.cxDBLookupComboBoxNORMA->currentText(), "NORM 2");
    // The test expects choice 2 to store rule id 4 and to leave the table in Browse. The choice is
    // posted at once, with no separate save.
    f.ScegliNorma(2);
    EXPECT_EQ(modi.state(), tables::DataSetState::Browse); // posted at once
    EXPECT_EQ(modi.fieldByName(QStringLiteral("NORMAMISURAZIONE")).asInteger(), 4);
    f.show();
    f.cxDBLookupComboBoxNORMA->setFocus();
    // The form is shown so that the combo can take the focus and receive the key. Delete must null
    // the stored rule and clear the combo's selection.
    QKeyEvent canc(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(f.cxDBLookupComboBoxNORMA, &canc);
    EXPECT_TRUE(modi.fieldByName(QStringLiteral("NORMAMISURAZIONE")).isNull());
    EXPECT_EQ(f.cxDBLookupComboBoxNORMA->currentIndex(), -1);
    // The memo hands the focus back to the tree.
    QApplication::setActiveWindow(&f);
    f.cxMemoQUALITAMATERIALI->setFocus();
    EXPECT_TRUE(f.cxDBTreeListMODALITAESECUZIONE->hasFocus());
}

TEST_F(Collegamenti, SelectionHandsBackTitlesIdsAndPairs)
{
    // Both strings start non-empty, so the test can tell that cancelling clears them rather than
    // leaving them as they were.
    QString titoli = QStringLiteral("vecchio"), ids = QStringLiteral("vecchio");
    QList<QPair<int, QString>> coppie;
    // Ticks mode 2 and then cancels. Nothing chosen may come back.
    AlPrimoDialogo<TCollegaLavorazioniForm>([](TCollegaLavorazioniForm& d) {
        d.Inverti(2);
        d.cxButtonANNULLA->click();
    });
    EseguiCollegaLavorazioni(titoli, ids, &coppie);
    EXPECT_TRUE(titoli.isEmpty());
    EXPECT_TRUE(ids.isEmpty());
    // Even on cancel, the dialog's working table must not stay in the memory database.
    EXPECT_FALSE(tables::tableExists(tables::kMemoryDatabase, kTabellaCollegaLavorazioni));

    {
        tables::Table t;
        apri(t, kMODI);
        // Adds top-level modes 5 to 8. Mode 5 gets an empty title to show how an untitled mode is
        // returned.
        for (int id = 5; id <= 8; ++id) {
            t.append();
            t.fieldByName(QStringLiteral("IDUNICO")).setInteger(id);
            t.fieldByName(QStringLiteral("PADRE")).setInteger(0);
            t.fieldByName(QStringLiteral("TITOLO")).setString(id == 5 ? QString() : QStringLiteral("MODA %1").arg(id));
            ASSERT_TRUE(t.post());
        }
    }
    AlPrimoDialogo<TCollegaLavorazioniForm>([](TCollegaLavorazioniForm& d) {
        d.Inverti(8);
        d.Inverti(5);
        d.Inverti(3);
        // Ticking 3 twice leaves it unticked, so only 5 and 8 are picked, in id order.
        d.Inverti(3); // ticked and unticked
        EXPECT_EQ(d.Nodo(8)->checkState(0), Qt::Checked);
        d.cxButtonOK->click();
    });
    EseguiCollegaLavorazioni(titoli, ids, &coppie);
    // Each title is followed by CRLF. The empty title of mode 5 gives "" + CRLF, and then comes
    // "MODA 8" + CRLF. Each id is followed by a space, giving "5 8 ".
    EXPECT_EQ(titoli, "\r\nMODA 8\r\n"); // mode 5 has no title
    EXPECT_EQ(ids, "5 8 ");
    // The pairs keep the untitled mode, with an empty title.
    EXPECT_EQ(coppie, (QList<QPair<int, QString>>{{5, QString()}, {8, QStringLiteral("MODA 8")}}));
    EXPECT_FALSE(tables::tableExists(tables::kMemoryDatabase, kTabellaCollegaLavorazioni));
}

} // namespace
