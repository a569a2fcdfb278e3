/*
 * Builds the editor of one component archive: a search row, the tree of the archive's rows next to
 * a title field and a rich-text control with its ruler, and a close button. Each cursor move goes
 * through the table's afterScroll hook, which loads the current row's DESCRIZIONE into the control
 * and decides whether it may be typed in. m_testo records which row the shown text belongs to and
 * writes it back when the control is left, before each tree operation and on closing. Append,
 * delete, duplicate and move all run through Operazione, which stores pending changes first and
 * refills the tree afterwards.
 */
#include "ComponentiForm.h"

#include "AlberoArchivio.h"
#include "Ambiente.h"
#include "ArchivioComponenti.h"
#include "EditorEsteso.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "RicercaVoce.h"
#include "RoutineTabelle.h"
#include "RoutineTesto.h"
#include "TestoRiga.h"
#include "richtext/Ruler.h"
#include "richtext/Rtf.h"
#include "richtext/TextControl.h"
#include "ui/DbEdit.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kTITOLO = QStringLiteral("TITOLO");
const QString kDESCRIZIONE = QStringLiteral("DESCRIZIONE");

struct Variabile {
    const char* caption; // UTF-8
    const char* chiave;
};

const Variabile DatiGenerali[] = {
    {"Comune", "$COMUNE$"},
    {"Provincia", "$PROVINCIA$"},
    {"Oggetto dell'opera", "$OGGETTO$"},
    {"Committente", "$COMMITTENTE$"},
    {"Data di inizio lavori", "$DATA-INIZIO-LAVORI$"},
    {"Numero di giorni previsti", "$NUMERO-GIORNI-ULTIMAZIONE$"},
    {"Penale giornaliera", "$PENALE-GIORNALIERA$"},
    {"Elenco delle opere", "$ELENCO-OPERE$"},
    {"Elenco tavole di progetto", "$ELENCO-TAVOLE-PROGETTO$"},
    {"Note", "$NOTE$"},
};

const Variabile DatiEconomici[] = {
    {"Importo Lavori", "$IMPORTO-LORDO-LAVORI$"},
    {"Importo lavori a Misura", "$IMPORTO-LAVORI-MISURA$"},
    {"Importo lavori a Corpo", "$IMPORTO-LAVORI-CORPO$"},
    {"Importo lavori in Economia", "$IMPORTO-LAVORI-ECONOMIA$"},
    {"Importo oneri Sicurezza", "$IMPORTO-ONERI-SICUREZZA$"},
    {"Somme a disposizione", "$SOMMA-AMMINISTRAZIONE$"},
};

// Adds a menu entry whose shortcut also works while the destinatario widget has the focus and the
// menu is closed. The action is added to that widget as well, and its context is WidgetShortcut,
// so the same keys in another widget do nothing. The menu is the connection's context object, so
// the lambda stops being called once the menu is destroyed.
QAction* Voce(QMenu* menu, QWidget* destinatario, const QString& testo, const QKeySequence& scorciatoia,
              const std::function<void()>& azione)
{
    QAction* a = menu->addAction(testo);
    a->setShortcut(scorciatoia);
    a->setShortcutContext(Qt::WidgetShortcut);
    destinatario->addAction(a);
    QObject::connect(a, &QAction::triggered, menu, azione);
    return a;
}

} // namespace

