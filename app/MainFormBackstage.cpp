// The backstage view: new-document variants, recent documents, open sources,
// save commands, import and closing.

#include "MainForm.h"

#include "Immagini.h"
#include "Settaggi.h"
#include "ui/Backstage.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>

namespace {

// Tab indices in the order CreaBackstage adds the tabs. The switch in
// dxRibbonBackstageView1TabClick and the setTabEnabled calls depend on this order.
enum Scheda { Nuovo, Apri, Salva, SalvaConNome, SalvaSuCloud, Importa, Chiudi };

// An empty hint falls back to the caption.
ui::GalleryItem Voce(const QString& caption, int immagine, const QString& hint = QString())
{
    ui::GalleryItem v;
    v.caption = caption;
    v.hint = hint.isEmpty() ? caption : hint;
    v.image = Immagine(immagine);
    return v;
}

} // namespace

// Builds the seven tabs and their galleries. bwgcMODELLI and bwgcMRU start hidden and are shown on
// demand by clicks in bwgcNUOVO and bwgcAPRI. The order of the addItem calls fixes the (group,
// index) pairs that the click handlers and AggiornaDisponibilita test.
void TMainForm::CreaBackstage()
{
    ui::BackstageView* b = m_backstage;
    const auto galleria = [this](const char* nome) {
        auto* g = new ui::Gallery(m_backstage);
        g->setObjectName(QString::fromLatin1(nome));
        m_gallerie.insert(g->objectName(), g);
        return g;
    };
    b->addTab(QStringLiteral("Nuovo"), QStringLiteral("Nuovo documento"));
    b->addTab(QStringLiteral("Apri"), QStringLiteral("Apri documento"));
    b->addTab(QStringLiteral("Salva"), QString(), false);
    b->addTab(QStringLiteral("Salva con nome"), QString(), false);
    b->addTab(QStringLiteral("Salva su cloud"), QStringLiteral("Salva su cloud"));
    b->addTab(QStringLiteral("Importa"), QStringLiteral("Importa documento"));
    b->addTab(QStringLiteral("Chiudi"), QString(), false);

    ui::Gallery* nuovo = galleria("bwgcNUOVO");
    int g = nuovo->addGroup(QStringLiteral("Capitolato speciale d'appalto"));
    nuovo->addItem(g, Voce(QStringLiteral("Autocomposizione"), Immagini::Autocomposizione));
    nuovo->addItem(g, Voce(QStringLiteral("Da modello"), Immagini::DaModello));
    nuovo->addItem(g, Voce(QStringLiteral("Da computo metrico"), Immagini::Computo));
    nuovo->addItem(g, Voce(QStringLiteral("Vuoto"), Immagini::Nuovo));
    g = nuovo->addGroup(QStringLiteral("Schema di contratto"));
    nuovo->addItem(g, Voce(QStringLiteral("Autocomposizione"), Immagini::Autocomposizione));
    b->addGallery(Nuovo, nuovo);
    ui::Gallery* modelli = galleria("bwgcMODELLI");
    modelli->hide();
    b->addGallery(Nuovo, modelli);

    ui::Gallery* apri = galleria("bwgcAPRI");
    g = apri->addGroup(QString(), false);
    apri->addItem(g, Voce(QStringLiteral("Documenti recenti"), Immagini::Recente));
    apri->addItem(g, Voce(QStringLiteral("Cartella dati"), Immagini::Cartella));
    apri->addItem(g, Voce(QStringLiteral("Computer"), Immagini::Computer));
    g = apri->addGroup(QStringLiteral("Funzionalità cloud"));
    // The cloud services are items 0 to 2 of group 1, and FTP is item 3. bwgcAPRIItemClick passes
    // indice + 1 to ApriDaCloud, so the first service goes as 1.
    for (const char* servizio : {"Google Drive", "Microsoft One Drive", "Dropbox"})
        apri->addItem(g, Voce(QString::fromLatin1(servizio), Immagini::Cloud));
    apri->addItem(g, Voce(QStringLiteral("Spazio FTP"), Immagini::Web));
    b->addGallery(Apri, apri);
    ui::Gallery* mru = galleria("bwgcMRU");
    mru->addGroup(QStringLiteral("Documenti recenti"), false);
    mru->hide();
    b->addGallery(Apri, mru);

    ui::Gallery* salvaCloud = galleria("bwgcSALVACLOUD");
    g = salvaCloud->addGroup(QString(), false);
    for (const char* servizio : {"Google Drive", "Microsoft One Drive", "Dropbox"})
        salvaCloud->addItem(g, Voce(QString::fromLatin1(servizio), Immagini::Cloud));
    salvaCloud->addItem(g, Voce(QStringLiteral("Spazio FTP"), Immagini::Web));
    b->addGallery(SalvaSuCloud, salvaCloud);

    ui::Gallery* importa = galleria("bwgcIMPORTA");
    importa->addItem(importa->addGroup(QString(), false),
                     Voce(QStringLiteral("Orvilo Tarvesi 1.0x"), Immagini::Converti));
    b->addGallery(Importa, importa);

    connect(b, &ui::BackstageView::aboutToPopup, this, &TMainForm::dxRibbonBackstageView1Popup);
    connect(b, &ui::BackstageView::tabClicked, this, &TMainForm::dxRibbonBackstageView1TabClick);
    connect(nuovo, &ui::Gallery::itemClicked, this, &TMainForm::bwgcNUOVOItemClick);
    connect(modelli, &ui::Gallery::itemClicked, this, &TMainForm::bwgcMODELLIItemClick);
    connect(apri, &ui::Gallery::itemClicked, this, &TMainForm::bwgcAPRIItemClick);
    connect(mru, &ui::Gallery::itemClicked, this, &TMainForm::bwgcMRUItemClick);
    connect(salvaCloud, &ui::Gallery::itemClicked, this, &TMainForm::bwgcSALVACLOUDItemClick);
    connect(importa, &ui::Gallery::itemClicked, this, &TMainForm::bwgcIMPORTAItemClick);
}

