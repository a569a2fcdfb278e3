// The document window's controls, built once.
#include "PraticaForm.h"

#include "Ambiente.h"
#include "ComandiDocumento.h"
#include "MethodsGenerali.h"
#include "PaginaCampiLiberi.h"
#include "PaginaDatiEconomici.h"
#include "PaginaDatiOpera.h"
#include "PaginaDomande.h"
#include "PaginaVariabili.h"
#include "TestoRiga.h"
#include "TitoloPanelVramt.h"
#include "richtext/ButtonBar.h"
#include "richtext/Ruler.h"
#include "richtext/TextControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAction>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

void TPraticaForm::CreaControlli()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_paginaPrincipale = new QTabWidget(this);
    m_paginaPrincipale->setObjectName(QStringLiteral("cxPageControlMAIN"));
    auto* pagina0 = new QWidget(m_paginaPrincipale);
    auto* pagina1 = new QWidget(m_paginaPrincipale);
    m_paginaPrincipale->addTab(pagina0, QStringLiteral("Indice del documento "));
    m_paginaPrincipale->addTab(pagina1, QStringLiteral("Struttura del documento"));
    layout->addWidget(m_paginaPrincipale);
    CreaPaginaDati(pagina0);
    CreaPaginaStruttura(pagina1);
    CreaPopupTesto();
    CreaPopupAlbero();
    // The commands reached only through the window's own keys.
    const struct {
        int codice;
        const char* tasti;
    } tasti[] = {{12, "Ctrl+Z"}, {14, "F10"}};
    for (const auto& t : tasti) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(QString::fromLatin1(t.tasti)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, codice = t.codice] { EseguiComando(codice); });
        addAction(a);
    }
    m_paginaPrincipale->setCurrentIndex(1);
}

void TPraticaForm::CreaPaginaDati(QWidget* pagina)
{
    auto* layout = new QHBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new QTreeWidget(pagina);
    m_navBar->setObjectName(QStringLiteral("dxNavBar1"));
    m_navBar->setHeaderHidden(true);
    m_navBar->setRootIsDecorated(false);
    m_navBar->setMaximumWidth(220);
    const struct {
        const char* gruppo;
        QStringList link;
    } gruppi[] = {
        {"Dati generali",
         {QStringLiteral("Dati dell'opera"), QStringLiteral("Dati economici"), QStringLiteral("Altri dati (parte prima)"),
          QStringLiteral("Campi liberi"), QStringLiteral("Variabili libere")}},
        {"Capitolato d'appalto", {QStringLiteral("Struttura del documento")}},
    };
    for (const auto& g : gruppi) {
        auto* gruppo = new QTreeWidgetItem(m_navBar, {QString::fromUtf8(g.gruppo)});
        QFont f = gruppo->font(0);
        f.setBold(true);
        gruppo->setFont(0, f);
        gruppo->setFlags(Qt::ItemIsEnabled);
        for (const QString& l : g.link)
            new QTreeWidgetItem(gruppo, {l});
    }
    m_navBar->expandAll();
    connect(m_navBar, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* voce) {
        if (voce->parent())
            dxNavBar1LinkClick(voce->text(0));
    });
    layout->addWidget(m_navBar);

    auto* destra = new QWidget(pagina);
    auto* colonna = new QVBoxLayout(destra);
    colonna->setContentsMargins(0, 0, 0, 0);
    m_titoloPagine = new TTitoloPanelVramt(QStringLiteral(" Dati dell'opera"), destra);
    m_titoloPagine->setObjectName(QStringLiteral("TitoloPanelVramtPAGINE"));
    colonna->addWidget(m_titoloPagine);
    m_pagineDati = new QStackedWidget(destra);
    m_pagineDati->setObjectName(QStringLiteral("cxPageControlDATIGENERALI"));
    m_paginaOpera = new PaginaDatiOpera(TableDATI, m_pagineDati);
    connect(m_paginaOpera, &PaginaDatiOpera::PrelevaDaCapitolato, this, &TPraticaForm::PrelevaDaAltroCapitolato);
    connect(m_paginaOpera, &PaginaDatiOpera::PrelevaDaComputo, this, &TPraticaForm::PrelevaDaComputoMetrico);
    m_pagineDati->addWidget(m_paginaOpera);
    m_paginaEconomici = new PaginaDatiEconomici(TableDATI, TableQUADRO, TableCATDPR207, TableCATDETFIS, m_pagineDati);
    m_pagineDati->addWidget(m_paginaEconomici);
    m_paginaCampiLiberi = new PaginaCampiLiberi(TableDATI, m_pagineDati);
    m_pagineDati->addWidget(m_paginaCampiLiberi);
    m_paginaVariabili = new PaginaVariabili(TableVARIABILI, m_pagineDati);
    m_pagineDati->addWidget(m_paginaVariabili);
    m_paginaDomande = new PaginaDomande(TableDOMANDE, m_pagineDati);
    m_pagineDati->addWidget(m_paginaDomande);
    colonna->addWidget(m_pagineDati, 1);
    layout->addWidget(destra, 1);
}

