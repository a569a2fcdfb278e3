// The component archive editor: item operations, the search field, and
// what is written outside maintainer mode.

#include "AppuntiArgomenti.h"
#include "ArchiviProva.h"
#include "EditorEsteso.h"
#include "EditorEstesoForm.h"
#include "archivi/AlberoArchivio.h"
#include "archivi/CollegaLavorazioniForm.h"
#include "archivi/CollegamentiForm.h"
#include "archivi/ComponentiForm.h"
#include "archivi/DefaultModelliForm.h"
#include "archivi/RicercaVoce.h"
#include "archivi/TabellaDomandeForm.h"
#include "richtext/TextControl.h"
#include "ui/DbEdit.h"
#include "TableLock.h"

#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using archiviprova::Archivi;

namespace {

// Tests TComponentiForm, an editor for one archive table of items shown as a tree with a rich-text
// description per item, plus the missing-table handling of the other archive dialogs. Each test
// seeds a table through the Archivi base, where crea gives consecutive ids from 2, then opens the
// form with a table name, a caption and a maintainer-mode flag. The tests drive it through its
// menu handlers, the tree selection, the search field and the text control. The dialoghi fake
// answers confirmations and records messages. Results are checked in the form's table and, once
// the form is destroyed, by reopening the table file.
const QString kMODI = QStringLiteral("MODALITAESECUZIONE");
const QString kNORME = QStringLiteral("NORMEMISURAZIONE");

// Titles in the tree's order.
QStringList Titoli(QTreeWidget* albero)
{
    QStringList titoli;
    for (int i = 0; i < albero->topLevelItemCount(); ++i)
        titoli << albero->topLevelItem(i)->text(0);
    return titoli;
}

int IdCorrente(tables::Table& t)
{
    return t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
}

class Componenti : public Archivi {};

TEST_F(Componenti, AppendAndDuplicateGiveOrderFromTheNewId)
{
    crea(kMODI, 3); // ids 2, 3, 4
    {
        TComponentiForm f(kMODI, QStringLiteral("Archivio"), true);
        ASSERT_TRUE(f.Pronto());
        tables::Table& t = f.DBISAMTableCOMPONENTI;
        f.Albero->Seleziona(3);
        // Duplicating item 3 copies its title with a "COPIA DI " prefix, its links and its text.
        // The copy takes the next id, 5, which also becomes its order.
        f.Duplica1Click();
        EXPECT_EQ(IdCorrente(t), 5);
        EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), "COPIA DI MODA 3");
        EXPECT_EQ(t.fieldByName(QStringLiteral("ORDINE")).asInteger(), 5);
        EXPECT_EQ(t.fieldByName(QStringLiteral("QUALITAMATERIALI")).asString(), "2; 3");
        EXPECT_EQ(t.fieldByName(QStringLiteral("NORMAMISURAZIONE")).asInteger(), 2);
        EXPECT_TRUE(f.TXTextControlCOMPONENTI->model().text().contains(QStringLiteral("Testo 3")));
        // Appending adds a top-level item with id 6 and order 6.
        f.Appendi1Click();
        EXPECT_EQ(IdCorrente(t), 6);
        EXPECT_EQ(t.fieldByName(QStringLiteral("PADRE")).asInteger(), 0);
        EXPECT_EQ(t.fieldByName(QStringLiteral("ORDINE")).asInteger(), 6);
        // Not the previous item's text: the heading every article opens with.
        EXPECT_EQ(t.fieldByName(QStringLiteral("DESCRIZIONE")).asBytes(), TestoNuovoArgomento());
        EXPECT_TRUE(f.TXTextControlCOMPONENTI->model().text().startsWith(QStringLiteral("Art. $ARGOMENTO.NUMERO$")));
        EXPECT_FALSE(f.TXTextControlCOMPONENTI->model().text().contains(QStringLiteral("Testo")));
        // Both new items follow the three seeded ones, in the order of their ids, and the appended
        // one is current.
        EXPECT_EQ(Titoli(f.cxDBTreeListCOMPONENTI),
                  QStringList({"MODA 2", "MODA 3", "MODA 4", "COPIA DI MODA 3", "NUOVO COMPONENTE"}));
        EXPECT_EQ(f.cxDBTreeListCOMPONENTI->currentItem()->text(0), "NUOVO COMPONENTE");
    }
    crea(kNORME, 1);
    TComponentiForm f(kNORME, QStringLiteral("Norme"), true);
    f.Appendi1Click();
    // With only NORM 2 present, the appended item takes id 3.
    EXPECT_EQ(IdCorrente(f.DBISAMTableCOMPONENTI), 3);
    EXPECT_FALSE(f.MenuItemSPOSTASU->isVisible());
}