// Runs before the view opens. It refreshes the recent list, and with no document open it renames
// the last tab to Esci and moves away from any save tab, since those tabs become disabled.
void TMainForm::dxRibbonBackstageView1Popup()
{
    AggiornaGalleriaRecenti();
    const bool nessuno = DocumentiAperti <= 0 && finestreDocumento().isEmpty();
    m_backstage->setTabCaption(Chiudi, nessuno ? QStringLiteral("Esci") : QStringLiteral("Chiudi"));
    if (nessuno && (m_backstage->activeTab() == Salva || m_backstage->activeTab() == SalvaConNome
                    || m_backstage->activeTab() == SalvaSuCloud))
        m_backstage->setActiveTab(Apri);
    // Saving needs both an open document and SalvaDocumento. The cloud tab needs only an open
    // document, because each of its buttons is enabled separately by AggiornaDisponibilita.
    const bool salvabile = !nessuno && bool(ComandiEsterni::SalvaDocumento);
    m_backstage->setTabEnabled(Salva, salvabile);
    m_backstage->setTabEnabled(SalvaConNome, salvabile);
    m_backstage->setTabEnabled(SalvaSuCloud, !nessuno);
}

void TMainForm::dxRibbonBackstageView1TabClick(int tab)
{
    switch (tab) {
    case Salva:
        azione(QStringLiteral("ActionSalva"))->trigger();
        m_backstage->closeView();
        break;
    case SalvaConNome:
        azione(QStringLiteral("ActionSalvaConNome"))->trigger();
        m_backstage->closeView();
        break;
    case Chiudi:
        // The caption set by the popup chooses between closing the document and exiting the
        // program. On exit, the view is not closed here.
        if (m_backstage->tabCaption(Chiudi) == QLatin1String("Chiudi")) {
            azione(QStringLiteral("ActionChiudi"))->trigger();
            m_backstage->closeView();
        } else {
            azione(QStringLiteral("ActionUscita"))->trigger();
        }
        break;
    default:
        break;
    }
}

// Group 0 is emptied and refilled from btnMRUItem, keeping its order. A path ending in a slash
// gives an empty name and is skipped.
void TMainForm::AggiornaGalleriaRecenti()
{
    ui::Gallery* mru = galleria(QStringLiteral("bwgcMRU"));
    mru->clearGroup(0);
    for (const QString& percorso : btnMRUItem.Voci()) {
        const QString nome = percorso.section(QLatin1Char('/'), -1);
        if (nome.isEmpty())
            continue;
        ui::GalleryItem v;
        // The last four characters are dropped as the extension: "/dati/lavori/capitolato.doc"
        // gives the caption "capitolato". A name shorter than four characters gives an empty
        // caption.
        v.caption = nome.left(qMax(0, nome.size() - 4));
        v.hint = percorso;
        // The folders from the root down, without the leading separator.
        QString cammino = percorso;
        if (cammino.startsWith(QLatin1Char('/')))
            cammino.remove(0, 1);
        // For example, "/dati/lavori/capitolato.doc" becomes "dati » lavori » capitolato.doc".
        v.description = cammino.replace(QLatin1Char('/'), QStringLiteral(" \u00bb "));
        v.image = Immagine(Immagini::Recente);
        const int indice = mru->addItem(0, v);
        mru->itemButton(0, indice)->setEnabled(bool(ComandiEsterni::ApriDocumento));
    }
}

