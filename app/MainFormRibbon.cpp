// The main window's menus, ribbon tabs and quick-access bar.

#include "MainForm.h"

#include "Immagini.h"
#include "ui/Backstage.h"
#include "ui/MenuSection.h"
#include "ui/Ribbon.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

void TMainForm::CreaMenu()
{
    // "Nuovo documento"
    QMenu* nuovo = nuovoMenu(QStringLiteral("dxBarSubItemNuovo"), QStringLiteral("Nuovo documento"), Immagini::Nuovo);
    ui::addSection(nuovo, QStringLiteral("Capitolato speciale d'appalto"));
    QMenu* auto1 = nuovoMenu(QStringLiteral("dxBarSubItemAutocomposizione"), QStringLiteral("Autocomposizione"),
                             Immagini::Autocomposizione);
    auto1->addAction(azione(QStringLiteral("ActionAutocomposizioneMisura")));
    auto1->addAction(azione(QStringLiteral("ActionAutocomposizioneCorpo")));
    auto1->addAction(azione(QStringLiteral("ActionAutocomposizioneCorpoMisura")));
    nuovo->addMenu(auto1);
    QMenu* daModello = nuovoMenu(QStringLiteral("dxBarSubItemDAMODELLO"), QStringLiteral("Da modello"),
                                 Immagini::DaModello);
    const struct {
        const char* nome;
        const char* caption;
        int tag;
    } sottomenu[] = {
        {"dxBarSubItemDaModelloAMISURA", "Appalto a misura", 1},
        {"dxBarSubItemDaModelloACORPO", "Appalto a corpo", 2},
        {"dxBarSubItemDaModelloACORPOEMISURA", "Appalto a corpo e misura", 3},
    };
    for (const auto& s : sottomenu) {
        QMenu* m = nuovoMenu(QString::fromLatin1(s.nome), QString::fromUtf8(s.caption), Immagini::DaModello);
        m->menuAction()->setProperty("tag", s.tag);
        daModello->addMenu(m);
    }
    nuovo->addMenu(daModello);
    nuovo->addAction(azione(QStringLiteral("ActionDaComputo")));
    nuovo->addAction(azione(QStringLiteral("ActionNuovo")));
    ui::addSection(nuovo, QStringLiteral("Schema di contratto"));
    QMenu* auto2 = nuovoMenu(QStringLiteral("dxBarSubItemAutocomposizioneSchema"), QStringLiteral("Autocomposizione"),
                             Immagini::Autocomposizione);
    auto2->addAction(azione(QStringLiteral("ActionAutocomposizioneSchemaMisura")));
    auto2->addAction(azione(QStringLiteral("ActionAutocomposizioneSchemaCorpo")));
    auto2->addAction(azione(QStringLiteral("ActionAutocomposizioneSchemaCorpoMisura")));
    nuovo->addMenu(auto2);

    // "Trova"
    QMenu* trova = nuovoMenu(QStringLiteral("dxBarSubItemTrova"), QStringLiteral("Trova"), Immagini::Trova);
    trova->addAction(voce(azione(QStringLiteral("ActionTrova")), QStringLiteral("T&rova ...")));
    trova->addAction(voce(azione(QStringLiteral("ActionTrovaProssimo")), QStringLiteral("Trova il prossimo")));
    trova->addAction(
        voce(azione(QStringLiteral("ActionTrovaNelTesto")), QStringLiteral("Trova nell'articolo selezionato")));
    trova->addAction(voce(azione(QStringLiteral("ActionTrovaDatiMancanti")), QStringLiteral("Trova #DATI-MANCANTI#")));
    trova->addAction(voce(azione(QStringLiteral("ActionTrovaNote")), QStringLiteral("Trova Note ...")));

    // "&Stampe"
    QMenu* stampe = nuovoMenu(QStringLiteral("dxBarSubItemStampe"), QStringLiteral("&Stampe"), Immagini::Stampa);
    stampe->addAction(azione(QStringLiteral("ActionStampaDocumento")));
    stampe->addAction(azione(QStringLiteral("ActionComponiDocumento")));
    stampe->addAction(azione(QStringLiteral("ActionComponiDocumentoDebug")));

    // "Finestre"
    QMenu* finestre = nuovoMenu(QStringLiteral("dxBarSubItemFinestre"), QStringLiteral("Finestre"), Immagini::Finestre);
    finestre->addAction(azione(QStringLiteral("ActionFinestreOriz")));
    finestre->addAction(azione(QStringLiteral("ActionFinestreVert")));
    finestre->addAction(azione(QStringLiteral("ActionFinestreCasc")));
    finestre->addSeparator();
    QMenu* aperte = nuovoMenu(QStringLiteral("btnWindows"), QStringLiteral("Windows aperte"));
    connect(aperte, &QMenu::aboutToShow, this, &TMainForm::AggiornaMenuFinestre);
    finestre->addMenu(aperte);

    // "Tabelle di sistema"
    QMenu* tabelle = nuovoMenu(QStringLiteral("dxBarSubItemTabelle"), QStringLiteral("Tabelle di sistema"),
                               Immagini::Tabelle);
    tabelle->addAction(azione(QStringLiteral("ActionModalita")));
    tabelle->addAction(azione(QStringLiteral("ActionNorme")));
    tabelle->addAction(voce(azione(QStringLiteral("ActionMateriali")), QStringLiteral("Archivio qualità dei materiali ...")));
    tabelle->addSeparator();
    tabelle->addAction(azione(QStringLiteral("ActionCollegamentiLavorazioni")));
    tabelle->addAction(azione(QStringLiteral("ActionDefaultModelli")));
    tabelle->addAction(azione(QStringLiteral("ActionTabellaDomande")));
    QMenu* indici = nuovoMenu(QStringLiteral("dxBarSubItemModificaIndici"), QStringLiteral("Modifica INDICE*.DAT di default"),
                              Immagini::Tabelle);
    ui::addSection(indici, QStringLiteral("Capitolati speciali d'appalto"));
    indici->addAction(azione(QStringLiteral("ActionMODIFICAMODELLOMISURA")));
    indici->addAction(azione(QStringLiteral("ActionMODIFICAMODELLOCORPO")));
    indici->addAction(azione(QStringLiteral("ActionMODIFICAMODELLOCORPOMISURA")));
    ui::addSection(indici, QStringLiteral("Schemi di contratto"));
    indici->addAction(azione(QStringLiteral("ActionMODIFICASCHEMAMISURA")));
    indici->addAction(azione(QStringLiteral("ActionMODIFICASCHEMACORPO")));
    indici->addAction(azione(QStringLiteral("ActionMODIFICASCHEMACORPOMISURA")));
    ui::addSection(indici, QStringLiteral("Capitolati speciali d'appalto opere private"));
    indici->addAction(azione(QStringLiteral("ActionMODIFICAMODELLOOPEREPRIVATE")));
    tabelle->addMenu(indici);
    tabelle->addSeparator();
    tabelle->addAction(azione(QStringLiteral("ActionCollegamentiListini")));

    // "Assistenza tecnica"
    QMenu* assistenza = nuovoMenu(QStringLiteral("dxBarSubItemAssistenza"), QStringLiteral("Assistenza tecnica"),
                                  Immagini::Assistenza);
    assistenza->addAction(azione(QStringLiteral("btnAssistenzaRemota")));
    assistenza->addAction(azione(QStringLiteral("btnAssistenza")));

    // The pop-up menu of the main window: one item, "Help ..." (F1).
    QMenu* popup = nuovoMenu(QStringLiteral("PopupMenu1"), QString());
    popup->addAction(azione(QStringLiteral("Help1")));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& punto) { popup->popup(mapToGlobal(punto)); });
}

