// The document window's tree, text, searches, references and menus.
#include "PraticaFixture.h"

#include "InterfacceDocumento.h"
#include "RiferimentiArticoli.h"
#include "RoutineTesto.h"
#include "Settaggi.h"
#include "TestSupport.h"
#include "richtext/Rtf.h"
#include "tables/Table.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace praticatest;

namespace {

// Builds the RTF bytes that the program's own writer produces for a plain string, by loading the
// string into a fresh text model and reading it back with LeggiRTF, so stored article texts match
// what the editor itself would save.
QByteArray rtfDi(const QString& testo)
{
    richtext::TextControlModel tx;
    tx.setText(testo);
    return LeggiRTF(tx);
}

// Searches the menu and its sub-menus depth first for the first action whose text equals caption
// exactly, and returns nullptr if none does; callers that trigger the result directly rely on the
// caption existing.
QAction* voceMenu(QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == caption)
            return a;
        // The recursion is what reaches items nested in sub-menus, such as the entries under
        // "Variabili libere" and the keyword fields.
        if (a->menu())
            if (QAction* t = voceMenu(a->menu(), caption))
                return t;
    }
    return nullptr;
}

} // namespace

// The panel title keeps a title of up to 72 characters whole and cuts a longer one to its first 72
// characters plus "...". For example, 72 'A' followed by 'B' (73 characters) becomes the 72 'A'
// plus "...".
TEST_F(Pratica, IlTitoloLungoSiAccorciaA72Caratteri)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const QString t72(72, QLatin1Char('A'));
    const QString t73 = t72 + QLatin1Char('B');
    aggiungiArticolo(*p, 1, t72);
    EXPECT_EQ(p->TitoloPannello(), t72);
    aggiungiArticolo(*p, 1, t73);
    EXPECT_EQ(p->TitoloPannello(), t72 + QStringLiteral("..."));
}

// Leaving an article writes the editor's text back to TESTO only when the user changed it, so a
// visit by itself never marks the document modified or rewrites what is stored.
TEST_F(Pratica, IlTestoTornaNellArticoloSoloSeCambiato)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const int a = aggiungiArticolo(*p, 1, QStringLiteral("UNO"), rtfDi(QStringLiteral("primo testo")));
    const int b = aggiungiArticolo(*p, 1, QStringLiteral("DUE"));
    // A text written by another program, not in our writer's own form.
    const QByteArray altrove("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 testo scritto altrove\\par}");
    const int c = aggiungiArticolo(*p, 1, QStringLiteral("TRE"), altrove);
    // A text stored plain, as older documents and imports may hold it.
    const QByteArray semplice = QStringLiteral("testo semplice, già così").toUtf8();
    const int d = aggiungiArticolo(*p, 1, QStringLiteral("QUATTRO"), semplice);
    // Saving clears the modified flag, so any later write-back becomes visible through
    // Modificato().
    ASSERT_TRUE(salvaCome(QStringLiteral("Ponte.qk5")));
    ASSERT_FALSE(p->Modificato());
    p->VaiArticolo(a);
    // Simulates the editor losing focus while article a is open, which is where an edit would be
    // stored; nothing was typed, so nothing may be written.
    p->TXTextControl1Exit();
    p->VaiArticolo(b);
    p->VaiArticolo(c);
    p->VaiArticolo(d);
    // A text stored as plain bytes is loaded into the editor as it stands, not treated as RTF.
    EXPECT_EQ(p->TXTextControl1().text(), QString::fromUtf8(semplice));
    p->VaiArticolo(b);
    EXPECT_FALSE(p->Modificato());
    // The foreign RTF and the plain bytes are compared byte for byte, because passing them through
    // the writer would change the stored bytes even though the visible text stays the same.
    ASSERT_TRUE(p->TableINDICE.locate({QStringLiteral("IDUNICO")}, {c}));
    EXPECT_EQ(p->TableINDICE.fieldByName(QStringLiteral("TESTO")).asBytes(), altrove);
    ASSERT_TRUE(p->TableINDICE.locate({QStringLiteral("IDUNICO")}, {d}));
    EXPECT_EQ(p->TableINDICE.fieldByName(QStringLiteral("TESTO")).asBytes(), semplice);

    // An emptied text is stored as the RTF of the empty text, never as nothing.
    p->VaiArticolo(a);
    // Emptying the text counts as a change, and moving to b stores it.
    p->TXTextControl1().setText(QString());
    p->VaiArticolo(b);
    EXPECT_TRUE(p->Modificato());
    ASSERT_TRUE(p->TableINDICE.locate({QStringLiteral("IDUNICO")}, {a}));
    const QByteArray vuoto = p->TableINDICE.fieldByName(QStringLiteral("TESTO")).asBytes();
    // The stored value still begins as RTF, but its plain text is empty.
    EXPECT_TRUE(vuoto.startsWith("{\\rtf"));
    EXPECT_TRUE(TestoSemplice(vuoto).isEmpty());
}