// Copies a submenu's entries into a new group of bwgcMODELLI, skipping separators and removing "
// ..." from captions. Each item carries the action's tagGalleria, and its button copies the
// action's enabled state.
void TMainForm::AggiungiGruppoModelli(QMenu* sorgente, int immagine, bool mostraCaption)
{
    ui::Gallery* modelli = galleria(QStringLiteral("bwgcMODELLI"));
    const int g = modelli->addGroup(sorgente->title(), mostraCaption);
    for (QAction* a : sorgente->actions()) {
        if (a->isSeparator())
            continue;
        ui::GalleryItem v;
        v.caption = QString(a->text()).remove(QStringLiteral(" ..."));
        v.hint = QStringLiteral("Creazione nuovo documento da modello: ") + v.caption;
        v.image = Immagine(immagine);
        v.tag = a->property("tagGalleria").toInt();
        modelli->addItem(g, v);
        // The item just added is the last one in its group.
        modelli->itemButton(g, modelli->itemCount(g) - 1)->setEnabled(a->isEnabled());
    }
}

// Any click first hides the template gallery. The Autocomposizione items refill it as one column
// from the matching submenu, tagged 1 for the first group and 2 for the contract schema. "Da
// modello" fills two columns from the three template submenus, whose entries carry no tagGalleria
// and so read as tag 0.
void TMainForm::bwgcNUOVOItemClick(int gruppo, int indice)
{
    ui::Gallery* modelli = galleria(QStringLiteral("bwgcMODELLI"));
    modelli->hide();
    const auto autocomposizione = [this, modelli](const char* nomeMenu, int tag) {
        QMenu* m = menu(QString::fromLatin1(nomeMenu));
        for (QAction* a : m->actions())
            a->setProperty("tagGalleria", tag);
        modelli->clear();
        modelli->setColumnCount(1);
        AggiungiGruppoModelli(m, Immagini::GalleriaAutocomposizione, false);
        modelli->show();
    };
    if (gruppo == 0 && indice == 0) {
        autocomposizione("dxBarSubItemAutocomposizione", 1);
    } else if (gruppo == 0 && indice == 1) {
        modelli->clear();
        modelli->setColumnCount(2);
        for (const char* nome : {"dxBarSubItemDaModelloAMISURA", "dxBarSubItemDaModelloACORPO",
                                 "dxBarSubItemDaModelloACORPOEMISURA"})
            AggiungiGruppoModelli(menu(QString::fromLatin1(nome)), Immagini::GalleriaModelli, true);
        modelli->show();
    } else if (gruppo == 0 && indice == 2) {
        azione(QStringLiteral("ActionDaComputo"))->trigger();
        m_backstage->closeView();
    } else if (gruppo == 0 && indice == 3) {
        azione(QStringLiteral("ActionNuovo"))->trigger();
        m_backstage->closeView();
    } else if (gruppo == 1 && indice == 0) {
        autocomposizione("dxBarSubItemAutocomposizioneSchema", 2);
    }
}

// The tag shows which fill produced the gallery. With tag 1 or 2, the item index picks one of
// three autocomposizione actions; with tag 0, the group picks the template submenu and the index
// picks its entry. The view closes whatever was clicked.
void TMainForm::bwgcMODELLIItemClick(int gruppo, int indice)
{
    ui::Gallery* modelli = galleria(QStringLiteral("bwgcMODELLI"));
    const int tag = modelli->item(gruppo, indice).tag;
    if (gruppo == 0 && (tag == 1 || tag == 2)) {
        static const char* const azioni[2][3] = {
            {"ActionAutocomposizioneMisura", "ActionAutocomposizioneCorpo", "ActionAutocomposizioneCorpoMisura"},
            {"ActionAutocomposizioneSchemaMisura", "ActionAutocomposizioneSchemaCorpo",
             "ActionAutocomposizioneSchemaCorpoMisura"},
        };
        if (indice >= 0 && indice < 3)
            azione(QString::fromLatin1(azioni[tag - 1][indice]))->trigger();
    } else if (tag == 0 && gruppo >= 0 && gruppo <= 2) {
        static const char* const menuModelli[] = {"dxBarSubItemDaModelloAMISURA", "dxBarSubItemDaModelloACORPO",
                                                  "dxBarSubItemDaModelloACORPOEMISURA"};
        const QList<QAction*> voci = menu(QString::fromLatin1(menuModelli[gruppo]))->actions();
        if (indice >= 0 && indice < voci.size() && voci.at(indice)->isEnabled())
            CreaDaModelloClick(voci.at(indice));
    }
    m_backstage->closeView();
}

