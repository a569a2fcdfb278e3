// The template editor's window: tree, title bar, text control, loading and
// storing the focused row's text, closing.
#include "ModificaModelloBaseForm.h"

#include "AlberoArgomenti.h"
#include "AlberoModello.h"
#include "EditorEsteso.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "Pulsante.h"
#include "RoutineTabelle.h"
#include "RoutineTesto.h"
#include "TestoRiga.h"
#include "TitoloPanelVramt.h"
#include "richtext/TextControl.h"
#include "ui/TreeFromTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kTITOLO = QStringLiteral("TITOLO");
const QString kTESTO = QStringLiteral("TESTO");

} // namespace

void EseguiModificaModelloBase(const QString& tabella, int modo)
{
    TModificaModelloBaseForm form(tabella, modo, QApplication::activeWindow());
    if (form.FormShow())
        form.exec();
}

TModificaModelloBaseForm::TModificaModelloBaseForm(const QString& tabella, int modo, QWidget* parent)
    : QDialog(parent)
    , m_tabella(tabella)
    , m_modo(modo)
{
    setObjectName(QStringLiteral("ModificaModelloBaseForm"));
    setWindowTitle(QStringLiteral("Modello base [") + tabella + QStringLiteral("]"));
    CreaControlli();
    CreaPopupAlbero();
}

TModificaModelloBaseForm::~TModificaModelloBaseForm() = default;

void TModificaModelloBaseForm::CreaControlli()
{
    auto* layout = new QVBoxLayout(this);
    auto* divisore = new QSplitter(Qt::Horizontal, this);
    cxDBTreeListINDICE = new AlberoModello(divisore);
    cxDBTreeListINDICE->viewport()->installEventFilter(this);
    connect(cxDBTreeListINDICE, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_riempiendo)
            cxDBTreeListINDICEFocusedNodeChanged();
    });
    connect(cxDBTreeListINDICE, &QTreeWidget::itemChanged, this, &TModificaModelloBaseForm::TitoloModificato);
    connect(cxDBTreeListINDICE, &QTreeWidget::itemExpanded, this, &TModificaModelloBaseForm::AggiornaImmagine);
    connect(cxDBTreeListINDICE, &QTreeWidget::itemCollapsed, this, &TModificaModelloBaseForm::AggiornaImmagine);
    connect(cxDBTreeListINDICE, &AlberoModello::Trascinato, this, &TModificaModelloBaseForm::Trascina);

    auto* destra = new QWidget(divisore);
    auto* colonna = new QVBoxLayout(destra);
    colonna->setContentsMargins(0, 0, 0, 0);
    TitoloBarra = new TTitoloPanelVramt(destra);
    TitoloBarra->setObjectName(QStringLiteral("PanelTitolo"));
    colonna->addWidget(TitoloBarra);
    TXTextControl1 = new richtext::TTXTextControl(destra);
    TXTextControl1->setObjectName(QStringLiteral("TXTextControl1"));
    m_tx = &TXTextControl1->model();
    m_testo = std::make_unique<TestoRiga>(*m_tx, kTESTO);
    ImpostaPaginaA4(*m_tx);
    TXTextControl1->setViewMode(0);
    TXTextControl1->setScrollBars(3);
    connect(TXTextControl1, &richtext::TTXTextControl::OnExit, this, &TModificaModelloBaseForm::TXTextControl1Exit);
    colonna->addWidget(TXTextControl1, 1);
    PopupMenuTesto = new QMenu(this);
    PopupMenuTesto->setObjectName(QStringLiteral("PopupMenuTesto"));
    QAction* editor = PopupMenuTesto->addAction(QStringLiteral("Editor esteso ..."));
    editor->setObjectName(QStringLiteral("MenuItemEDITOR"));
    connect(editor, &QAction::triggered, this, &TModificaModelloBaseForm::MenuItemEDITORClick);
    TXTextControl1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TXTextControl1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuTesto->popup(TXTextControl1->mapToGlobal(p)); });
    // The text side shows a whole A4 page width.
    divisore->setSizes({360, 860});
    layout->addWidget(divisore, 1);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    cxButtonCHIUDI = Pulsante(QStringLiteral("Chiudi"), QStringLiteral("cxButtonCHIUDI"), this);
    connect(cxButtonCHIUDI, &QPushButton::clicked, this, &TModificaModelloBaseForm::cxButtonCHIUDIClick);
    pulsanti->addWidget(cxButtonCHIUDI);
    layout->addLayout(pulsanti);
    // A fixed dialog border.
    setFixedSize(1240, 760);
}