// Rows whose parent does not exist, such as ORFANO with parent 999, are placed at the top level
// beside the root instead of being dropped.
TEST_F(Pratica, LAlberoMostraInCimaLeRigheSenzaPadre)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const int a = aggiungiArticolo(*p, 1, QStringLiteral("FIGLIO"));
    aggiungiArticolo(*p, a, QStringLiteral("NIPOTE"));
    aggiungiArticolo(*p, 999, QStringLiteral("ORFANO"));
    // Two rows that are each other's parent.
    const int x = aggiungiArticolo(*p, 0, QStringLiteral("X"));
    // Y is created under X first, because Y's id is only known after it has been added; X is then
    // re-parented to Y to close the cycle.
    const int y = aggiungiArticolo(*p, x, QStringLiteral("Y"));
    ASSERT_TRUE(p->TableINDICE.locate({QStringLiteral("IDUNICO")}, {x}));
    p->TableINDICE.edit();
    p->TableINDICE.fieldByName(QStringLiteral("PADRE")).setInteger(y);
    ASSERT_TRUE(p->TableINDICE.post());
    // The tree is rebuilt explicitly, because the PADRE edit went straight to the table and
    // bypassed the form.
    p->RiempiAlbero();
    QTreeWidget* albero = p->albero();
    QStringList cima;
    for (int i = 0; i < albero->topLevelItemCount(); ++i)
        cima << albero->topLevelItem(i)->text(0);
    EXPECT_TRUE(cima.contains(QStringLiteral("CAPITOLATO")));
    EXPECT_TRUE(cima.contains(QStringLiteral("ORFANO")));
    int nodi = 0;
    for (QTreeWidgetItemIterator it(albero); *it; ++it)
        ++nodi;
    // Six nodes are the root plus one node per added row, so the cycle neither hangs the fill nor
    // drops its rows.
    EXPECT_EQ(nodi, 6);
    // The root and its children carry their images.
    EXPECT_FALSE(albero->topLevelItem(0)->icon(0).isNull());
}

// ImpostaStato stores the state in the current article's STATO, marks the document modified and
// colours the tree item: state 3 gives the background (255,25,25), and state 0 removes the brush.
TEST_F(Pratica, LoStatoColoraLaVoceESiSalva)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const int a = aggiungiArticolo(*p, 1, QStringLiteral("ARTICOLO"));
    ASSERT_TRUE(salvaCome(QStringLiteral("Ponte.qk5")));
    // The state lands on article a, the last one added, as the later check on a's row confirms.
    p->ImpostaStato(3);
    EXPECT_TRUE(p->Modificato());
    ASSERT_TRUE(p->TableINDICE.locate({QStringLiteral("IDUNICO")}, {a}));
    EXPECT_EQ(p->TableINDICE.fieldByName(QStringLiteral("STATO")).asInteger(), 3);
    EXPECT_EQ(p->albero()->currentItem()->background(0).color(), QColor(255, 25, 25));
    p->ImpostaStato(0);
    EXPECT_EQ(p->albero()->currentItem()->background(0).style(), Qt::NoBrush);
}