// "Documenti recenti" only shows the list and keeps the view open. The folder and computer items
// set CartellaApertura before triggering ActionApri. The view closes only if the open road sets
// AperturaRiuscita.
void TMainForm::bwgcAPRIItemClick(int gruppo, int indice)
{
    ui::Gallery* apri = galleria(QStringLiteral("bwgcAPRI"));
    ui::Gallery* mru = galleria(QStringLiteral("bwgcMRU"));
    mru->hide();
    if (gruppo == 0 && indice == 0) {
        AggiornaGalleriaRecenti();
        mru->show();
        return;
    }
    if (gruppo == 0 && (indice == 1 || indice == 2)) {
        CartellaApertura = indice == 1 ? Settaggi::DataPath : Settaggi::DocumentiPath;
        AperturaRiuscita = false;
        QAction* a = azione(QStringLiteral("ActionApri"));
        if (a->isEnabled())
            a->trigger();
    } else if (gruppo == 1) {
        // The gallery stays disabled during the cloud or web call, so it cannot be clicked again
        // meanwhile. The scope guard re-enables it whenever this branch is left.
        apri->setEnabled(false);
        const auto riabilita = qScopeGuard([apri] { apri->setEnabled(true); });
        AperturaRiuscita = false;
        if (indice <= 2) {
            if (ComandiEsterni::ApriDaCloud)
                EseguiApertura([this, indice] { return ComandiEsterni::ApriDaCloud(*this, indice + 1); });
        } else {
            QAction* a = azione(QStringLiteral("ActionAPRIFILEWEB"));
            if (a->isEnabled())
                a->trigger();
        }
    } else {
        return;
    }
    if (AperturaRiuscita)
        m_backstage->closeView();
}

// The path is the item's hint, set by AggiornaGalleriaRecenti. The list is rebuilt after the
// attempt so it shows whatever the open road left in btnMRUItem.
void TMainForm::bwgcMRUItemClick(int gruppo, int indice)
{
    const QString percorso = galleria(QStringLiteral("bwgcMRU"))->item(gruppo, indice).hint;
    AperturaRiuscita = false;
    if (ComandiEsterni::ApriDocumento)
        EseguiApertura([this, percorso] { return ComandiEsterni::ApriDocumento(*this, OrigineApertura::Recenti, percorso); });
    AggiornaGalleriaRecenti();
    if (AperturaRiuscita)
        m_backstage->closeView();
}

// The cloud services return their result directly. The FTP item goes through ActionSALVAFILEWEB,
// and only that action's handler can set SalvataggioRiuscito there.
void TMainForm::bwgcSALVACLOUDItemClick(int gruppo, int indice)
{
    if (gruppo != 0)
        return;
    ui::Gallery* salva = galleria(QStringLiteral("bwgcSALVACLOUD"));
    salva->setEnabled(false);
    const auto riabilita = qScopeGuard([salva] { salva->setEnabled(true); });
    SalvataggioRiuscito = false;
    if (indice <= 2) {
        if (ComandiEsterni::SalvaSuCloud)
            SalvataggioRiuscito = ComandiEsterni::SalvaSuCloud(*this, indice + 1);
    } else {
        QAction* a = azione(QStringLiteral("ActionSALVAFILEWEB"));
        if (a->isEnabled())
            a->trigger();
    }
    if (SalvataggioRiuscito)
        m_backstage->closeView();
}

// The gallery has a single item, index 0, so the group is ignored.
void TMainForm::bwgcIMPORTAItemClick(int, int indice)
{
    QAction* a = azione(QStringLiteral("ActionConvertiTarvesi"));
    if (indice == 0 && a->isEnabled())
        a->trigger();
}
