/*
 * Tests of the template editor form, run against two small templates that SetUp builds afresh in
 * the temporary templates folder before every test. Each test opens a form with apri, drives it
 * through its menu commands, keys, drag calls or search, and then reads the template back through
 * riga, struttura and conta. These helpers reopen the table with ModelloBase::ApriModello, so they
 * see only what the form has actually posted. Dialogs are answered in one of two ways: by queuing
 * an answer on the scripted dialogs before the command that asks, or by AlProssimoDialogo, which
 * acts on a modal window once the command's event loop shows it.
 */
#include "AppuntiArgomenti.h"
#include "ArchivioProva.h"
#include "EditorEsteso.h"
#include "EditorEstesoForm.h"
#include "ModificaAlbero.h"
#include "SelectComponentiForm.h"
#include "tables/Database.h"
#include "ModelloBaseProva.h"
#include "modellobase/AlberoModello.h"
#include "modellobase/ModelloBase.h"
#include "modellobase/ModificaModelloBaseForm.h"
#include "RoutineTesto.h"
#include "ThreeBtnDlg.h"
#include "richtext/TextControl.h"
#include "tables/Table.h"
#include "TableLock.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Names of the two templates. crea also uses them as the base names of the .DAT files it copies,
// and kMISURA is the name that opens with mode 0 in OnlyABareTableNameOfTheFolderIsOpened.
const QString kMISURA = QStringLiteral("INDICEMISURA");
const QString kCORPO = QStringLiteral("INDICECORPO");

// A snapshot of one row as read by riga. trovata stays false, and every other field keeps its
// default, when the template cannot be opened or the id is not there.
struct Riga {
    int padre = 0;
    int ordine = 0;
    QString titolo;
    QByteArray testo;
    bool trovata = false;
};

// INDICEMISURA: CAPITOLATO (1) [C1 (2) [Calcestruzzi (7) [Getti (9)], Acciaio (8)], C2..C5 (3..6)]
// INDICECORPO:  CAPITOLATO (1) [X (2), Y (3) [Y1 (4)]]
class ModificaModelloBase : public ModelloBaseProva {
protected:
    // Both templates are rebuilt for each test, so every test starts from the ids drawn above,
    // whatever earlier tests appended, moved or deleted.
    void SetUp() override
    {
        ModelloBaseProva::SetUp();
        crea(cartellaModelli(), kMISURA, [](fixtures::DocumentoProva& d) {
            // The root is 1, so the five chapters made here take the ids 2 to 6 in the order of
            // the loop.
            for (int i = 1; i <= 5; ++i)
                d.nodo(1, QStringLiteral("C%1").arg(i));
            // Parent 2 is C1, and these two rows become 7 and 8. That is why the next line hangs
            // Getti under 7.
            d.nodo(2, QStringLiteral("Calcestruzzi"), fixtures::Rtf({QStringLiteral("Getti di calcestruzzo armato.")}));
            d.nodo(2, QStringLiteral("Acciaio"), fixtures::Rtf({QStringLiteral("Barre in acciaio B450C per calce.")}));
            // Calcestruzzi holds "calce" only inside "calcestruzzo", while Acciaio holds it as a
            // whole word. This lets the search test tell a substring hit (7) from a whole-word hit
            // (8).
            d.nodo(7, QStringLiteral("Getti"), fixtures::Rtf({QStringLiteral("calce")}));
        });
        crea(cartellaModelli(), kCORPO, [](fixtures::DocumentoProva& d) {
            d.nodo(1, QStringLiteral("X"));
            // nodo returns the new id, so Y1 goes under Y without writing 3 by hand. X is 2, Y is
            // 3 and Y1 is 4, and the paste tests rely on these ids.
            const int y = d.nodo(1, QStringLiteral("Y"));
            d.nodo(y, QStringLiteral("Y1"), fixtures::Rtf({QStringLiteral("y1")}));
        });
    }

    // Returns null when FormShow refuses the name, so callers can ASSERT_TRUE(form) before using
    // it. modo goes straight to the constructor: the bare-name test shows that 0 opens names in
    // the templates folder and 1 opens names in ModelliPath.
    std::unique_ptr<TModificaModelloBaseForm> apri(const QString& nome, int modo = 0)
    {
        auto form = std::make_unique<TModificaModelloBaseForm>(nome, modo);
        if (!form->FormShow())
            return nullptr;
        return form;
    }

    // Opens its own table on every call, so it reports the stored row and not the form's buffer.
    // It returns a default Riga when either the open or the locate fails.
    static Riga riga(const QString& nome, int id)
    {
        tables::Table t;
        Riga r;
        if (!ModelloBase::ApriModello(t, nome, 0, nullptr) || !t.locate({QStringLiteral("IDUNICO")}, {id}))
            return r;
        // The values follow Riga's field order: PADRE, ORDINE, TITOLO, TESTO, and then true for
        // trovata.
        r = {t.fieldByName(QStringLiteral("PADRE")).asInteger(), t.fieldByName(QStringLiteral("ORDINE")).asInteger(),
             t.fieldByName(QStringLiteral("TITOLO")).asString(), t.fieldByName(QStringLiteral("TESTO")).asBytes(), true};
        return r;
    }