// VerificaRiferimenti returns true when some $Articolo(...)$ names no existing title, and it
// writes the missing names to FileCapitoliEliminati under a fixed heading with CRLF line ends.
TEST_F(Pratica, RiferimentiAdArticoliCheNonEsistono)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    aggiungiArticolo(*p, 1, QStringLiteral("Oneri"), rtfDi(QStringLiteral("Vedi $Articolo(ONERI)$ e $Articolo(Penali)$.")));
    aggiungiArticolo(*p, 1, QStringLiteral("Archivi"),
                     rtfDi(QStringLiteral("$Articolo(QUALITA' DEI MATERIALI)$ $Articolo(qualita' dei materiali)$")));
    aggiungiArticolo(*p, 1, QStringLiteral("Monco"), rtfDi(QStringLiteral("$Articolo(senza fine")));
    // Matching ignores case: ONERI finds "Oneri", and the two spellings of the materials title
    // produce a single line. A reference with no closing "$" is not listed.
    EXPECT_TRUE(p->VerificaRiferimenti());
    const QByteArray file = testsupport::readAll(FileCapitoliEliminati());
    EXPECT_EQ(file, QByteArray(" IL DOCUMENTO COMPRENDE RIFERIMENTI A CAPITOLI NON ESISTENTI\r\n"
                               "\r\n"
                               " ------------------------------\r\n"
                               "       CAPITOLI ELIMINATI\r\n"
                               " ------------------------------\r\n"
                               "Penali\r\n"
                               "qualita' dei materiali\r\n"
                               "\r\n"));

    // Every reference found: nothing listed.
    ASSERT_TRUE(p->TableINDICE.locate({QStringLiteral("TITOLO")}, {QStringLiteral("Monco")}));
    // Deleting the unterminated reference and adding the two missing titles leaves every reference
    // resolved. The added titles differ in case from the references, and they still match.
    p->TableINDICE.deleteRecord();
    aggiungiArticolo(*p, 1, QStringLiteral("PENALI"));
    aggiungiArticolo(*p, 1, QStringLiteral("QUALITA' DEI MATERIALI"));
    EXPECT_FALSE(p->VerificaRiferimenti());
}

// Command 26 reports each reference whose spelling differs from an existing title only by case,
// one "Art." line in a single message. The exact match "Oneri" is not reported.
TEST_F(Pratica, LaVerificaDelleVariabiliSegnalaITitoliMancanti)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    aggiungiArticolo(*p, 1, QStringLiteral("Oneri"), rtfDi(QStringLiteral("Vedi $Articolo(Oneri)$ e $Articolo(oneri)$")));
    dialoghi->clear();
    p->EseguiComando(26);
    ASSERT_EQ(dialoghi->messages().size(), 1);
    EXPECT_TRUE(dialoghi->lastText().startsWith(QStringLiteral("Art. \"Oneri\" variabile: \"oneri\"\r\n")));
    EXPECT_EQ(dialoghi->lastText().count(QStringLiteral("Art.")), 1);
}