bool TModificaModelloBaseForm::FormShow()
{
    QString errore;
    if (!ModelloBase::ApriModello(TableINDICE, m_tabella, m_modo, &errore)) {
        MessaggioErrore(errore);
        return false;
    }
    cxDBTreeListINDICE->ImpostaLunghezzaTitolo(TableINDICE.fieldByName(kTITOLO).size());
    RiempiAlbero(-1);
    return true;
}

bool TModificaModelloBaseForm::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == cxDBTreeListINDICE->viewport() && evento->type() == QEvent::Wheel)
        return MouseWheelAlbero(oggetto, static_cast<QWheelEvent*>(evento)->angleDelta().y());
    return QDialog::eventFilter(oggetto, evento);
}

void TModificaModelloBaseForm::RiempiAlbero(int idCorrente)
{
    m_riempiendo = true;
    const QHash<qint64, QTreeWidgetItem*> nodi =
        ui::fillTree(*cxDBTreeListINDICE, TableINDICE, {kIDUNICO, QStringLiteral("PADRE"), kTITOLO, {}});
    for (QTreeWidgetItem* nodo : nodi) {
        nodo->setFlags(nodo->flags() | Qt::ItemIsEditable);
        AggiornaImmagine(nodo);
    }
    if (cxDBTreeListINDICE->topLevelItemCount() > 0)
        cxDBTreeListINDICE->topLevelItem(0)->setExpanded(true);
    QTreeWidgetItem* corrente = nodi.value(idCorrente);
    if (!corrente && cxDBTreeListINDICE->topLevelItemCount() > 0)
        corrente = cxDBTreeListINDICE->topLevelItem(0);
    if (corrente) {
        for (QTreeWidgetItem* p = corrente->parent(); p; p = p->parent())
            p->setExpanded(true);
        cxDBTreeListINDICE->setCurrentItem(corrente);
        cxDBTreeListINDICE->scrollToItem(corrente);
    }
    m_riempiendo = false;
    cxDBTreeListINDICEFocusedNodeChanged();
}

void TModificaModelloBaseForm::AggiornaImmagine(QTreeWidgetItem* nodo)
{
    const QSignalBlocker blocco(cxDBTreeListINDICE);
    ImpostaImmagineNodo(nodo);
}

int TModificaModelloBaseForm::IdCorrente() const
{
    const QTreeWidgetItem* nodo = cxDBTreeListINDICE->currentItem();
    return nodo ? AlberoModello::IdNodo(nodo) : -1;
}

bool TModificaModelloBaseForm::VaiNodo(int idUnico)
{
    const QList<QTreeWidgetItem*> trovati =
        cxDBTreeListINDICE->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem* nodo : trovati)
        if (AlberoModello::IdNodo(nodo) == idUnico) {
            for (QTreeWidgetItem* p = nodo->parent(); p; p = p->parent())
                p->setExpanded(true);
            cxDBTreeListINDICE->setCurrentItem(nodo);
            cxDBTreeListINDICE->scrollToItem(nodo);
            return true;
        }
    return false;
}

void TModificaModelloBaseForm::Posta() { PostaTabelle({&TableINDICE}, true); }

bool TModificaModelloBaseForm::RigaCorrente()
{
    if (!TableINDICE.isOpen())
        return false;
    // A title being typed is the focused row's before any command.
    cxDBTreeListINDICE->ConfermaModifica();
    if (!TestoRegistrato())
        return false;
    Posta();
    const int id = IdCorrente();
    return id > 0 && TableINDICE.locate({kIDUNICO}, {id});
}