    // The tree in primary order: "CAPITOLATO[C1[A,B],C2]".
    static QString struttura(const QString& nome, int da = -1)
    {
        // Scans every row for children of da, in the table's scan order, and recurses into each
        // child. The default -1 finds the root. For kCORPO: da -1 gives CAPITOLATO, da 1 gives X
        // and Y, and da 3 gives Y1, so the result is "CAPITOLATO[X,Y[Y1]]".
        tables::Table t;
        // "?" marks a template that cannot be opened, and it equals no expected tree.
        if (!ModelloBase::ApriModello(t, nome, 0, nullptr))
            return QStringLiteral("?");
        QList<QPair<int, QString>> figli;
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName(QStringLiteral("PADRE")).asInteger() == da)
                figli.append({t.fieldByName(QStringLiteral("IDUNICO")).asInteger(),
                              t.fieldByName(QStringLiteral("TITOLO")).asString()});
        // The table is closed before recursing, so each level of the recursion opens and reads its
        // own table.
        t.close();
        QStringList parti;
        for (const auto& [id, titolo] : figli) {
            const QString sotto = struttura(nome, id);
            // A leaf's recursive call joins an empty list, so the leaf gets no brackets.
            parti << titolo + (sotto.isEmpty() ? QString() : QLatin1Char('[') + sotto + QLatin1Char(']'));
        }
        return parti.join(QLatin1Char(','));
    }

    static int conta(const QString& nome)
    {
        tables::Table t;
        // -1 on a failed open keeps an unopenable template apart from a table with no rows.
        return ModelloBase::ApriModello(t, nome, 0, nullptr) ? t.recordCount() : -1;
    }

    // Opens the in-place editor of the focused node's title.
    static QLineEdit* apriTitolo(AlberoModello* albero)
    {
        // Returns null when the current index has no line edit, and every caller asserts on that.
        albero->editItem(albero->currentItem(), 0);
        return qobject_cast<QLineEdit*>(albero->indexWidget(albero->currentIndex()));
    }

    // Answers the three-button prompt with the title and the button.
    static void rispondiPrompt(const QString& titolo, int pulsante)
    {
        // Must be called before the command that opens the prompt, because the zero-delay timer
        // fires only inside that command's modal loop. Button 1 picks Button1, 2 picks Button2 and
        // any other value picks Button3.
        AlProssimoDialogo<TThreeBtnDlg>([titolo, pulsante](TThreeBtnDlg& d) {
            d.Edit1->setText(titolo);
            (pulsante == 1 ? d.Button1 : pulsante == 2 ? d.Button2 : d.Button3)->click();
        });
    }
};

// After opening, the root is current and the tree shows it as the only top-level item with C1 to
// C5 below it. Moving to 7 loads that row's title into the bar and its text into the editor.
TEST_F(ModificaModelloBase, ShowsTheTemplateNamedInTheCaption)
{
    auto form = apri(kMISURA);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Modello base [INDICEMISURA]"));
    ASSERT_EQ(form->cxDBTreeListINDICE->topLevelItemCount(), 1);
    QTreeWidgetItem* radice = form->cxDBTreeListINDICE->topLevelItem(0);
    EXPECT_EQ(radice->childCount(), 5);
    EXPECT_EQ(radice->child(0)->text(0), QStringLiteral("C1"));
    EXPECT_EQ(form->IdCorrente(), 1);
    ASSERT_TRUE(form->VaiNodo(7));
    EXPECT_EQ(form->TitoloBarra->text(), QStringLiteral("Calcestruzzi"));
    EXPECT_TRUE(form->TXTextControl1->model().text().startsWith(QStringLiteral("Getti di calcestruzzo armato.")));
}

TEST_F(ModificaModelloBase, AppendsThreeWays)
{
    // su is the row focused before "Appendi". pulsante selects the prompt's answer, and 0 is used
    // on the root, where no prompt is expected.
    struct Caso {
        const char* nome;
        int su;
        int pulsante; // 0: no prompt
        const char* titolo;
        int padreAtteso;
        bool testo;
    };
    const Caso casi[] = {
        // testo: an article's heading, else a chapter's.
        {"on the root: a chapter", 1, 0, "Nuovo titolo", 1, false},
        {"on a chapter, sub-article", 2, 2, "Sotto", 2, true},
        {"on a chapter, article: a chapter", 2, 1, "Capitolo", 1, false},
        {"on an article, article: a sibling", 7, 1, "Fratello", 2, true},
    };
    // Every case opens a new form on the same table, so rows appended by earlier cases remain and
    // the new ids keep rising.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        auto form = apri(kMISURA);
        ASSERT_TRUE(form && form->VaiNodo(c.su));
        if (c.pulsante)
            rispondiPrompt(QString::fromLatin1(c.titolo), c.pulsante);
        const int prima = conta(kMISURA);
        // The count is taken before the command and checked after it, so exactly one row must be
        // added.
        form->MenuItemAPPENDIClick();
        ASSERT_EQ(conta(kMISURA), prima + 1);
        const int nuovo = form->IdCorrente();
        const Riga r = riga(kMISURA, nuovo);
        EXPECT_EQ(r.titolo, QString::fromLatin1(c.titolo));
        EXPECT_EQ(r.padre, c.padreAtteso);
        // A new row's ORDINE equals its fresh id. Since that id is higher than any existing one,
        // the row sorts after its siblings.
        EXPECT_EQ(r.ordine, nuovo); // after its siblings
        // The article or chapter starting text tells which kind of heading the answer created.
        EXPECT_EQ(r.testo, c.testo ? TestoNuovoArgomento() : TestoNuovoCapitolo());
        form.reset();
    }
    // "&Chiudi" appends nothing.
    auto form = apri(kMISURA);
    ASSERT_TRUE(form && form->VaiNodo(2));
    // Button 3, "&Chiudi", closes the prompt, and the table must keep its count.
    rispondiPrompt(QStringLiteral("x"), 3);
    const int prima = conta(kMISURA);
    form->MenuItemAPPENDIClick();
    EXPECT_EQ(conta(kMISURA), prima);
}