// The article search reads each article's plain text, not its RTF: "par" and "rtf", which exist
// only in the markup, are not found.
TEST_F(Pratica, LaRicercaDegliArticoliLeggeIlTestoSemplice)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const int a = aggiungiArticolo(*p, 1, QStringLiteral("A"), rtfDi(QStringLiteral("La penale giornaliera")));
    const int b = aggiungiArticolo(*p, 1, QStringLiteral("B"), rtfDi(QStringLiteral("Le penali e la città")));
    aggiungiArticolo(*p, 1, QStringLiteral("C"), rtfDi(QStringLiteral("niente")));
    p->VaiArticolo(1);

    struct Caso {
        const char* testo;
        bool maiuscole;
        bool intere;
        // Holds the id of the article where the match should stop.
        int atteso; // 0: not found
    } casi[] = {
        {"penal", false, false, a},    {"PENAL", true, false, 0},   {"penale", false, true, a},
        {"penal", false, true, 0},     {"città", false, false, b},  {"CITTÀ", false, false, b},
        {"par", false, false, 0},      {"rtf", false, false, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        p->VaiArticolo(1);
        // The fields are the search text, a flag set to true in every case here, match case and
        // whole words.
        p->FindDialog1 = {QString::fromUtf8(c.testo), true, c.maiuscole, c.intere};
        dialoghi->clear();
        p->FindDialog1Find();
        if (c.atteso) {
            EXPECT_EQ(p->ArticoloCorrente(), c.atteso);
            EXPECT_TRUE(dialoghi->messages().isEmpty());
            // The selection covers the match. Both sides are upper-cased because a search that
            // ignores case may find text in a different case.
            EXPECT_EQ(p->TXTextControl1().selText().toUpper(), QString::fromUtf8(c.testo).toUpper());
        } else {
            // On a miss the current article stays at 1 and the restart question is shown.
            EXPECT_EQ(p->ArticoloCorrente(), 1);
            EXPECT_EQ(dialoghi->lastText(), QStringLiteral("Il testo non è stato trovato. Ricominciare la ricerca?"));
        }
    }
    // From the last article: asks at once; after the restart the first row is not tested.
    p->VaiArticolo(b);
    // The search starts after the current article, so b's own "penali" does not stop it. Answering
    // Ok to the restart wraps to the first rows and lands on a.
    p->FindDialog1 = {QStringLiteral("penal"), true, false, false};
    dialoghi->clear();
    dialoghi->setNextAnswer(ui::Button::Ok);
    p->FindDialog1Find();
    EXPECT_EQ(p->ArticoloCorrente(), a);
}

// Command 25 moves to the next article whose NOTE is not empty. From a it reaches b, and from b,
// with no later notes, it stays on b.
TEST_F(Pratica, LaRicercaDelleNoteSiFermaSullArticoloConNote)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const int a = aggiungiArticolo(*p, 1, QStringLiteral("A"));
    const int b = aggiungiArticolo(*p, 1, QStringLiteral("B"));
    ASSERT_TRUE(p->TableINDICE.locate({QStringLiteral("IDUNICO")}, {b}));
    p->TableINDICE.edit();
    p->TableINDICE.fieldByName(QStringLiteral("NOTE")).setString(QStringLiteral("da vedere"));
    ASSERT_TRUE(p->TableINDICE.post());
    p->VaiArticolo(a);
    p->EseguiComando(25);
    EXPECT_EQ(p->ArticoloCorrente(), b);
    p->EseguiComando(25); // stays where it is
    EXPECT_EQ(p->ArticoloCorrente(), b);
    p->VaiArticolo(b);
    dialoghi->clear();
    // Past the end: asked, No keeps the article.
    p->TableINDICE.next();
    p->EseguiComando(25);
    EXPECT_EQ(dialoghi->lastText(),
              QStringLiteral("Si è giunti alla fine del documento. Si desidera riprendere la ricerca dall'inizio?"));
}

