// The template editor's tree commands: its pop-up menu, search and drops.
#include "ModificaModelloBaseForm.h"

#include "AlberoArgomenti.h"
#include "AlberoModello.h"
#include "CursoreAttesa.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "ModificaAlbero.h"
#include "SelectComponentiForm.h"
#include "richtext/TextControl.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kPADRE = QStringLiteral("PADRE");
const QString kIDUNICO = QStringLiteral("IDUNICO");

// The standard find dialog: text, whole word, match case, direction.
bool ChiediRicerca(QWidget* parent, ModelloBase::OpzioniRicerca& opzioni)
{
    QDialog dialogo(parent);
    dialogo.setObjectName(QStringLiteral("FindDialog1"));
    dialogo.setWindowTitle(QStringLiteral("Trova"));
    auto* forma = new QFormLayout(&dialogo);
    auto* testo = new QLineEdit(opzioni.testo, &dialogo);
    auto* intere = new QCheckBox(QStringLiteral("Solo parole intere"), &dialogo);
    auto* maiuscole = new QCheckBox(QStringLiteral("Maiuscole/minuscole"), &dialogo);
    auto* giu = new QRadioButton(QStringLiteral("Giù"), &dialogo);
    auto* su = new QRadioButton(QStringLiteral("Su"), &dialogo);
    intere->setChecked(opzioni.paroleIntere);
    maiuscole->setChecked(opzioni.maiuscole);
    (opzioni.giu ? giu : su)->setChecked(true);
    forma->addRow(QStringLiteral("Trova:"), testo);
    forma->addRow(intere);
    forma->addRow(maiuscole);
    forma->addRow(QStringLiteral("Direzione:"), giu);
    forma->addRow(QString(), su);
    auto* pulsanti = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    pulsanti->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Trova successivo"));
    QObject::connect(pulsanti, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(pulsanti, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    forma->addRow(pulsanti);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    opzioni = {testo->text(), giu->isChecked(), maiuscole->isChecked(), intere->isChecked()};
    return true;
}

} // namespace

void TModificaModelloBaseForm::CreaPopupAlbero()
{
    struct Voce {
        const char* testo;
        const char* nome;
        QKeySequence tasto;
        std::function<void()> azione;
    };
    const Voce voci[] = {
        {"Appendi", "MenuItemAPPENDI", QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { MenuItemAPPENDIClick(); }},
        {"Inserisci", "MenuItemINSERISCI", QKeySequence(Qt::SHIFT | Qt::Key_Insert),
         [this] { MenuItemINSERISCIClick(); }},
        {"Elimina", "MenuItemELIMINA", QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { MenuItemELIMINAClick(); }},
        {nullptr, nullptr, {}, {}},
        {"Copia", "MenuItemCOPIA", {}, [this] { MenuItemCOPIAClick(); }},
        {"Incolla", "MenuItemINCOLLA", {}, [this] { MenuItemINCOLLAClick(); }},
        {nullptr, nullptr, {}, {}},
        {"Sposta su", "MenuItemSPOSTASU", QKeySequence(Qt::CTRL | Qt::Key_PageUp),
         [this] { MenuItemSPOSTASUClick(true); }},
        {"Sposta giù", "MenuItemSPOSTAGIU", QKeySequence(Qt::CTRL | Qt::Key_PageDown),
         [this] { MenuItemSPOSTASUClick(false); }},
        {nullptr, nullptr, {}, {}},
        {"Trova ...", "MenuItemTROVA", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { MenuItemTROVAClick(); }},
        {"Trova prossimo ...", "MenuItemTROVAPROSSIMO", QKeySequence(Qt::Key_F3),
         [this] { MenuItemTROVAPROSSIMOClick(); }},
        {nullptr, nullptr, {}, {}},
        {"Inserisci Modalità di Esecuzione", "MenuItemMODALITA", {},
         [this] { MenuItemMODALITAClick(ModificaAlbero::kMODALITAESECUZIONE); }},
        {"Inserisci Norme di Misurazione", "MenuItemNORME", {},
         [this] { MenuItemMODALITAClick(ModificaAlbero::kNORMEMISURAZIONE); }},
        {"Inserisci Materiali", "MenuItemMATERIALI", {},
         [this] { MenuItemMODALITAClick(ModificaAlbero::kQUALITAMATERIALI); }},
    };
    PopupMenuAlbero = new QMenu(this);
    PopupMenuAlbero->setObjectName(QStringLiteral("PopupMenuAlbero"));
    for (const Voce& v : voci) {
        if (!v.testo) {
            PopupMenuAlbero->addSeparator();
            continue;
        }
        QAction* a = PopupMenuAlbero->addAction(QString::fromUtf8(v.testo));
        a->setObjectName(QString::fromLatin1(v.nome));
        connect(a, &QAction::triggered, this, v.azione);
        if (!v.tasto.isEmpty()) {
            a->setShortcut(v.tasto);
            // The editing keys act while the tree has the focus, so the text
            // keeps its own; the search keys act in the whole window.
            const bool ricerca = v.tasto == QKeySequence(Qt::CTRL | Qt::Key_F) || v.tasto == QKeySequence(Qt::Key_F3);
            a->setShortcutContext(ricerca ? Qt::WindowShortcut : Qt::WidgetShortcut);
            (ricerca ? static_cast<QWidget*>(this) : cxDBTreeListINDICE)->addAction(a);
        }
    }
    CollegaMenuContestuale(cxDBTreeListINDICE, PopupMenuAlbero);
}

void TModificaModelloBaseForm::MenuItemAPPENDIClick()
{
    if (!RigaCorrente())
        return;
    NuovoArgomento nuovo;
    if (!ChiediNuovoArgomento(TableINDICE.fieldByName(kIDUNICO).asInteger(), TableINDICE.fieldByName(kPADRE).asInteger(),
                              nuovo))
        return;
    TableINDICE.disableControls();
    const int id = ModificaAlbero::AppendiArgomento(TableINDICE, nuovo.padre, nuovo.titolo);
    TableINDICE.enableControls();
    if (id)
        RiempiAlbero(id);
}

void TModificaModelloBaseForm::MenuItemINSERISCIClick()
{
    if (!RigaCorrente())
        return;
    TableINDICE.disableControls();
    const int nuovo = ModificaAlbero::InserisciArgomento(TableINDICE);
    TableINDICE.enableControls();
    RiempiAlbero(nuovo ? nuovo : IdCorrente());
}

void TModificaModelloBaseForm::MenuItemELIMINAClick()
{
    if (!RigaCorrente() || TableINDICE.fieldByName(kPADRE).asInteger() < 0)
        return;
    if (!ConfermaOkAnnulla(QStringLiteral("Eliminare l'argomento attualmente selezionato nell'indice?"),
                           QStringLiteral("CANCEL")))
        return;
    const int id = TableINDICE.fieldByName(kIDUNICO).asInteger();
    const int padre = TableINDICE.fieldByName(kPADRE).asInteger();
    m_idCaricato = 0; // its text goes with it
    ModificaAlbero::EliminaArgomento(TableINDICE, id);
    RiempiAlbero(padre);
}

void TModificaModelloBaseForm::MenuItemCOPIAClick()
{
    if (RigaCorrente())
        ModelloBase::CopiaArgomento(TableINDICE, TableINDICE.fieldByName(kIDUNICO).asInteger());
}

void TModificaModelloBaseForm::MenuItemINCOLLAClick()
{
    if (!RigaCorrente())
        return;
    const int destinazione = TableINDICE.fieldByName(kIDUNICO).asInteger();
    int nuovo = 0;
    QString errore;
    ModelloBase::EsitoIncolla esito;
    {
        const CursoreAttesa attesa;
        esito = ModelloBase::IncollaArgomento(TableINDICE, destinazione, &nuovo, &errore);
    }
    switch (esito) {
    case ModelloBase::EsitoIncolla::NienteDaIncollare: return;
    case ModelloBase::EsitoIncolla::DaDocumento:
        MessaggioInformazione(QStringLiteral("Gli argomenti copiati da un documento non possono essere incollati "
                                             "in un modello base.\r\nCopiare gli argomenti da un modello base."));
        return;
    case ModelloBase::EsitoIncolla::Errore:
        MessaggioErrore(QStringLiteral("Impossibile incollare gli argomenti.\r\n") + errore);
        RiempiAlbero(destinazione);
        return;
    case ModelloBase::EsitoIncolla::Incollato: RiempiAlbero(nuovo ? nuovo : destinazione); return;
    }
}

void TModificaModelloBaseForm::MenuItemSPOSTASUClick(bool su)
{
    if (!RigaCorrente())
        return;
    const int id = TableINDICE.fieldByName(kIDUNICO).asInteger();
    TableINDICE.disableControls();
    const bool spostato = ModificaAlbero::SpostaArgomento(TableINDICE, su);
    TableINDICE.enableControls();
    if (spostato)
        RiempiAlbero(id);
}

void TModificaModelloBaseForm::MenuItemMODALITAClick(const QString& archivio)
{
    if (!RigaCorrente())
        return;
    const QTreeWidgetItem* nodo = cxDBTreeListINDICE->currentItem();
    const bool capitolo = !nodo->parent() || !nodo->parent()->parent(); // level 0 or 1
    const int padre = TableINDICE.fieldByName(capitolo ? kIDUNICO : kPADRE).asInteger();
    QString elenco = kInsFromPratica;
    EseguiSelectComponenti(archivio, elenco);
    if (elenco.isEmpty() || elenco == kInsFromPratica)
        return;
    QString errore;
    TableINDICE.disableControls();
    const int inseriti = ModificaAlbero::InserisciDaArchivio(TableINDICE, padre, archivio, elenco, &errore);
    TableINDICE.enableControls();
    if (inseriti < 0)
        MessaggioErrore(QStringLiteral("Impossibile inserire i componenti.\r\n") + errore);
    RiempiAlbero(IdCorrente());
}

void TModificaModelloBaseForm::MenuItemTROVAClick()
{
    if (ChiediRicerca(this, FindDialog1))
        FindDialog1Find();
}

void TModificaModelloBaseForm::MenuItemTROVAPROSSIMOClick()
{
    cxDBTreeListINDICE->setFocus();
    FindDialog1Find();
}

void TModificaModelloBaseForm::FindDialog1Find()
{
    if (FindDialog1.testo.isEmpty() || !RigaCorrente())
        return;
    bool trovato = false;
    {
        auto attesa = std::make_unique<CursoreAttesa>();
        TableINDICE.disableControls();
        trovato = ModelloBase::TrovaRiga(TableINDICE, FindDialog1);
        while (!trovato) {
            attesa.reset();
            if (!ConfermaOkAnnulla(QStringLiteral("Il testo non è stato trovato. Ricominciare la ricerca?"),
                                   QStringLiteral("CANCEL")))
                break;
            attesa = std::make_unique<CursoreAttesa>();
            FindDialog1.giu ? TableINDICE.first() : TableINDICE.last();
            trovato = ModelloBase::TrovaRiga(TableINDICE, FindDialog1, true);
        }
        TableINDICE.enableControls();
    }
    if (!trovato)
        return;
    VaiNodo(TableINDICE.fieldByName(kIDUNICO).asInteger());
    int opzioni = 0;
    if (FindDialog1.paroleIntere)
        opzioni |= richtext::FindWholeWord;
    if (FindDialog1.maiuscole)
        opzioni |= richtext::FindMatchCase;
    TXTextControl1->model().find(FindDialog1.testo, 0, opzioni);
    TXTextControl1->refresh();
    TXTextControl1->notifyCaret();
    TXTextControl1->setFocus();
}

void TModificaModelloBaseForm::Trascina(int idTrascinato, int idDestinazione, bool copia)
{
    if (!RigaCorrente() || idTrascinato <= 0 || idDestinazione <= 0)
        return;
    if (!copia) {
        if (ModificaAlbero::SpostaSotto(TableINDICE, idTrascinato, idDestinazione))
            RiempiAlbero(idTrascinato);
        return;
    }
    int nuovo = 0;
    if (ModelloBase::CopiaArgomento(TableINDICE, idTrascinato)
        && ModelloBase::IncollaArgomento(TableINDICE, idDestinazione, &nuovo) == ModelloBase::EsitoIncolla::Incollato)
        RiempiAlbero(nuovo);
}