void TPraticaForm::CreaPaginaStruttura(QWidget* pagina)
{
    auto* layout = new QHBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* divisore = new QSplitter(Qt::Horizontal, pagina);
    divisore->setObjectName(QStringLiteral("cxSplitter1"));

    auto* sinistra = new QWidget(divisore);
    auto* colonnaSinistra = new QVBoxLayout(sinistra);
    colonnaSinistra->setContentsMargins(0, 0, 0, 0);
    colonnaSinistra->addWidget(new TTitoloPanelVramt(QStringLiteral("Sommario degli argomenti   "), sinistra));
    m_albero = new QTreeWidget(sinistra);
    m_albero->setObjectName(QStringLiteral("cxDBTreeListINDICE"));
    m_albero->setHeaderHidden(true);
    m_albero->setColumnCount(1);
    m_albero->setSortingEnabled(false);
    m_albero->setContextMenuPolicy(Qt::CustomContextMenu);
    m_albero->installEventFilter(this);
    connect(m_albero, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_seguiAlbero)
            CaricaArticolo();
    });
    connect(m_albero, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) { AggiornaImmagini(n); });
    connect(m_albero, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* n) { AggiornaImmagini(n); });
    connect(m_albero, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_popupAlbero->popup(m_albero->viewport()->mapToGlobal(p)); });
    colonnaSinistra->addWidget(m_albero, 1);

    auto* destra = new QSplitter(Qt::Vertical, divisore);
    auto* testo = new QWidget(destra);
    auto* colonnaTesto = new QVBoxLayout(testo);
    colonnaTesto->setContentsMargins(0, 0, 0, 0);
    auto* strisciaTitolo = new TTitoloPanelVramt(testo);
    strisciaTitolo->setObjectName(QStringLiteral("PanelTitoloStriscia"));
    auto* rigaTitolo = new QHBoxLayout(strisciaTitolo);
    rigaTitolo->setContentsMargins(4, 2, 4, 2);
    m_titolo = new QLabel(QStringLiteral("Titolo dell'indice"), strisciaTitolo);
    m_titolo->setObjectName(QStringLiteral("PanelTitolo"));
    m_titolo->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    rigaTitolo->addWidget(m_titolo, 1);
    m_stato = new QComboBox(strisciaTitolo);
    m_stato->setObjectName(QStringLiteral("cxImageComboBoxSTATO"));
    m_stato->addItems({QString(), QStringLiteral("Argomento da completare"), QStringLiteral("Argomento da controllare"),
                       QStringLiteral("Argomento da aggiornare")});
    connect(m_stato, &QComboBox::activated, this, [this](int stato) { ImpostaStato(stato); });
    rigaTitolo->addWidget(m_stato);
    m_modificatoArticolo = new QCheckBox(QStringLiteral("Modificato"), strisciaTitolo);
    m_modificatoArticolo->setObjectName(QStringLiteral("cxDBCheckBoxMODIFICATO"));
    m_modificatoArticolo->setVisible(false);
    connect(m_modificatoArticolo, &QCheckBox::clicked, this, [this](bool acceso) {
        if (!TableINDICE.isOpen() || !TableINDICE.findField(QStringLiteral("MODIFICATO")))
            return;
        TableINDICE.edit();
        TableINDICE.fieldByName(QStringLiteral("MODIFICATO")).setBoolean(acceso);
        TableINDICE.post();
    });
    rigaTitolo->addWidget(m_modificatoArticolo);
    strisciaTitolo->setMinimumHeight(28);
    colonnaTesto->addWidget(strisciaTitolo);
    auto* righello = new richtext::TTXRuler(testo);
    righello->setObjectName(QStringLiteral("TXRuler1"));
    colonnaTesto->addWidget(righello);
    m_controllo = new richtext::TTXTextControl(testo);
    m_controllo->setObjectName(QStringLiteral("TXTextControl1"));
    m_tx = &m_controllo->model();
    m_testo = std::make_unique<TestoRiga>(*m_tx, QStringLiteral("TESTO"));
    righello->setTextControl(m_controllo);
    m_vistaTesto = m_controllo;
    connect(m_controllo, &richtext::TTXTextControl::OnExit, this, &TPraticaForm::TXTextControl1Exit);
    connect(m_controllo, &richtext::TTXTextControl::OnEnter, this, &TPraticaForm::CollegaBarraPulsanti);
    m_vistaTesto->setContextMenuPolicy(Qt::CustomContextMenu);
    m_vistaTesto->installEventFilter(this);
    connect(m_vistaTesto, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PreparaPopupTesto();
        m_popupTesto->popup(m_vistaTesto->mapToGlobal(p));
    });
    colonnaTesto->addWidget(m_vistaTesto, 1);

    auto* note = new QWidget(destra);
    auto* colonnaNote = new QVBoxLayout(note);
    colonnaNote->setContentsMargins(0, 0, 0, 0);
    colonnaNote->addWidget(new TTitoloPanelVramt(QStringLiteral(" Note all'argomento:"), note));
    m_note = new QPlainTextEdit(note);
    m_note->setObjectName(QStringLiteral("DBMemoNOTE"));
    m_note->installEventFilter(this);
    colonnaNote->addWidget(m_note, 1);
    destra->setStretchFactor(0, 4);
    destra->setStretchFactor(1, 1);
    divisore->setStretchFactor(0, 1);
    divisore->setStretchFactor(1, 3);
    layout->addWidget(divisore);
}