// The popup's formatting items act on the selection: Grassetto toggles bold on and off,
// Sottolineato applied to a partly underlined selection underlines all of it, and Centrato gives
// alignment 2.
TEST_F(Pratica, IlMenuDelTestoFormattaEInserisceLeParoleChiave)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    aggiungiArticolo(*p, 1, QStringLiteral("A"));
    richtext::TextControlModel& tx = p->TXTextControl1();
    tx.setText(QStringLiteral("uno due"));
    tx.setSelStart(0);
    tx.setSelLength(3);
    QMenu* menu = p->TXPopupMenu();
    voceMenu(menu, QStringLiteral("Grassetto"))->trigger();
    EXPECT_EQ(tx.fontBold(), 1);
    voceMenu(menu, QStringLiteral("Grassetto"))->trigger();
    EXPECT_EQ(tx.fontBold(), 0);
    tx.setSelLength(7);
    tx.setSelStart(0);
    // Only "uno" is underlined first, so the following full selection of 7 characters is mixed.
    tx.setSelLength(3);
    voceMenu(menu, QStringLiteral("Sottolineato"))->trigger();
    tx.setSelStart(0);
    tx.setSelLength(7); // mixed: becomes underlined
    voceMenu(menu, QStringLiteral("Sottolineato"))->trigger();
    EXPECT_EQ(tx.fontUnderline(), 1);
    voceMenu(menu, QStringLiteral("Centrato"))->trigger();
    EXPECT_EQ(tx.alignment(), 2);

    // No free variables: the sub-menu is hidden; with one, it lists it.
    p->PreparaPopupTesto();
    EXPECT_FALSE(voceMenu(menu, QStringLiteral("Variabili libere"))->isVisible());
    p->TableVARIABILI.append();
    p->TableVARIABILI.fieldByName(QStringLiteral("NOME")).setString(QStringLiteral("$DIRETTORE$"));
    ASSERT_TRUE(p->TableVARIABILI.post());
    p->PreparaPopupTesto();
    EXPECT_TRUE(voceMenu(menu, QStringLiteral("Variabili libere"))->isVisible());
    // Position 7 is the end of "uno due", so each keyword is appended there. A free variable is
    // inserted under its own name, Committente becomes $COMMITTENTE$, and Campo Libero 20 becomes
    // $TESTO20$.
    tx.setSelStart(7);
    voceMenu(menu, QStringLiteral("$DIRETTORE$"))->trigger();
    voceMenu(menu, QStringLiteral("Committente"))->trigger();
    voceMenu(menu, QStringLiteral("Campo Libero 20"))->trigger();
    EXPECT_EQ(tx.text(), QStringLiteral("uno due$DIRETTORE$$COMMITTENTE$$TESTO20$"));
}

// PrelevaDaAltroCapitolato, after a confirmation, copies the general data (TableDATI) and the
// QUADRO rows from another saved document into the open one and marks it modified.
TEST_F(Pratica, PrelevaIDatiDaUnAltroCapitolato)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    p->TableDATI.first();
    p->TableDATI.edit();
    p->TableDATI.fieldByName(QStringLiteral("COMUNE")).setString(QStringLiteral("Trento"));
    ASSERT_TRUE(p->TableDATI.post());
    // The range is cancelled so that first() reaches a row of QUADRO whatever filter the form had
    // set.
    p->TableQUADRO.cancelRange();
    p->TableQUADRO.first();
    p->TableQUADRO.edit();
    p->TableQUADRO.fieldByName(QStringLiteral("DESCRIZIONE")).setString(QStringLiteral("SCAVI"));
    ASSERT_TRUE(p->TableQUADRO.post());
    ASSERT_TRUE(salvaCome(QStringLiteral("Fonte.qk5")));
    chiudiTutto();

    p = nuovo();
    ASSERT_TRUE(p);
    const int cartelle = cartelleLavoro().size();
    dialoghi->setNextFileName(dati(QStringLiteral("Fonte.qk5")));
    dialoghi->setNextAnswer(ui::Button::Ok);
    p->PrelevaDaAltroCapitolato();
    // The file dialog opens in Settaggi::DataPath. The unchanged count of working folders shows
    // that reading the source document leaves no extra folder behind.
    EXPECT_EQ(dialoghi->fileRequests().last().folder, Settaggi::DataPath) << "where documents are opened";
    EXPECT_EQ(dialoghi->lastText(), QStringLiteral("Prelevare i dati generali dalla pratica selezionata?"));
    p->TableDATI.first();
    EXPECT_EQ(p->TableDATI.fieldByName(QStringLiteral("COMUNE")).asString(), QStringLiteral("Trento"));
    // The range is cancelled again so that recordCount and locate cover every QUADRO row, not only
    // the filtered ones.
    p->TableQUADRO.cancelRange();
    EXPECT_EQ(p->TableQUADRO.recordCount(), 24);
    EXPECT_TRUE(p->TableQUADRO.locate({QStringLiteral("DESCRIZIONE")}, {QStringLiteral("SCAVI")}));
    EXPECT_TRUE(p->Modificato());
    EXPECT_EQ(cartelleLavoro().size(), cartelle);
}