void TModificaModelloBaseForm::cxDBTreeListINDICEFocusedNodeChanged()
{
    // The text shown belongs to the row focused before; one that could not
    // be stored keeps that row focused.
    if (!TestoRegistrato()) {
        m_riempiendo = true;
        VaiNodo(m_testo->Id());
        m_riempiendo = false;
        return;
    }
    m_testo->Dimentica();
    TXTextControl1->setEditMode(0);
    const int id = IdCorrente();
    if (!TableINDICE.isOpen() || id <= 0 || !TableINDICE.locate({kIDUNICO}, {id})) {
        TitoloBarra->clear();
        m_tx->setText(QString());
        TXTextControl1->refresh();
        return;
    }
    const QString titolo = TableINDICE.fieldByName(kTITOLO).asString();
    TitoloBarra->setText(ModelloBase::TitoloBarra(titolo));
    Posta();
    const QByteArray testo = TableINDICE.fieldByName(kTESTO).asBytes();
    if (testo.isEmpty()) {
        m_tx->setText(QString());
    } else if (!ScriviRTF(*m_tx, testo, false)) {
        // The stored text stays as it is: the control shows nothing and
        // cannot be edited, so nothing goes back over it.
        m_tx->setText(QString());
        TXTextControl1->setEditMode(2);
        TXTextControl1->refresh();
        MessaggioErrore(QStringLiteral("Il testo dell'argomento \"") + titolo
                        + QStringLiteral("\" non è un testo RTF leggibile e non può essere mostrato.\r\n"
                                         "Il testo memorizzato resta invariato."));
        return;
    }
    m_tx->setSelStart(0);
    m_testo->Caricato(TableINDICE);
    TXTextControl1->refresh();
}

void TModificaModelloBaseForm::TXTextControl1Exit()
{
    // A text that cannot be stored now stays in the control: it is told
    // when another row or closing would take it away.
    m_testo->Registra(TableINDICE);
}

bool TModificaModelloBaseForm::TestoRegistrato(bool chiusura)
{
    return m_testo->RegistraOSegnala(TableINDICE, kTITOLO, chiusura);
}

void TModificaModelloBaseForm::TitoloModificato(QTreeWidgetItem* nodo, int colonna)
{
    const int id = AlberoModello::IdNodo(nodo);
    if (m_riempiendo || colonna != 0 || id <= 0 || !TableINDICE.isOpen())
        return;
    // Icon changes come here too: only a new title is written.
    if (!TableINDICE.locate({kIDUNICO}, {id}))
        return;
    const QString memorizzato = TableINDICE.fieldByName(kTITOLO).asString();
    const QString titolo = nodo->text(0);
    if (memorizzato == titolo)
        return;
    const auto ripristina = [this, nodo, &memorizzato] {
        const QSignalBlocker blocco(cxDBTreeListINDICE);
        nodo->setText(0, memorizzato);
    };
    // An emptied title is not a title: the row keeps the one it had.
    if (titolo.trimmed().isEmpty()) {
        ripristina();
        return;
    }
    QString errore;
    if (!TableINDICE.edit() || !TableINDICE.fieldByName(kTITOLO).setString(titolo)
        || !TableINDICE.post(&errore)) {
        if (errore.isEmpty())
            errore = TableINDICE.lastError();
        TableINDICE.cancel();
        ripristina();
        MessaggioErrore(QStringLiteral("Impossibile salvare il titolo \"%1\":\r\n%2").arg(titolo, errore));
        return;
    }
    if (id == IdCorrente())
        TitoloBarra->setText(ModelloBase::TitoloBarra(titolo));
}

void TModificaModelloBaseForm::MenuItemEDITORClick()
{
    if (m_testo->Id() <= 0)
        return;
    m_tx->setSelLength(0);
    QByteArray risultato;
    EseguiEditorEsteso(TitoloBarra->text(), m_tx->rtfSelText(), QString(), false, risultato);
    if (risultato != NonSalvare)
        ScriviRTF(*m_tx, risultato, false);
    TXTextControl1->refresh();
    TestoRegistrato();
}

void TModificaModelloBaseForm::done(int risultato)
{
    // A title still being edited and the text shown are kept; a text that
    // cannot be stored keeps the window open unless the user gives it up.
    cxDBTreeListINDICE->ConfermaModifica();
    if (!TestoRegistrato(true))
        return;
    Posta();
    TableINDICE.close();
    QDialog::done(risultato);
}