TEST_F(Componenti, DeleteAsksAndCancelChangesNothing)
{
    crea(kNORME, 2);
    TComponentiForm f(kNORME, QStringLiteral("Norme"), true);
    tables::Table& t = f.DBISAMTableCOMPONENTI;
    // Cancelling the confirmation must leave both rows.
    dialoghi.setNextAnswer(ui::Button::Cancel);
    f.Elimina1Click();
    EXPECT_EQ(t.recordCount(), 2);
    ASSERT_EQ(dialoghi.messages().size(), 1);
    // The question has the title on its own line after CRLF, and Cancel is its default button.
    EXPECT_EQ(dialoghi.messages().at(0).text, "Eliminare il componente \r\nNORM 2?");
    EXPECT_EQ(dialoghi.messages().at(0).focus, ui::Button::Cancel);
    dialoghi.setNextAnswer(ui::Button::Ok);
    f.Elimina1Click();
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(Titoli(f.cxDBTreeListCOMPONENTI), QStringList{"NORM 3"});
    dialoghi.setNextAnswer(ui::Button::Ok);
    f.Elimina1Click();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(f.TXTextControlCOMPONENTI->model().text().isEmpty());
    const int domande = dialoghi.messages().size();
    f.Elimina1Click(); // an empty archive asks nothing
    EXPECT_EQ(dialoghi.messages().size(), domande);
}