// Command 21 looks in the articles after the current one for the next "#DATI-MANCANTI#" marker and
// selects it in the editor.
TEST_F(Pratica, TrovaDatiMancantiPassaDaUnArticoloAllAltro)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const int a = aggiungiArticolo(*p, 1, QStringLiteral("A"), rtfDi(QStringLiteral("completo")));
    const int b = aggiungiArticolo(*p, 1, QStringLiteral("B"), rtfDi(QStringLiteral("Importo: #DATI-MANCANTI# euro")));
    p->VaiArticolo(a);
    p->EseguiComando(21);
    EXPECT_EQ(p->ArticoloCorrente(), b);
    EXPECT_EQ(p->TXTextControl1().selText(), QStringLiteral("#DATI-MANCANTI#"));
    // None after it: asked; Yes starts again from the first article and finds it.
    dialoghi->setNextAnswer(ui::Button::Yes);
    // No marker follows b's marker, so the restart question is asked. Yes restarts from the first
    // article and finds b's marker again.
    p->EseguiComando(21);
    EXPECT_EQ(dialoghi->lastText(),
              QStringLiteral("Identificativo #DATI-MANCANTI# non trovato. Riprendere la ricerca dall'inizio?"));
    EXPECT_EQ(p->ArticoloCorrente(), b);
    EXPECT_EQ(p->TXTextControl1().selText(), QStringLiteral("#DATI-MANCANTI#"));

    // A document without markers says so after the restart.
    p->TXTextControl1().setText(QStringLiteral("completato"));
    p->VaiArticolo(a);
    dialoghi->clear();
    dialoghi->setNextAnswer(ui::Button::Yes);
    p->EseguiComando(21);
    EXPECT_EQ(dialoghi->lastText(), QStringLiteral("Non ci sono #DATI-MANCANTI# all'interno del documento."));
}