void TMainForm::CreaRibbon()
{
    const auto a = [this](const char* nome) { return azione(QString::fromLatin1(nome)); };
    m_ribbon->setApplicationButtonText(QStringLiteral("FILE"));
    m_ribbon->addQuickAccess(a("dxBarSubItemNuovo"));
    m_ribbon->addQuickAccess(a("ActionApri"));
    m_ribbon->addQuickAccess(a("ActionSalva"));
    m_ribbon->addQuickAccess(a("ActionSalvaConNome"));
    m_ribbon->addQuickAccess(a("dxBarSubItemStampe"));
    m_ribbon->addQuickAccess(a("ActionUscita"));

    ui::RibbonTab* home = m_ribbon->addTab(QStringLiteral("HOME"));
    ui::RibbonGroup* modifica = home->addGroup(QStringLiteral("Modifica"));
    for (const char* nome : {"ActionAppendi", "ActionInserisci", "ActionElimina"})
        modifica->addLargeButton(a(nome));
    for (const char* nome : {"ActionSpostaSu", "ActionSpostaGiu", "ActionDuplica", "ActionTaglia", "ActionCopia",
                             "ActionIncolla"})
        modifica->addSmallButton(a(nome));
    ui::RibbonGroup* ricerca = home->addGroup(QStringLiteral("Trova"));
    ricerca->addLargeButton(a("dxBarSubItemTrova"));
    ricerca->addSmallButton(a("ActionGoToPriorArg"));
    ricerca->addSmallButton(a("ActionGoToNextArg"));
    ui::RibbonGroup* stampa = home->addGroup(QStringLiteral("Stampa"));
    stampa->addLargeButton(a("dxBarSubItemStampe"));
    ui::RibbonGroup* operazioni = home->addGroup(QStringLiteral("Operazioni"));
    for (const char* nome : {"ActionControlloOrtografico", "ActionVerifica", "ActionUniformaFont",
                             "ActionVerificaVariabili"})
        operazioni->addSmallButton(a(nome));
    ui::RibbonGroup* visualizza = home->addGroup(QStringLiteral("Visualizza"));
    visualizza->addLargeButton(a("dxBarSubItemFinestre"));

    ui::RibbonTab* strumenti = m_ribbon->addTab(QStringLiteral("Strumenti"));
    ui::RibbonGroup* personalizza = strumenti->addGroup(QStringLiteral("Personalizza"));
    personalizza->addLargeButton(a("ActionImpostazioni"));
    personalizza->addLargeButton(a("dxBarSubItemTabelle"));
    ui::RibbonGroup* utilita = strumenti->addGroup(QStringLiteral("Utilità"));
    for (const char* nome : {"btndatabaseBrowser", "btnCalcolatriceDate", "btnEliminaCartelleTemporanee",
                             "btnCompattaDoc", "ActionInfoSys", "ActionAutoUpdate"})
        utilita->addSmallButton(a(nome));

    ui::RibbonTab* help = m_ribbon->addTab(QStringLiteral("Help"));
    help->addGroup(QStringLiteral("Guida in linea"))->addLargeButton(a("btnHelp"));
    ui::RibbonGroup* assistenza = help->addGroup(QStringLiteral("Assistenza tecnica"));
    assistenza->addLargeButton(a("btnAssistenzaRemota"));
    assistenza->addLargeButton(a("btnAssistenza"));
    ui::RibbonGroup* informazioni = help->addGroup(QStringLiteral("Informazioni"));
    informazioni->addLargeButton(a("btnUltimeNews"));
    informazioni->addLargeButton(a("ActionAbout"));

    connect(m_ribbon, &ui::Ribbon::applicationButtonClicked, this, [this] { m_backstage->popup(); });
}