TComponentiForm::TComponentiForm(const QString& tabella, const QString& caption, bool manutenzione, QWidget* parent)
    : TArchivioForm(QStringLiteral("ComponentiForm"), caption, parent)
    , m_manutenzione(manutenzione)
{
    resize(1100, 720);

    auto* colonna = new QVBoxLayout(this);
    AggiungiRicerca(colonna);
    auto* divisore = new QSplitter(Qt::Horizontal, this);
    cxDBTreeListCOMPONENTI = new QTreeWidget(divisore);
    cxDBTreeListCOMPONENTI->setObjectName(QStringLiteral("cxDBTreeListCOMPONENTI"));
    auto* destra = new QWidget(divisore);
    auto* colonnaDestra = new QVBoxLayout(destra);
    colonnaDestra->setContentsMargins(0, 0, 0, 0);
    auto* rigaTitolo = new QHBoxLayout;
    auto* etichetta = new QLabel(QStringLiteral(" Titolo:"), destra);
    cxDBTextEditTITOLO = new ui::DbEdit(destra);
    cxDBTextEditTITOLO->setObjectName(QStringLiteral("cxDBTextEditTITOLO"));
    cxDBTextEditTITOLO->setUpperCase(true);
    etichetta->setBuddy(cxDBTextEditTITOLO);
    rigaTitolo->addWidget(etichetta);
    rigaTitolo->addWidget(cxDBTextEditTITOLO, 1);
    colonnaDestra->addLayout(rigaTitolo);
    TXRulerCOMPONENTI = new richtext::TTXRuler(destra);
    TXTextControlCOMPONENTI = new richtext::TTXTextControl(destra);
    TXTextControlCOMPONENTI->setObjectName(QStringLiteral("TXTextControlCOMPONENTI"));
    TXRulerCOMPONENTI->setTextControl(TXTextControlCOMPONENTI);
    colonnaDestra->addWidget(TXRulerCOMPONENTI);
    colonnaDestra->addWidget(TXTextControlCOMPONENTI, 1);
    divisore->setStretchFactor(0, 1);
    divisore->setStretchFactor(1, 3);
    divisore->setSizes({300, 800});
    colonna->addWidget(divisore, 1);
    cxButtonCHIUDI = AggiungiChiudi(colonna, QStringLiteral("cxButtonCHIUDI"));

    // The page of the archive texts.
    ImpostaPaginaA4(TXTextControlCOMPONENTI->model());
    TXTextControlCOMPONENTI->setViewMode(0);
    TXTextControlCOMPONENTI->setScrollBars(3);
    // m_testo works on the control's model and on the DESCRIZIONE field, so loading, change
    // tracking and writing back all go through one object.
    m_testo = std::make_unique<TestoRiga>(TXTextControlCOMPONENTI->model(), kDESCRIZIONE);
    connect(TXTextControlCOMPONENTI, &richtext::TTXTextControl::OnExit, this,
            &TComponentiForm::TXTextControlCOMPONENTIExit);

    // If the archive cannot be opened, m_pronto stays false and the widgets stay unbound. done()
    // then closes without trying to store a text.
    if (!ApriArchivio(DBISAMTableCOMPONENTI, tabella))
        return;
    m_pronto = true;
    // Only an archive with the order index can be moved item by item. Otherwise the rows keep the
    // table's default order, and the two move entries are hidden below.
    const bool ordine = ArchivioComponenti::HaOrdine(DBISAMTableCOMPONENTI);
    if (ordine)
        DBISAMTableCOMPONENTI.setIndexName(ArchivioComponenti::kOrdineIndex);
    DBISAMTableCOMPONENTI.first();

    if (m_manutenzione) {
        CreaMenuAlbero();
        CreaMenuTesto();
        MenuItemSPOSTASU->setVisible(ordine);
        MenuItemSPOSTAGIU->setVisible(ordine);
    }

    // The first text is loaded before the hook is set, so the right side is already filled when
    // the tree is built from the row the cursor is on.
    DBISAMTableCOMPONENTIAfterScroll();
    MostraAlbero(cxDBTreeListCOMPONENTI, DBISAMTableCOMPONENTI, style()->standardIcon(QStyle::SP_FileIcon));
    cxDBTextEditTITOLO->setField(&DBISAMTableCOMPONENTI, kTITOLO);
    DBISAMTableCOMPONENTI.afterScroll = [this](tables::Table&) { DBISAMTableCOMPONENTIAfterScroll(); };
    // After a post the tree label is refreshed, so a changed title shows in the tree without
    // refilling it.
    DBISAMTableCOMPONENTI.afterPost = [this](tables::Table&) { Albero->AggiornaTesto(); };

    // While a search moves the cursor, no text is loaded for each row it passes. Afterwards the
    // hook is set again and the text of the row found is loaded once.
    Ricerca->primaDellaRicerca = [this] { DBISAMTableCOMPONENTI.afterScroll = nullptr; };
    Ricerca->dopoLaRicerca = [this] {
        DBISAMTableCOMPONENTI.afterScroll = [this](tables::Table&) { DBISAMTableCOMPONENTIAfterScroll(); };
        DBISAMTableCOMPONENTIAfterScroll();
    };
    CampiSecondoRiga();
    // Enter stays a paragraph break in the text.
    CollegaEventiControlli(this, {TXTextControlCOMPONENTI});
}

TComponentiForm::~TComponentiForm()
{
    // The hooks are dropped first, so the posts and cursor moves done while closing no longer call
    // into this form's widgets.
    DBISAMTableCOMPONENTI.afterScroll = nullptr;
    DBISAMTableCOMPONENTI.afterPost = nullptr;
    // Closing while the title or the text still has the focus keeps its change.
    TArchivioForm::RegistraModifiche();
    // The text is written back before the table is posted, so a change made in the control reaches
    // the row that PostaTabelle stores.
    TXTextControlCOMPONENTIExit();
    PostaTabelle({&DBISAMTableCOMPONENTI}, true);
}