// Ctrl+S underlines and Ctrl+G bolds the selection in the text view. The unchanged text shows that
// the keys are not typed in as letters.
TEST_F(Pratica, ITastiDiStileValgonoNelTesto)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    aggiungiArticolo(*p, 1, QStringLiteral("A"));
    richtext::TextControlModel& tx = p->TXTextControl1();
    tx.setText(QStringLiteral("parola"));
    tx.setSelStart(0);
    tx.setSelLength(6);
    QTest::keyClick(p->vistaTesto(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(tx.fontUnderline(), 1);
    QTest::keyClick(p->vistaTesto(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(tx.fontBold(), 1);
    EXPECT_EQ(tx.text(), QStringLiteral("parola"));
}

// Command 13 (select all) and command 12 (undo) act only when the rich text control holds the
// focus, as ControlloAttivo reports. The test skips where the platform gives no keyboard focus.
TEST_F(Pratica, SelezionaTuttoEAnnullaSoloNelTesto)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    aggiungiArticolo(*p, 1, QStringLiteral("A"));
    richtext::TextControlModel& tx = p->TXTextControl1();
    QApplication::setActiveWindow(&finestra->principale);
    p->albero()->setFocus();
    if (QApplication::focusWidget() != p->albero())
        GTEST_SKIP() << "no keyboard focus on this platform";
    tx.setText(QStringLiteral("testo"));
    p->EseguiComando(13); // the tree has the focus: nothing happens
    EXPECT_EQ(tx.selLength(), 0);
    p->vistaTesto()->setFocus();
    EXPECT_EQ(p->ControlloAttivo(), DocumentoAttivo::Controllo::TestoRicco);
    p->EseguiComando(13);
    EXPECT_EQ(tx.selText(), QStringLiteral("testo"));
    // Typing replaces the whole selection, and the undo that follows restores "testo".
    QTest::keyClicks(p->vistaTesto(), QStringLiteral("x"));
    EXPECT_EQ(tx.text(), QStringLiteral("x"));
    p->EseguiComando(12);
    EXPECT_EQ(tx.text(), QStringLiteral("testo"));
}

// Each navigation link sets the main page and the data page, and shows the link's caption,
// preceded by a space, in the title label. The window opens on main page 1.
TEST_F(Pratica, LaBarraDiNavigazioneSceglieLaPagina)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    auto* titolo = p->findChild<QLabel*>(QStringLiteral("TitoloPanelVramtPAGINE"));
    ASSERT_TRUE(titolo);
    EXPECT_EQ(p->PaginaPrincipale(), 1);
    const struct {
        const char* link;
        int pagina;
        int dati;
    } casi[] = {{"Dati dell'opera", 0, 0},      {"Dati economici", 0, 1},        {"Campi liberi", 0, 2},
                {"Variabili libere", 0, 3},     {"Altri dati (parte prima)", 0, 4}, {"Struttura del documento", 1, 4}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.link);
        p->dxNavBar1LinkClick(QString::fromUtf8(c.link));
        EXPECT_EQ(p->PaginaPrincipale(), c.pagina);
        EXPECT_EQ(p->PaginaDati(), c.dati);
        EXPECT_EQ(titolo->text(), QStringLiteral(" ") + QString::fromUtf8(c.link));
    }
}

// The compose hooks are replaced with recorders. Command 16 runs the question check and then the
// missing-data check, and it stops there while the data are incomplete.
TEST_F(Pratica, LaCompostaPassaPerIControlli)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    QStringList passi;
    InterfacceDocumento::ControllaDomande = [&](TPraticaForm&) { passi << QStringLiteral("domande"); };
    bool datiCompleti = false;
    InterfacceDocumento::ControllaDatiMancanti = [&](TPraticaForm&) {
        passi << QStringLiteral("dati");
        return datiCompleti;
    };
    InterfacceDocumento::EseguiComponiDocumento = [&](const QString& cartella, const QString&, QString& uscita,
                                                      bool debug, bool stampa) {
        passi << QStringLiteral("componi %1 %2").arg(debug).arg(stampa);
        EXPECT_EQ(cartella, p->CartellaDocumento());
        uscita.clear();
    };
    p->EseguiComando(16);
    EXPECT_EQ(passi, (QStringList{QStringLiteral("domande"), QStringLiteral("dati")}));
    // Stopping at the data check leaves no file of eliminated chapters.
    EXPECT_FALSE(QFileInfo::exists(FileCapitoliEliminati()));
    passi.clear();
    datiCompleti = true;
    // Command 28 runs both checks and then composes with debug 0 and print 1. Command 27 composes
    // directly with debug 1 and print 0.
    p->EseguiComando(28);
    EXPECT_EQ(passi, (QStringList{QStringLiteral("domande"), QStringLiteral("dati"), QStringLiteral("componi 0 1")}));
    passi.clear();
    p->EseguiComando(27); // no checks
    EXPECT_EQ(passi, (QStringList{QStringLiteral("componi 1 0")}));

    // A missing reference asks first; Yes goes on.
    passi.clear();
    aggiungiArticolo(*p, 1, QStringLiteral("A"), rtfDi(QStringLiteral("$Articolo(NESSUNO)$")));
    dialoghi->clear();
    dialoghi->setNextAnswer(ui::Button::Yes);
    // A missing reference brings up a warning before composing, and answering Yes continues
    // through all three steps.
    p->EseguiComando(16);
    EXPECT_TRUE(dialoghi->lastText().startsWith(QStringLiteral("Il capitolato creato risulta incompleto")));
    EXPECT_EQ(passi.size(), 3);
    // The hooks are reset to nullptr so that later tests get the default behaviour.
    InterfacceDocumento::ControllaDomande = nullptr;
    InterfacceDocumento::ControllaDatiMancanti = nullptr;
    InterfacceDocumento::EseguiComponiDocumento = nullptr;
}