TEST_F(ModificaModelloBase, InsertOnTheThirdOfFiveSiblingsShiftsTheRest)
{
    auto form = apri(kMISURA);
    // Inserting on C3 gives the new row C3's ORDINE of 3 and the same parent.
    ASSERT_TRUE(form && form->VaiNodo(4)); // C3, ORDINE 3
    form->MenuItemINSERISCIClick();
    const int nuovo = form->IdCorrente();
    const Riga r = riga(kMISURA, nuovo);
    EXPECT_EQ(r.titolo, QStringLiteral("Nuovo titolo"));
    EXPECT_EQ(r.padre, 1);
    EXPECT_EQ(r.ordine, 3);
    EXPECT_EQ(r.testo, TestoNuovoCapitolo()); // a chapter
    // C1 and C2 keep 1 and 2, while C3 to C5 move from 3 to 5 up to 4 to 6 to leave room for the
    // insert.
    const int attesi[] = {1, 2, 4, 5, 6}; // C1..C5
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(riga(kMISURA, i + 2).ordine, attesi[i]) << "C" << i + 1;
    EXPECT_EQ(struttura(kMISURA), QStringLiteral("CAPITOLATO[C1[Calcestruzzi[Getti],Acciaio],C2,Nuovo titolo,C3,C4,C5]"));
}

TEST_F(ModificaModelloBase, DeleteLeavesTheRootAndTakesAChapterWithItsArticles)
{
    auto form = apri(kMISURA);
    ASSERT_TRUE(form);
    const int righe = conta(kMISURA);
    // On the root the delete command removes nothing and asks nothing.
    form->VaiNodo(1);
    form->MenuItemELIMINAClick();
    EXPECT_EQ(conta(kMISURA), righe);
    EXPECT_TRUE(dialoghi->messages().isEmpty()); // nothing asked

    form->VaiNodo(2);
    // The queued Cancel answers the confirmation that the command asks, so the row stays.
    dialoghi->setNextAnswer(ui::Button::Cancel);
    form->MenuItemELIMINAClick();
    EXPECT_EQ(conta(kMISURA), righe);
    EXPECT_EQ(dialoghi->lastText(), QStringLiteral("Eliminare l'argomento attualmente selezionato nell'indice?"));

    dialoghi->setNextAnswer(ui::Button::Ok);
    form->MenuItemELIMINAClick();
    // Four rows go: C1 together with Calcestruzzi, Getti and Acciaio. Focus then falls back to the
    // root.
    EXPECT_EQ(conta(kMISURA), righe - 4);
    EXPECT_EQ(struttura(kMISURA), QStringLiteral("CAPITOLATO[C2,C3,C4,C5]"));
    EXPECT_EQ(form->IdCorrente(), 1);
}