void TPraticaForm::MostraSelezione()
{
    m_controllo->refresh();
    m_controllo->notifyCaret();
}

void TPraticaForm::CollegaBarraPulsanti()
{
    // One button bar in the main window serves the control that has the focus.
    QWidget* ospite = m_principale ? m_principale->ospiteBarraPulsanti() : nullptr;
    if (!ospite)
        return;
    auto* barra = ospite->findChild<richtext::TTXButtonBar*>();
    if (!barra) {
        barra = new richtext::TTXButtonBar(ospite);
        if (ospite->layout())
            ospite->layout()->addWidget(barra);
    }
    barra->setTextControl(m_controllo);
}

void TPraticaForm::FormShow()
{
    CollegaEventiControlli(this, {m_vistaTesto, m_navBar});
    StileNavBar(m_navBar);
    CollegaBarraPulsanti();
    m_pagineDati->setCurrentIndex(0);
    m_paginaPrincipale->setCurrentIndex(1);
    m_modificatoArticolo->setVisible(AmbienteSviluppoAttivo());
}

void TPraticaForm::dxNavBar1LinkClick(const QString& link)
{
    m_titoloPagine->setText(QStringLiteral(" ") + link);
    if (link == QLatin1String("Struttura del documento")) {
        m_paginaPrincipale->setCurrentIndex(1);
        return;
    }
    static const QStringList pagine = {QStringLiteral("Dati dell'opera"), QStringLiteral("Dati economici"),
                                       QStringLiteral("Campi liberi"), QStringLiteral("Variabili libere"),
                                       QStringLiteral("Altri dati (parte prima)")};
    const int indice = pagine.indexOf(link);
    if (indice < 0)
        return;
    m_paginaPrincipale->setCurrentIndex(0);
    m_pagineDati->setCurrentIndex(indice);
    m_pagineDati->currentWidget()->setFocus();
}