TEST_F(Pratica, UnCompostoPerQuilletCheNonSiApreDiceDoveResta)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const int tipo = Settaggi::TipoWP;
    const QString cartellaQuillet = Settaggi::QuilletBinPath;
    // Word processor type 0, with the Quillet path pointing to a folder that does not exist, makes
    // the composed file impossible to open here.
    Settaggi::TipoWP = 0;
    Settaggi::QuilletBinPath = dir.filePath(QStringLiteral("senza-quillet"));
    const QString composto = dir.filePath(QStringLiteral("Capitolato.VRAMT"));
    QFile file(composto);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The hook skips composition and reports the empty file created above as its output.
    InterfacceDocumento::EseguiComponiDocumento = [&](const QString&, const QString&, QString& uscita, bool, bool) {
        uscita = composto;
    };
    dialoghi->clear();
    dialoghi->setNextAnswer(ui::Button::Yes);
    p->EseguiComando(16);
    // The hook and the settings are restored before any ASSERT, so a failing check cannot leave
    // them changed for later tests.
    InterfacceDocumento::EseguiComponiDocumento = nullptr;
    Settaggi::TipoWP = tipo;
    Settaggi::QuilletBinPath = cartellaQuillet;
    ASSERT_EQ(dialoghi->messages().size(), 2);
    EXPECT_TRUE(dialoghi->texts().first().endsWith(QStringLiteral("Si desidera aprirlo con l'applicazione associata?")));
    // After Yes to the offer to open the file with the associated application, the second message
    // names the saved file with native separators, and the file stays on disk.
    EXPECT_EQ(dialoghi->lastText(), QStringLiteral("Il documento è stato salvato nel file \"%1\", ma non può essere "
                                                   "aperto qui: il programma Quillet non è installato.")
                                        .arg(QDir::toNativeSeparators(composto)));
    EXPECT_TRUE(QFileInfo::exists(composto));
}

// A normal document shows QUADRO tab 4 and hides tab 5. A SUPERBONUS document, once reopened from
// disk, shows tab 5 and hides tabs 4 and 3.
TEST_F(Pratica, IDocumentiSuperbonusMostranoLeLoroCategorie)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    auto* schede = p->findChild<QTabBar*>(QStringLiteral("cxPageControlQUADRO"));
    ASSERT_TRUE(schede);
    EXPECT_TRUE(schede->isTabVisible(4));
    EXPECT_FALSE(schede->isTabVisible(5));
    p->TableDATI.first();
    p->TableDATI.edit();
    p->TableDATI.fieldByName(QStringLiteral("SUPERBONUS")).setBoolean(true);
    ASSERT_TRUE(p->TableDATI.post());
    ASSERT_TRUE(salvaCome(QStringLiteral("Privati.qk5")));
    chiudiTutto();
    ASSERT_TRUE(ApriDocumento(*finestra, Mittente::Recenti, dati(QStringLiteral("Privati.qk5"))));
    // The window is looked up again through attiva(), because the old pointer p went away with
    // chiudiTutto.
    schede = attiva()->findChild<QTabBar*>(QStringLiteral("cxPageControlQUADRO"));
    EXPECT_FALSE(schede->isTabVisible(4));
    EXPECT_TRUE(schede->isTabVisible(5));
    EXPECT_FALSE(schede->isTabVisible(3));
}