// The title goes first through the base class, then the text. The result is only the text's,
// because only a text that cannot be stored makes the caller stop.
bool TComponentiForm::RegistraModifiche()
{
    TArchivioForm::RegistraModifiche();
    return TestoRegistrato();
}

bool TComponentiForm::TestoRegistrato(bool chiusura)
{
    return m_testo->RegistraOSegnala(DBISAMTableCOMPONENTI, kTITOLO, chiusura);
}

// Runs on every way of closing. TestoRegistrato(true) may leave the dialog open, and in that case
// the base done() is never reached. When the archive was never opened, nothing is stored and the
// dialog just closes.
void TComponentiForm::done(int risultato)
{
    TArchivioForm::RegistraModifiche();
    if (m_pronto && !TestoRegistrato(true))
        return;
    TArchivioForm::done(risultato);
}

// Only built in maintainer mode. Without it, PopupMenuAlbero stays null and the tree has no
// context menu and no item shortcuts.
void TComponentiForm::CreaMenuAlbero()
{
    QWidget* albero = cxDBTreeListCOMPONENTI;
    PopupMenuAlbero = new QMenu(albero);
    Voce(PopupMenuAlbero, albero, QStringLiteral("Appendi"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
         [this] { Appendi1Click(); });
    Voce(PopupMenuAlbero, albero, QStringLiteral("Elimina"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
         [this] { Elimina1Click(); });
    Voce(PopupMenuAlbero, albero, QStringLiteral("Duplica"), QKeySequence(Qt::Key_F7), [this] { Duplica1Click(); });
    MenuItemSPOSTASU = Voce(PopupMenuAlbero, albero, QStringLiteral("Sposta su"), QKeySequence(Qt::CTRL | Qt::Key_Up),
                            [this] { MenuItemSPOSTASUClick(true); });
    MenuItemSPOSTAGIU = Voce(PopupMenuAlbero, albero, QStringLiteral("Sposta giù"),
                             QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { MenuItemSPOSTASUClick(false); });
    CollegaMenuContestuale(cxDBTreeListCOMPONENTI, PopupMenuAlbero);
}

void TComponentiForm::CreaMenuTesto()
{
    richtext::TTXTextControl* tx = TXTextControlCOMPONENTI;
    PopupMenuTesto = new QMenu(tx);
    Voce(PopupMenuTesto, tx, QStringLiteral("Annulla"), QKeySequence(Qt::CTRL | Qt::Key_Z), [tx] { tx->undo(); });
    PopupMenuTesto->addSeparator();
    Voce(PopupMenuTesto, tx, QStringLiteral("Taglia"), QKeySequence(Qt::CTRL | Qt::Key_X), [tx] { tx->clip(1); });
    Voce(PopupMenuTesto, tx, QStringLiteral("Copia"), QKeySequence(Qt::CTRL | Qt::Key_C), [tx] { tx->clip(2); });
    Voce(PopupMenuTesto, tx, QStringLiteral("Incolla"), QKeySequence(Qt::CTRL | Qt::Key_V), [tx] { tx->clip(3); });
    Voce(PopupMenuTesto, tx, QStringLiteral("Trova ..."), QKeySequence(Qt::CTRL | Qt::Key_F), [tx] { tx->showDialog(86, 1); });
    // Select all changes the mouse pointer while the selection is set and the caret is told about
    // it, then puts back the pointer it had before.
    Voce(PopupMenuTesto, tx, QStringLiteral("Seleziona Tutto"), QKeySequence(Qt::CTRL | Qt::Key_Clear), [tx] {
        const int puntatore = tx->mousePointer();
        tx->setMousePointer(11);
        tx->model().setSelStart(0);
        tx->model().setSelLength(-1);
        tx->notifyCaret();
        tx->setMousePointer(puntatore);
    });
    PopupMenuTesto->addSeparator();
    Voce(PopupMenuTesto, tx, QStringLiteral("Grassetto"), QKeySequence(Qt::CTRL | Qt::Key_G), [this] { Grassetto1Click(0); });
    Voce(PopupMenuTesto, tx, QStringLiteral("Italico"), QKeySequence(Qt::CTRL | Qt::Key_I), [this] { Grassetto1Click(1); });
    Voce(PopupMenuTesto, tx, QStringLiteral("Sottolineato"), QKeySequence(Qt::CTRL | Qt::Key_S),
         [this] { Grassetto1Click(2); });
    QMenu* allineamento = PopupMenuTesto->addMenu(QStringLiteral("Allineamento"));
    allineamento->addAction(QStringLiteral("Sinistra"), this, [this] { Grassetto1Click(10); });
    allineamento->addAction(QStringLiteral("Centrato"), this, [this] { Grassetto1Click(12); });
    allineamento->addAction(QStringLiteral("Destra"), this, [this] { Grassetto1Click(11); });
    allineamento->addAction(QStringLiteral("Giustificato"), this, [this] { Grassetto1Click(13); });
    PopupMenuTesto->addSeparator();
    Voce(PopupMenuTesto, tx, QStringLiteral("Editor Esteso"), QKeySequence(Qt::Key_F10), [this] { VisualizzaEditor1Click(); });
    QMenu* variabili = PopupMenuTesto->addMenu(QStringLiteral("Variabili"));
    // Each action keeps its own copy of the key, so a pick inserts that entry's key. Keys are read
    // as Latin-1, captions as UTF-8.
    const auto voci = [this](QMenu* menu, const Variabile* elenco, int quante) {
        for (int i = 0; i < quante; ++i) {
            const QString chiave = QString::fromLatin1(elenco[i].chiave);
            menu->addAction(QString::fromUtf8(elenco[i].caption), this, [this, chiave] { InserisciVariabile(chiave); });
        }
    };
    voci(variabili->addMenu(QStringLiteral("Dati Generali")), DatiGenerali, int(std::size(DatiGenerali)));
    voci(variabili->addMenu(QStringLiteral("Dati Economici")), DatiEconomici, int(std::size(DatiEconomici)));
    QMenu* liberi = variabili->addMenu(QStringLiteral("Campi Liberi"));
    // Free fields are numbered 1 to 20, from "$TESTO1$" with the caption "Campo Libero 1" up to
    // "$TESTO20$".
    for (int n = 1; n <= 20; ++n) {
        const QString chiave = QStringLiteral("$TESTO%1$").arg(n);
        liberi->addAction(QStringLiteral("Campo Libero %1").arg(n), this, [this, chiave] { InserisciVariabile(chiave); });
    }
    CollegaMenuContestuale(tx, PopupMenuTesto);
}

void TComponentiForm::DBISAMTableCOMPONENTIAfterScroll()
{
    // A text that is not RTF is shown as plain text, one the reader refuses
    // empty: the control never keeps the previous item's text.
    richtext::TextControlModel& tx = TXTextControlCOMPONENTI->model();
    // A closed or empty table counts as having no row. Its text is empty, and below it cannot be
    // edited either.
    const bool senzaRiga = !DBISAMTableCOMPONENTI.isOpen() || DBISAMTableCOMPONENTI.isEmpty();
    const QByteArray testo = senzaRiga ? QByteArray() : DBISAMTableCOMPONENTI.fieldByName(kDESCRIZIONE).asBytes();
    QString errore;
    bool leggibile = true;
    if (testo.isEmpty()) {
        tx.setText(QString());
    } else if (!IsRTF(testo)) {
        tx.setText(QString::fromUtf8(testo));
    } else if (!tx.loadRtf(testo, false, &errore)) {
        tx.setText(QString());
        leggibile = false;
        // The failing item's title is part of the message. The control is left empty, so its text
        // is not written back over the stored one.
        MessaggioErrore(QStringLiteral("Il testo di \"%1\" non si può leggere: %2")
                            .arg(DBISAMTableCOMPONENTI.fieldByName(kTITOLO).asString(), errore));
    }
    // The text takes input only in maintainer mode, on an item whose stored
    // text could be shown: what is typed always has its own item to go to.
    const bool modificabile = m_manutenzione && !senzaRiga && leggibile;
    TXTextControlCOMPONENTI->setEditMode(modificabile ? 0 : 2);
    // Caricato ties the shown text to the current row, so a later write goes there. Dimentica
    // drops that tie, so a read-only or empty text is never written anywhere.
    if (modificabile)
        m_testo->Caricato(DBISAMTableCOMPONENTI);
    else
        m_testo->Dimentica();
    TXTextControlCOMPONENTI->refresh();
}

void TComponentiForm::TXTextControlCOMPONENTIExit()
{
    // A text that cannot be stored now stays in the control: it is told
    // when another item or closing would take it away.
    m_testo->Registra(DBISAMTableCOMPONENTI);
}

// Storing comes first. If the text cannot be stored, the operation does not run, so what was typed
// is not left behind on a row the step leaves.
void TComponentiForm::Operazione(const std::function<void()>& passo)
{
    if (!RegistraModifiche())
        return;
    // Without the hook, the moves inside the step neither reload the text nor tie it to a row
    // half-way. The tree is frozen so it is not redrawn at each step.
    DBISAMTableCOMPONENTI.afterScroll = nullptr;
    cxDBTreeListCOMPONENTI->setUpdatesEnabled(false);
    passo();
    DBISAMTableCOMPONENTI.afterScroll = [this](tables::Table&) { DBISAMTableCOMPONENTIAfterScroll(); };
    // The tree is rebuilt from the table after the step, then the title field and the text are
    // read again for the row the step left the cursor on.
    Albero->Riempi();
    cxDBTreeListCOMPONENTI->setUpdatesEnabled(true);
    cxDBTextEditTITOLO->refresh();
    CampiSecondoRiga();
    DBISAMTableCOMPONENTIAfterScroll();
}

void TComponentiForm::Appendi1Click()
{
    Operazione([this] { ArchivioComponenti::Appendi(DBISAMTableCOMPONENTI); });
}

void TComponentiForm::Elimina1Click()
{
    // On an empty archive there is nothing to delete and no confirmation is asked. Otherwise the
    // question shows the item's title.
    if (DBISAMTableCOMPONENTI.isEmpty())
        return;
    const QString titolo = DBISAMTableCOMPONENTI.fieldByName(kTITOLO).asString();
    if (!ConfermaOkAnnulla(QStringLiteral("Eliminare il componente \r\n") + titolo + u'?', QStringLiteral("CANCEL")))
        return;
    Operazione([this] { ArchivioComponenti::Elimina(DBISAMTableCOMPONENTI); });
}

void TComponentiForm::Duplica1Click()
{
    Operazione([this] { ArchivioComponenti::Duplica(DBISAMTableCOMPONENTI); });
}

void TComponentiForm::MenuItemSPOSTASUClick(bool su)
{
    Operazione([this, su] { ArchivioComponenti::Sposta(DBISAMTableCOMPONENTI, su); });
}

// The command sets the attribute on the selection with format selection on, then puts back the
// previous setting. For example, "Centrato" sends 12, which reaches setAlignment as 12 - 10 = 2.
void TComponentiForm::Grassetto1Click(int comando)
{
    richtext::TextControlModel& tx = TXTextControlCOMPONENTI->model();
    const bool prima = tx.formatSelection();
    tx.setFormatSelection(true);
    // A style that is fully on (1) is turned off, anything else is turned on. Bold 0 becomes 1,
    // bold 1 becomes 0.
    const auto inverti = [](int valore) { return valore == 1 ? 0 : 1; }; // mixed (2) becomes 1
    switch (comando) {
    case 0: tx.setFontBold(inverti(tx.fontBold())); break;
    case 1: tx.setFontItalic(inverti(tx.fontItalic())); break;
    case 2: tx.setFontUnderline(inverti(tx.fontUnderline())); break;
    default: tx.setAlignment(comando - 10); break;
    }
    tx.setFormatSelection(prima);
    TXTextControlCOMPONENTI->refresh();
}

void TComponentiForm::InserisciVariabile(const QString& chiave)
{
    // A read-only control takes no variable. Otherwise the key replaces the current selection, for
    // example "$COMUNE$" over the selected words.
    if (TXTextControlCOMPONENTI->readOnly())
        return;
    TXTextControlCOMPONENTI->model().setSelText(chiave);
    TXTextControlCOMPONENTI->refresh();
}

void TComponentiForm::VisualizzaEditor1Click()
{
    if (DBISAMTableCOMPONENTI.isEmpty())
        return;
    richtext::TextControlModel& tx = TXTextControlCOMPONENTI->model();
    // The selection is collapsed before the editor gets the control's RTF. The editor's result
    // replaces the text only when it differs from NonSalvare.
    tx.setSelLength(0);
    QByteArray risultato;
    EseguiEditorEsteso(DBISAMTableCOMPONENTI.fieldByName(kTITOLO).asString(), tx.rtfSelText(), QString(), false,
                       risultato);
    if (risultato != NonSalvare)
        ScriviRTF(tx, risultato, false);
    TXTextControlCOMPONENTI->refresh();
    // The text changed by the editor is stored at once, without waiting for the control to be
    // left.
    TestoRegistrato();
}

void EseguiComponenti(const QString& tabella, const QString& caption)
{
    // Maintainer mode follows AmbienteSviluppoAttivo. The dialog lives on the stack and is
    // destroyed, with the posting its destructor does, when EseguiArchivio returns.
    TComponentiForm dialogo(tabella, caption, AmbienteSviluppoAttivo(), ui::dialogParent());
    EseguiArchivio(dialogo, QStringLiteral("Impossibile aprire l'archivio %1.").arg(tabella));
}