TEST_F(Componenti, MovesSwapOrderWithTheNeighbour)
{
    struct Caso {
        int da;
        bool su;
        QStringList dopo;
    };
    // Moving the first item up or the last item down changes nothing. In every case the moved item
    // stays current.
    const QList<Caso> casi = {
        {2, true, {"MODA 2", "MODA 3", "MODA 4"}},  // first: nothing
        {4, false, {"MODA 2", "MODA 3", "MODA 4"}}, // last: nothing
        {3, true, {"MODA 3", "MODA 2", "MODA 4"}},
        {3, false, {"MODA 2", "MODA 4", "MODA 3"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.da);
        // The file is removed so that each case starts again from the same three rows.
        QFile::remove(QDir(cartella()).filePath(kMODI + QStringLiteral(".DAT")));
        crea(kMODI, 3);
        TComponentiForm f(kMODI, QStringLiteral("Archivio"), true);
        f.Albero->Seleziona(c.da);
        // true moves the item up, false moves it down, by swapping order with the neighbour.
        f.MenuItemSPOSTASUClick(c.su);
        EXPECT_EQ(Titoli(f.cxDBTreeListCOMPONENTI), c.dopo);
        EXPECT_EQ(IdCorrente(f.DBISAMTableCOMPONENTI), c.da);
    }
}

TEST_F(Componenti, SearchFindsCyclesAndClears)
{
    // Starts empty. Of the titles added below, SCAVI, SCALE and SCAVI A SEZIONE contain "ca"
    // ignoring case.
    crea(kNORME, 0);
    {
        tables::Table t;
        apri(t, kNORME);
        for (const char* titolo : {"SCAVI", "MURATURE", "SCALE", "INTONACI", "SCAVI A SEZIONE"}) {
            t.append();
            t.fieldByName(QStringLiteral("TITOLO")).setString(QString::fromLatin1(titolo));
            ASSERT_TRUE(t.post());
        }
    }
    TComponentiForm f(kNORME, QStringLiteral("Norme"), true);
    tables::Table& t = f.DBISAMTableCOMPONENTI;
    QLineEdit* testo = f.Ricerca->Testo;
    const auto titolo = [&t] { return t.fieldByName(QStringLiteral("TITOLO")).asString(); };
    testo->setText(QStringLiteral("ca")); // any case, anywhere
    // Typing jumps to the first match, SCAVI.
    EXPECT_EQ(titolo(), "SCAVI");
    EXPECT_EQ(f.cxDBTreeListCOMPONENTI->currentItem()->text(0), "SCAVI");
    QStringList giro;
    // Each click moves to the next match and wraps around: SCALE, SCAVI A SEZIONE, SCAVI, SCALE.
    for (int i = 0; i < 4; ++i) {
        f.Ricerca->Pulsante->click();
        giro << titolo();
    }
    EXPECT_EQ(giro, QStringList({"SCALE", "SCAVI A SEZIONE", "SCAVI", "SCALE"}));
    // While typing, a text with no match leaves the current item and shows nothing.
    testo->setText(QStringLiteral("XYZ"));
    EXPECT_EQ(titolo(), "SCALE"); // typing says nothing
    EXPECT_TRUE(dialoghi.messages().isEmpty());
    // The button with no match does show a message.
    f.Ricerca->Pulsante->click();
    EXPECT_EQ(dialoghi.lastText(), "Nessuna corrispondenza trovata.");
    // Clearing the text goes back to SCAVI, the first item.
    testo->setText(QString());
    EXPECT_EQ(titolo(), "SCAVI");
}

TEST_F(Componenti, OutsideMaintainerModeOnlyAChangedTitleIsWritten)
{
    crea(kMODI, 3);
    const QString file = QDir(cartella()).filePath(kMODI + QStringLiteral(".DAT"));
    const QByteArray prima = testsupport::readAll(file);
    {
        TComponentiForm f(kMODI, QStringLiteral("Archivio"), false);
        // Outside maintainer mode neither popup menu is created.
        EXPECT_EQ(f.PopupMenuAlbero, nullptr);
        EXPECT_EQ(f.PopupMenuTesto, nullptr);
        EXPECT_TRUE(f.TXTextControlCOMPONENTI->readOnly());
        // Leaving the text on each item must write nothing. The file bytes are compared after the
        // form is gone.
        for (int id : {3, 4, 2}) {
            f.Albero->Seleziona(id);
            f.TXTextControlCOMPONENTIExit();
        }
        // Typing is refused while the control is read-only.
        EXPECT_FALSE(f.TXTextControlCOMPONENTI->typeText(QStringLiteral("x")));
    }
    EXPECT_EQ(testsupport::readAll(file), prima);
    {
        TComponentiForm f(kMODI, QStringLiteral("Archivio"), false);
        f.Albero->Seleziona(3);
        // A title edit is committed even outside maintainer mode, and it is the only change that
        // reaches the file.
        f.cxDBTextEditTITOLO->setText(QStringLiteral("NUOVO TITOLO"));
        f.cxDBTextEditTITOLO->commit();
    }
    tables::Table t;
    apri(t, kMODI);
    ASSERT_TRUE(t.locate({QStringLiteral("IDUNICO")}, {3}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), "NUOVO TITOLO");
}

TEST_F(Componenti, TextIsWrittenBackOnlyWhenChangedAndBadTextsNeverLeak)
{
    crea(kNORME, 2);
    {
        tables::Table t;
        apri(t, kNORME);
        t.first();
        t.edit();
        // The first row gets an RTF with an invalid hex escape, which the form refuses to load.
        // The second row gets plain text.
        t.fieldByName(QStringLiteral("DESCRIZIONE")).setString(QStringLiteral("{\\rtf1 {\\b esadecimale \\'zz}}"));
        ASSERT_TRUE(t.post());
        t.next();
        t.edit();
        t.fieldByName(QStringLiteral("DESCRIZIONE")).setString(QStringLiteral("testo semplice"));
        ASSERT_TRUE(t.post());
    }
    TComponentiForm f(kNORME, QStringLiteral("Norme"), true);
    EXPECT_TRUE(f.TXTextControlCOMPONENTI->model().text().isEmpty()); // refused: shown empty with the reason
    ASSERT_EQ(dialoghi.messages().size(), 1);
    EXPECT_TRUE(dialoghi.lastText().contains(QStringLiteral("NORM 2")));
    // Leaving a refused text writes nothing back, so the stored RTF stays exactly as it was.
    f.TXTextControlCOMPONENTIExit();
    EXPECT_EQ(f.DBISAMTableCOMPONENTI.fieldByName(QStringLiteral("DESCRIZIONE")).asString(), "{\\rtf1 {\\b esadecimale \\'zz}}");
    f.Albero->Seleziona(3);
    EXPECT_EQ(f.TXTextControlCOMPONENTI->model().text(), "testo semplice");
    f.TXTextControlCOMPONENTI->model().setSelStart(0);
    // Inserting a variable changes the text, so leaving writes it back, now stored as RTF.
    f.InserisciVariabile(QStringLiteral("$COMUNE$"));
    f.TXTextControlCOMPONENTIExit();
    const QByteArray scritto = f.DBISAMTableCOMPONENTI.fieldByName(QStringLiteral("DESCRIZIONE")).asBytes();
    EXPECT_TRUE(scritto.startsWith("{\\rtf"));
    EXPECT_TRUE(scritto.contains("$COMUNE$testo semplice"));
}

TEST_F(Componenti, ClosingKeepsATextStillBeingEdited)
{
    crea(kNORME, 1);
    {
        TComponentiForm f(kNORME, QStringLiteral("Norme"), true);
        // The text is changed and the form destroyed without an explicit exit. The change must
        // still reach the file.
        f.TXTextControlCOMPONENTI->model().setSelStart(0);
        f.InserisciVariabile(QStringLiteral("$OGGETTO$ "));
    }
    tables::Table t;
    apri(t, kNORME);
    EXPECT_TRUE(t.fieldByName(QStringLiteral("DESCRIZIONE")).asBytes().contains("$OGGETTO$ Testo 2"));
}

TEST_F(Componenti, ATextTheArchiveRefusesIsToldAndSurvivesClosing)
{
    crea(kNORME, 2);
    TComponentiForm f(kNORME, QStringLiteral("Norme"), true);
    f.show();
    // While altro is active the form cannot save the text, as the message checked below shows.
    testsupport::AltroScrittore altro(QDir(cartella()).filePath(kNORME + QStringLiteral(".DAT")));
    ASSERT_TRUE(altro.Attivo());
    f.TXTextControlCOMPONENTI->model().setSelStart(0);
    f.InserisciVariabile(QStringLiteral("$COMUNE$ "));

    // Another item would take the text away: said, and the item stays.
    f.Albero->Seleziona(3);
    ASSERT_EQ(dialoghi.messages().size(), 1);
    EXPECT_TRUE(dialoghi.lastText().startsWith(QStringLiteral("Impossibile salvare il testo di \"NORM 2\":")))
        << dialoghi.lastText().toStdString();
    EXPECT_EQ(IdCorrente(f.DBISAMTableCOMPONENTI), 2);
    EXPECT_EQ(f.cxDBTreeListCOMPONENTI->currentItem()->text(0), QStringLiteral("NORM 2"));
    EXPECT_EQ(f.TXTextControlCOMPONENTI->model().text(), QStringLiteral("$COMUNE$ Testo 2"));

    // Closing asks; the default keeps the dialog open with the text.
    dialoghi.clear();
    // Closing with an unsaved text asks first. The default answer keeps the dialog open.
    f.reject();
    ASSERT_EQ(dialoghi.messages().size(), 1);
    EXPECT_TRUE(dialoghi.lastText().endsWith(QStringLiteral("Chiudere ugualmente perdendo le modifiche al testo?")));
    EXPECT_TRUE(f.isVisible());

    // Once the other writer lets go, closing saves the text without asking.
    altro.Rilascia();
    dialoghi.clear();
    f.reject();
    EXPECT_TRUE(dialoghi.messages().isEmpty());
    EXPECT_FALSE(f.isVisible());
    tables::Table t;
    apri(t, kNORME);
    EXPECT_TRUE(t.fieldByName(QStringLiteral("DESCRIZIONE")).asBytes().contains("$COMUNE$ Testo 2"));
}

} // namespace