TEST_F(ModificaModelloBase, CopyFromOneTemplatePasteIntoAnother)
{
    {
        auto form = apri(kMISURA);
        ASSERT_TRUE(form && form->VaiNodo(2));
        form->MenuItemCOPIAClick();
    }
    // The copy stores a marker line, the source template's name, and then the copied row with its
    // descendants, each followed by CRLF. The order 2, 7, 9, 8 goes down into Calcestruzzi's child
    // before reaching Acciaio.
    EXPECT_EQ(Settaggi::ClipboardArgomenti, QStringLiteral("COPIAARGOMENTOINDICECAP\r\nINDICEMISURA\r\n2\r\n7\r\n9\r\n8\r\n"));
    auto form = apri(kCORPO);
    ASSERT_TRUE(form && form->VaiNodo(3)); // Y
    // Pasting on Y puts C1's copy under Y after Y1 and brings the whole subtree along.
    form->MenuItemINCOLLAClick();
    EXPECT_EQ(struttura(kCORPO), QStringLiteral("CAPITOLATO[X,Y[Y1,C1[Calcestruzzi[Getti],Acciaio]]]"));
    const int c1 = form->IdCorrente();
    // The highest id in kCORPO before the paste is 4, so any new key is above it.
    EXPECT_GT(c1, 4);
    const Riga copia = riga(kCORPO, c1);
    EXPECT_EQ(copia.titolo, QStringLiteral("C1"));
    EXPECT_EQ(copia.padre, 3);
    EXPECT_GT(copia.ordine, riga(kCORPO, 4).ordine); // last under the target
    // Texts travel with the rows; every copy has a new key.
    tables::Table t;
    ASSERT_TRUE(ModelloBase::ApriModello(t, kCORPO, 0, nullptr));
    ASSERT_TRUE(t.locate({QStringLiteral("TITOLO")}, {QStringLiteral("Getti")}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TESTO")).asBytes(), riga(kMISURA, 9).testo);
    EXPECT_NE(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 9);
    // Every pasted row gets ORDINE equal to its own new IDUNICO, as appended rows do.
    EXPECT_EQ(t.fieldByName(QStringLiteral("ORDINE")).asInteger(), t.fieldByName(QStringLiteral("IDUNICO")).asInteger());
}

TEST_F(ModificaModelloBase, PasteRefusesWhatCannotComeFromTheTemplatesFolder)
{
    struct Caso {
        const char* nome;
        QString sorgente;
        const char* messaggio; // the message's start; nullptr: none
    };
    // A non-null message makes a clipboard text with TestoAppuntiArgomenti from the given source.
    // A null message makes a text without the marker, which the paste must ignore without saying
    // anything.
    const Caso casi[] = {
        {"a document window's folder", dir.path(), "Gli argomenti copiati da un documento"},
        {"a path to a template", cartellaModelli() + QStringLiteral("/INDICEMISURA"), "Gli argomenti copiati da un documento"},
        {"a table not in the folder", QStringLiteral("INDICEALTRO"), "Impossibile incollare gli argomenti."},
        {"not the marker", QString(), nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The messages are cleared for each case, so lastText and isEmpty refer only to this
        // paste.
        dialoghi->clear();
        Settaggi::ClipboardArgomenti = c.messaggio ? TestoAppuntiArgomenti(c.sorgente, {QStringLiteral("2")})
                                                   : QStringLiteral("qualcosa\r\nINDICEMISURA\r\n2\r\n");
        auto form = apri(kCORPO);
        ASSERT_TRUE(form && form->VaiNodo(2));
        const QString prima = struttura(kCORPO);
        form->MenuItemINCOLLAClick();
        // Every refusal leaves the tree unchanged, and the current row stays 2.
        EXPECT_EQ(struttura(kCORPO), prima);
        if (c.messaggio)
            EXPECT_TRUE(dialoghi->lastText().startsWith(QString::fromUtf8(c.messaggio))) << dialoghi->lastText().toStdString();
        else
            EXPECT_TRUE(dialoghi->messages().isEmpty());
        EXPECT_EQ(form->IdCorrente(), 2); // the tree is still there, on the same row
    }
}

TEST_F(ModificaModelloBase, SearchReadsThePlainTextWithOrWithoutWholeWords)
{
    struct Caso {
        const char* testo;
        bool parole;
        bool maiuscole;
        int atteso; // the first row found from the root, 0: none
    };
    const Caso casi[] = {
        {"calce", false, false, 7},        // inside "calcestruzzo"
        {"calce", true, false, 8},         // "per calce." as a word
        {"CALCE", true, false, 8},
        {"CALCE", true, true, 0},
        {"B450C per", false, true, 8},     // plain text, across a space
        {"rtf1", false, false, 0},         // the RTF source is not searched
        {"fs20", true, false, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        auto form = apri(kMISURA);
        ASSERT_TRUE(form);
        // Fields in order: the searched text, a flag that is always true here, case matching, and
        // whole words.
        form->FindDialog1 = {QString::fromLatin1(c.testo), true, c.maiuscole, c.parole};
        dialoghi->clear();
        // Cancel answers the "not found, start again?" question. When a match is found nothing is
        // asked, and the queued answer goes unused.
        dialoghi->setNextAnswer(ui::Button::Cancel); // not found: no new start
        form->FindDialog1Find();
        if (c.atteso) {
            EXPECT_EQ(form->IdCorrente(), c.atteso);
            EXPECT_TRUE(dialoghi->messages().isEmpty());
            EXPECT_GT(form->TXTextControl1->model().selLength(), 0); // the match is selected
        } else {
            // A failed search from the root leaves the root current.
            EXPECT_EQ(form->IdCorrente(), 1);
            EXPECT_EQ(dialoghi->lastText(), QStringLiteral("Il testo non è stato trovato. Ricominciare la ricerca?"));
        }
    }
    // From the last match the search starts again from the top when asked.
    auto form = apri(kMISURA);
    // From Getti (9), the last whole-word match, the search finds nothing further and asks. Ok
    // starts it again from the top, where Acciaio (8) is the first whole-word match.
    ASSERT_TRUE(form && form->VaiNodo(9));
    form->FindDialog1 = {QStringLiteral("calce"), true, false, true};
    dialoghi->clear();
    dialoghi->setNextAnswer(ui::Button::Ok);
    form->FindDialog1Find();
    EXPECT_EQ(form->IdCorrente(), 8);
}

TEST_F(ModificaModelloBase, TitleBarCutsTitlesOfSeventyThreeCharacters)
{
    // Titles up to 72 characters show unchanged. A 73-character title shows its first 72 followed
    // by "...".
    const QString t72(72, QLatin1Char('a'));
    const QString t73 = t72 + QLatin1Char('b');
    EXPECT_EQ(ModelloBase::TitoloBarra(t72), t72);
    EXPECT_EQ(ModelloBase::TitoloBarra(t73), t72 + QStringLiteral("..."));
    auto form = apri(kMISURA);
    ASSERT_TRUE(form && form->VaiNodo(3));
    // A title typed in the tree goes to the table and to the bar.
    form->cxDBTreeListINDICE->currentItem()->setText(0, t73);
    EXPECT_EQ(riga(kMISURA, 3).titolo, t73);
    EXPECT_EQ(form->TitoloBarra->text(), t72 + QStringLiteral("..."));
}

TEST_F(ModificaModelloBase, ClosingPostsATitleStillBeingEdited)
{
    auto form = apri(kMISURA);
    ASSERT_TRUE(form && form->VaiNodo(3));
    form->show();
    // The editor stays open with the new title when the close button is pressed, and closing must
    // still post that title.
    form->cxDBTreeListINDICE->editItem(form->cxDBTreeListINDICE->currentItem(), 0);
    auto* editor = form->cxDBTreeListINDICE->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Titolo nuovo"));
    form->cxButtonCHIUDIClick();
    EXPECT_EQ(riga(kMISURA, 3).titolo, QStringLiteral("Titolo nuovo"));
}

TEST_F(ModificaModelloBase, CommandKeysInTheOpenTitleEditorRunTheCommandNeverEditTheTitle)
{
    auto form = apri(kMISURA);
    ASSERT_TRUE(form && form->VaiNodo(4)); // C3
    form->show();
    AlberoModello* albero = form->cxDBTreeListINDICE;
    // Shift+Ins with nothing, then with a text, on the clipboard: "Inserisci", never a paste.
    for (const QString& appunti : {QString(), QStringLiteral("incollato")}) {
        SCOPED_TRACE(appunti.toStdString());
        QApplication::clipboard()->setText(appunti);
        ASSERT_TRUE(form->VaiNodo(4));
        QLineEdit* editor = apriTitolo(albero);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(riga(kMISURA, 4).titolo, QStringLiteral("C3"));
    }
    EXPECT_EQ(struttura(kMISURA).toStdString(),
              "CAPITOLATO[C1[Calcestruzzi[Getti],Acciaio],C2,Nuovo titolo,Nuovo titolo,C3,C4,C5]");
    // A title typed before the key is the row's: stored, then the command runs.
    ASSERT_TRUE(form->VaiNodo(5)); // C4
    QLineEdit* editor = apriTitolo(albero);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("C4 rivisto"));
    // Ctrl+PageUp first stores the typed title, then moves C4, now "C4 rivisto", above C3.
    QTest::keyClick(editor, Qt::Key_PageUp, Qt::ControlModifier); // "Sposta su"
    EXPECT_EQ(riga(kMISURA, 5).titolo, QStringLiteral("C4 rivisto"));
    EXPECT_EQ(struttura(kMISURA).toStdString(),
              "CAPITOLATO[C1[Calcestruzzi[Getti],Acciaio],C2,Nuovo titolo,Nuovo titolo,C4 rivisto,C3,C5]");
}

TEST_F(ModificaModelloBase, AnEmptiedTitleKeepsTheOldOneAndTitlesStopAtTheFieldWidth)
{
    auto form = apri(kMISURA);
    ASSERT_TRUE(form && form->VaiNodo(4));
    form->show();
    AlberoModello* albero = form->cxDBTreeListINDICE;
    QLineEdit* editor = apriTitolo(albero);
    ASSERT_NE(editor, nullptr);
    // A title of spaces only is dropped when focus moves away, the old title stays, and no message
    // is shown.
    editor->setText(QStringLiteral("   "));
    ASSERT_TRUE(form->VaiNodo(5)); // moving away hands the title over
    EXPECT_EQ(riga(kMISURA, 4).titolo, QStringLiteral("C3"));
    ASSERT_TRUE(form->VaiNodo(4));
    EXPECT_EQ(albero->currentItem()->text(0), QStringLiteral("C3"));
    EXPECT_TRUE(dialoghi->messages().isEmpty());

    editor = apriTitolo(albero);
    ASSERT_NE(editor, nullptr);
    // The editor takes at most 200 characters, so the three extra typed characters are lost before
    // ConfermaModifica posts the value.
    EXPECT_EQ(editor->maxLength(), 200);
    editor->selectAll();
    QTest::keyClicks(editor, QString(200, QLatin1Char('a')) + QStringLiteral("bcd"));
    EXPECT_EQ(editor->text(), QString(200, QLatin1Char('a')));
    albero->ConfermaModifica();
    EXPECT_EQ(riga(kMISURA, 4).titolo, QString(200, QLatin1Char('a')));
}

TEST_F(ModificaModelloBase, ATextTheTableRefusesIsToldAndKeptUntilItIsStored)
{
    auto form = apri(kMISURA);
    ASSERT_TRUE(form && form->VaiNodo(7));
    form->show();
    const QByteArray prima = riga(kMISURA, 7).testo;
    // The other writer holds the template's .DAT file, so the form's write of the text fails while
    // Attivo is true.
    testsupport::AltroScrittore altro(QDir(cartellaModelli()).filePath(kMISURA + QStringLiteral(".DAT")));
    ASSERT_TRUE(altro.Attivo());
    form->TXTextControl1->model().setSelStart(0);
    form->TXTextControl1->model().setSelText(QStringLiteral("Aggiunta. "));
    // The failed write on leaving the text is silent, and the edited text stays in the control for
    // the next attempt.
    form->TXTextControl1Exit(); // leaving the text: kept in the control for the next try
    EXPECT_TRUE(dialoghi->messages().isEmpty());

    // Another row would take the text away: said, and the row stays.
    form->VaiNodo(8);
    ASSERT_EQ(dialoghi->messages().size(), 1);
    EXPECT_TRUE(dialoghi->lastText().startsWith(QStringLiteral("Impossibile salvare il testo di \"Calcestruzzi\":")))
        << dialoghi->lastText().toStdString();
    EXPECT_EQ(form->IdCorrente(), 7);
    EXPECT_TRUE(form->TXTextControl1->model().text().startsWith(QStringLiteral("Aggiunta. Getti")));

    // Closing asks; the default keeps the window open with the text.
    dialoghi->clear();
    // No answer is queued, so the default answer to the close question keeps the window open and
    // the stored text is unchanged.
    form->cxButtonCHIUDIClick();
    ASSERT_EQ(dialoghi->messages().size(), 1);
    EXPECT_TRUE(dialoghi->lastText().endsWith(QStringLiteral("Chiudere ugualmente perdendo le modifiche al testo?")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->TXTextControl1->model().text().startsWith(QStringLiteral("Aggiunta. Getti")));
    EXPECT_EQ(riga(kMISURA, 7).testo, prima);

    // Once the other writer lets go, closing stores it: no write was left pending.
    altro.Rilascia();
    dialoghi->clear();
    form->cxButtonCHIUDIClick();
    EXPECT_TRUE(dialoghi->messages().isEmpty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(altro.PuoScrivere());
    EXPECT_TRUE(riga(kMISURA, 7).testo.contains("Aggiunta. Getti"));
}

TEST_F(ModificaModelloBase, TextGoesBackOnlyWhenItChanged)
{
    auto form = apri(kMISURA);
    ASSERT_TRUE(form && form->VaiNodo(7));
    const QByteArray prima = riga(kMISURA, 7).testo;
    // Leaving a row whose text was not changed writes nothing back.
    form->VaiNodo(8); // leaving the text untouched writes nothing
    EXPECT_EQ(riga(kMISURA, 7).testo, prima);
    form->VaiNodo(7);
    form->TXTextControl1->model().setSelStart(0);
    form->TXTextControl1->model().setSelText(QStringLiteral("Nuovo. "));
    form->TXTextControl1Exit();
    const Riga dopo = riga(kMISURA, 7);
    EXPECT_NE(dopo.testo, prima);
    // The stored text is RTF again, and moving away and back reloads it from the table.
    EXPECT_TRUE(dopo.testo.startsWith("{\\rtf"));
    form->VaiNodo(8);
    form->VaiNodo(7);
    EXPECT_TRUE(form->TXTextControl1->model().text().startsWith(QStringLiteral("Nuovo. Getti")));
}

TEST_F(ModificaModelloBase, UnreadableTextIsReportedAndKept)
{
    {
        // The broken RTF is written straight to the table, bypassing the form, so the form meets
        // it only when it loads the row.
        tables::Table t;
        ASSERT_TRUE(ModelloBase::ApriModello(t, kMISURA, 0, nullptr));
        ASSERT_TRUE(t.locate({QStringLiteral("IDUNICO")}, {8}));
        t.edit();
        t.fieldByName(QStringLiteral("TESTO")).setBytes("{\\rtf1 testo rotto \\'zz}");
        ASSERT_TRUE(t.post());
    }
    auto form = apri(kMISURA);
    ASSERT_TRUE(form && form->VaiNodo(8));
    // The unreadable text is reported and shown read-only. After moving away and rejecting the
    // form, the stored bytes must be left exactly as they were.
    EXPECT_TRUE(dialoghi->lastText().contains(QStringLiteral("non è un testo RTF leggibile"))) << dialoghi->lastText().toStdString();
    EXPECT_TRUE(form->TXTextControl1->readOnly());
    form->VaiNodo(7);
    form->reject();
    EXPECT_EQ(riga(kMISURA, 8).testo, QByteArray("{\\rtf1 testo rotto \\'zz}"));
}

TEST_F(ModificaModelloBase, OnlyABareTableNameOfTheFolderIsOpened)
{
    // MIOMODELLO is placed in ModelliPath, which mode 1 opens, while kMISURA lives in the
    // templates folder, which mode 0 opens.
    crea(Settaggi::ModelliPath, QStringLiteral("MIOMODELLO"), [](fixtures::DocumentoProva& d) { d.nodo(1, QStringLiteral("Mio")); });
    struct Caso {
        QString nome;
        int modo;
        bool apre;
    };
    const Caso casi[] = {
        {kMISURA, 0, true},
        {QStringLiteral("MIOMODELLO"), 1, true},
        {QStringLiteral("MIOMODELLO"), 0, false},
        {kMISURA, 1, false},
        {QStringLiteral("INDICEASSENTE"), 0, false},
        {QStringLiteral("../2018/MODELLO/INDICEMISURA"), 1, false},
        {cartellaModelli() + QStringLiteral("/INDICEMISURA"), 1, false},
        {QString(), 1, false},
    };
    // A name opens only with its own folder's mode. Relative paths, absolute paths, missing tables
    // and an empty name are refused, and each refusal shows exactly one message.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome.toStdString());
        dialoghi->clear();
        TModificaModelloBaseForm form(c.nome, c.modo);
        EXPECT_EQ(form.FormShow(), c.apre);
        EXPECT_EQ(dialoghi->messages().isEmpty(), c.apre);
    }
    // The command reports a missing template and shows no window.
    dialoghi->clear();
    // The command reports a missing template through the dialogs instead of opening a form.
    EseguiModificaModelloBase(QStringLiteral("INDICEASSENTE"), 0);
    EXPECT_TRUE(dialoghi->lastText().startsWith(QStringLiteral("Il modello \"INDICEASSENTE\" non esiste")));
}

TEST_F(ModificaModelloBase, DropsMoveOrCopyButNeverOntoTheNodeOrBelowIt)
{
    auto form = apri(kMISURA);
    ASSERT_TRUE(form && form->VaiNodo(7));
    QTreeWidgetItem* calcestruzzi = form->cxDBTreeListINDICE->currentItem();
    QTreeWidgetItem* getti = calcestruzzi->child(0);
    QTreeWidgetItem* c2 = form->cxDBTreeListINDICE->topLevelItem(0)->child(1);
    QTreeWidget altro;
    // The arguments are the source widget, the dragged item and the target. A drop is refused on
    // the item itself, on its descendant, on no target, and from any widget other than the tree.
    EXPECT_FALSE(AlberoModello::AccettaTrascinamento(form->cxDBTreeListINDICE, calcestruzzi, calcestruzzi));
    EXPECT_FALSE(AlberoModello::AccettaTrascinamento(form->cxDBTreeListINDICE, calcestruzzi, getti));
    EXPECT_FALSE(AlberoModello::AccettaTrascinamento(form->cxDBTreeListINDICE, calcestruzzi, nullptr));
    EXPECT_FALSE(AlberoModello::AccettaTrascinamento(form.get(), calcestruzzi, c2));
    EXPECT_TRUE(AlberoModello::AccettaTrascinamento(form->cxDBTreeListINDICE, calcestruzzi, c2));

    // Trascina takes the dragged id, the target id and whether to copy. A move onto Getti, a child
    // of 7, leaves PADRE 2.
    form->Trascina(7, 9, false); // onto its own child: refused by the table too
    EXPECT_EQ(riga(kMISURA, 7).padre, 2);
    form->Trascina(7, 3, false);
    EXPECT_EQ(struttura(kMISURA), QStringLiteral("CAPITOLATO[C1[Acciaio],C2[Calcestruzzi[Getti]],C3,C4,C5]"));
    // With copy true, Acciaio stays under C1 and a copy goes last under C2.
    form->Trascina(8, 3, true);
    EXPECT_EQ(struttura(kMISURA), QStringLiteral("CAPITOLATO[C1[Acciaio],C2[Calcestruzzi[Getti],Acciaio],C3,C4,C5]"));
}

TEST_F(ModificaModelloBase, ADroppedNodeGoesLastAndTheMovesMoveIt)
{
    // Getti has ORDINE 1 under Calcestruzzi, as Calcestruzzi has under C1.
    auto form = apri(kMISURA);
    ASSERT_TRUE(form);
    // Getti moves from under Calcestruzzi to the end of C1's children, and focus follows it.
    form->Trascina(9, 2, false);
    EXPECT_EQ(struttura(kMISURA), QStringLiteral("CAPITOLATO[C1[Calcestruzzi,Acciaio,Getti],C2,C3,C4,C5]"));
    EXPECT_EQ(form->IdCorrente(), 9);
    form->VaiNodo(8);
    // false moves down and true moves up. Each call swaps the row only with its neighbour among
    // its siblings.
    form->MenuItemSPOSTASUClick(false); // "Sposta giù" on Acciaio
    EXPECT_EQ(struttura(kMISURA), QStringLiteral("CAPITOLATO[C1[Calcestruzzi,Getti,Acciaio],C2,C3,C4,C5]"));
    form->VaiNodo(9);
    form->MenuItemSPOSTASUClick(true);
    EXPECT_EQ(struttura(kMISURA), QStringLiteral("CAPITOLATO[C1[Getti,Calcestruzzi,Acciaio],C2,C3,C4,C5]"));
    // A copy dropped with Ctrl goes last as well.
    form->Trascina(4, 2, true);
    EXPECT_EQ(struttura(kMISURA), QStringLiteral("CAPITOLATO[C1[Getti,Calcestruzzi,Acciaio,C3],C2,C3,C4,C5]"));
}

TEST_F(ModificaModelloBase, MovesSwapNeighboursAmongSiblingsOnly)
{
    auto form = apri(kMISURA);
    ASSERT_TRUE(form && form->VaiNodo(2));
    // The first sibling cannot move up, and the first article does not leave its chapter.
    form->MenuItemSPOSTASUClick(true); // the first sibling stays
    form->VaiNodo(7);
    form->MenuItemSPOSTASUClick(true); // the first article stays under its chapter
    EXPECT_EQ(struttura(kMISURA), QStringLiteral("CAPITOLATO[C1[Calcestruzzi[Getti],Acciaio],C2,C3,C4,C5]"));
    form->VaiNodo(2);
    // The last-but-one move is a no-op check: C1 moved down takes C2's place only after the
    // earlier ones, and focus stays on the moved row.
    form->MenuItemSPOSTASUClick(false);
    EXPECT_EQ(form->IdCorrente(), 2);
    form->VaiNodo(8);
    form->MenuItemSPOSTASUClick(true);
    EXPECT_EQ(struttura(kMISURA), QStringLiteral("CAPITOLATO[C2,C1[Acciaio,Calcestruzzi[Getti]],C3,C4,C5]"));
    EXPECT_EQ(form->IdCorrente(), 8);
}

TEST_F(ModificaModelloBase, InsertsArchiveItemsUnderTheChapterOfTheFocusedRow)
{
    const QString archivi = QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018"));
    QList<fixtures::VoceArchivio> voci;
    // Radice has parent 0 and the other two hang under it, so the archive has a root with two
    // entries.
    for (const char* titolo : {"Radice", "Inerti", "Leganti"})
        voci.append({titolo[0] == 'R' ? 0 : 1, QString::fromLatin1(titolo), fixtures::Rtf({QString::fromLatin1(titolo)})});
    ASSERT_TRUE(fixtures::CreaArchivio(archivi, ModificaAlbero::kQUALITAMATERIALI, voci));
    struct Caso {
        const char* nome;
        int su;
        bool ok;
        const char* attesa;
    };
    // The cases run in turn on the same template, so the third expectation still contains what the
    // second inserted under C2. On Getti, a nested article, the items go under its parent
    // Calcestruzzi.
    const Caso casi[] = {
        {"cancelled", 9, false, "CAPITOLATO[C1[Calcestruzzi[Getti],Acciaio],C2,C3,C4,C5]"},
        {"on a chapter", 3, true, "CAPITOLATO[C1[Calcestruzzi[Getti],Acciaio],C2[Inerti,Leganti],C3,C4,C5]"},
        {"on a nested article: its parent", 9,
         true, "CAPITOLATO[C1[Calcestruzzi[Getti,Inerti,Leganti],Acciaio],C2[Inerti,Leganti],C3,C4,C5]"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        auto form = apri(kMISURA);
        ASSERT_TRUE(form && form->VaiNodo(c.su));
        const bool ok = c.ok;
        // The selection dialog is modal, so the timer marks the entries and then confirms or
        // cancels it from inside the command's loop.
        AlProssimoDialogo<TSelectComponentiForm>([ok](TSelectComponentiForm& d) {
            d.Inverti(2);
            d.Inverti(3);
            if (ok)
                d.OK();
            else
                d.ButtonAnnulla->click();
        });
        form->MenuItemMODALITAClick(ModificaAlbero::kQUALITAMATERIALI);
        EXPECT_EQ(struttura(kMISURA), QString::fromLatin1(c.attesa));
    }
    tables::Table t;
    ASSERT_TRUE(ModelloBase::ApriModello(t, kMISURA, 0, nullptr));
    ASSERT_TRUE(t.locate({QStringLiteral("TITOLO")}, {QStringLiteral("Leganti")}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TESTO")).asBytes(), fixtures::Rtf({QStringLiteral("Leganti")}));
}

TEST_F(ModificaModelloBase, ExtendedEditorEditsTheTextShown)
{
    auto form = apri(kMISURA);
    ASSERT_TRUE(form && form->VaiNodo(7));
    // The extended editor runs modally, so the timer edits its text and queues Yes for the
    // question its close asks. Moving to 8 and back to 7 then reloads the stored text.
    QTimer::singleShot(0, [this] {
        ASSERT_TRUE(EditorEstesoForm);
        EXPECT_EQ(EditorEstesoForm->windowTitle(), QStringLiteral("Calcestruzzi"));
        EditorEstesoForm->tx().setSelStart(0);
        EditorEstesoForm->tx().setSelText(QStringLiteral("Premessa. "));
        dialoghi->setNextAnswer(ui::Button::Yes);
        EditorEstesoForm->close();
    });
    form->MenuItemEDITORClick();
    form->VaiNodo(8);
    form->VaiNodo(7);
    EXPECT_TRUE(form->TXTextControl1->model().text().startsWith(QStringLiteral("Premessa. Getti")));
    EXPECT_NE(riga(kMISURA, 7).testo, fixtures::Rtf({QStringLiteral("Getti di calcestruzzo armato.")}));
}

} // namespace
