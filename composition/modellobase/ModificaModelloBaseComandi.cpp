// The template editor's tree commands: its pop-up menu, search and drops.
#include "ModificaModelloBaseForm.h"

#include "AlberoArgomenti.h"
#include "AlberoModello.h"
#include "ComandiAlbero.h"
#include "CursoreAttesa.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "ModificaAlbero.h"
#include "RicercaArticoli.h"
#include "TestoRiga.h"
#include "richtext/TextControl.h"

#include <QAction>
#include <QMenu>

namespace {

const QString kPADRE = QStringLiteral("PADRE");
const QString kIDUNICO = QStringLiteral("IDUNICO");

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
    if (const int id = ComandiAlbero::Appendi(TableINDICE))
        RiempiAlbero(id);
}

void TModificaModelloBaseForm::MenuItemINSERISCIClick()
{
    if (!RigaCorrente())
        return;
    const int nuovo = ComandiAlbero::Inserisci(TableINDICE);
    RiempiAlbero(nuovo ? nuovo : IdCorrente());
}

void TModificaModelloBaseForm::MenuItemELIMINAClick()
{
    if (!RigaCorrente())
        return;
    int padre = 0;
    if (!ComandiAlbero::Elimina(TableINDICE, &padre))
        return;
    m_testo->Dimentica(); // its text went with it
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
    if (const int id = ComandiAlbero::Sposta(TableINDICE, su))
        RiempiAlbero(id);
}

void TModificaModelloBaseForm::MenuItemMODALITAClick(const QString& archivio)
{
    if (!RigaCorrente())
        return;
    const QTreeWidgetItem* nodo = cxDBTreeListINDICE->currentItem();
    const bool capitolo = !nodo->parent() || !nodo->parent()->parent(); // level 0 or 1
    const int padre = TableINDICE.fieldByName(capitolo ? kIDUNICO : kPADRE).asInteger();
    if (ComandiAlbero::InserisciDaArchivio(TableINDICE, padre, archivio) != 0)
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
    if (!TrovaRigaORicomincia(TableINDICE, FindDialog1, true))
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