namespace {

// Without its table a dialog is not shown: a message says why.
TEST_F(Componenti, AMissingTableIsReportedWithoutADialog)
{
    // Each dialog is run with no table created. Each must report exactly one error instead of
    // opening.
    const QList<std::pair<const char*, std::function<void()>>> dialoghiArchivi = {
        {"componenti", [] { EseguiComponenti(QStringLiteral("NORMEMISURAZIONE"), QStringLiteral("Norme")); }},
        {"collegamenti", [] { EseguiCollegamenti(); }},
        {"modelli", [] { EseguiDefaultModelli(); }},
        {"domande", [] { EseguiTabellaDomande(); }},
        {"selezione", [] {
             QString titoli, ids;
             EseguiCollegaLavorazioni(titoli, ids);
         }},
    };
    for (const auto& [nome, esegui] : dialoghiArchivi) {
        SCOPED_TRACE(nome);
        dialoghi.clear();
        esegui();
        ASSERT_EQ(dialoghi.messages().size(), 1);
        EXPECT_EQ(dialoghi.messages().at(0).icon, ui::Icon::Error);
    }
}

} // namespace

namespace {

// "Editor Esteso" edits the item's text in the extended editor, under the item's title.
TEST_F(Componenti, ExtendedEditorTextIsStored)
{
    crea(kNORME, 1);
    TComponentiForm f(kNORME, QStringLiteral("Norme"), true);
    // Queued before the blocking call so that it runs while the editor is open. It prepends text,
    // then closes the editor, answering Yes to saving.
    QTimer::singleShot(0, [this] {
        ASSERT_TRUE(EditorEstesoForm);
        EXPECT_EQ(EditorEstesoForm->windowTitle(), "NORM 2");
        EditorEstesoForm->tx().setSelStart(0);
        EditorEstesoForm->tx().setSelText(QStringLiteral("Premessa. "));
        dialoghi.setNextAnswer(ui::Button::Yes); // save the changes
        EditorEstesoForm->close();
    });
    // Returns after the editor has closed. The saved text must appear in both the control and the
    // DESCRIZIONE field.
    f.VisualizzaEditor1Click();
    EXPECT_EQ(f.TXTextControlCOMPONENTI->model().text(), "Premessa. Testo 2");
    EXPECT_TRUE(f.DBISAMTableCOMPONENTI.fieldByName(QStringLiteral("DESCRIZIONE")).asBytes().contains("Premessa. Testo 2"));
}

} // namespace
