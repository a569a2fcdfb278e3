#include "ModificaDatiMancantiForm.h"

#include "DatiMancanti.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "RoutineTesto.h"
#include "tables/Tables.h"
#include "ui/TreeFromTable.h"

#include <QDialogButtonBox>
#include <QWheelEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

TModificaDatiMancantiForm::TModificaDatiMancantiForm(const QString& cartella, QWidget* parent)
    : QDialog(parent)
    , m_cartella(cartella)
{
    setObjectName(QStringLiteral("ModificaDatiMancantiForm"));
    setWindowTitle(QStringLiteral("Modifica #DATI-MANCANTI#"));
    auto* layout = new QVBoxLayout(this);
    auto* avviso = new QLabel(QStringLiteral(" Uno o più capitoli contengono #DATI-MANCANTI# è altamente consigliato "
                                             "modificare il testo dei relativi paragrafi"),
                              this);
    avviso->setWordWrap(true);
    layout->addWidget(avviso);
    auto* divisore = new QSplitter(this);
    m_albero = new QTreeWidget(divisore);
    m_albero->setObjectName(QStringLiteral("cxDBTreeList1"));
    m_albero->setHeaderHidden(true);
    m_albero->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_albero->viewport()->installEventFilter(this);
    m_pannello = new QWidget(divisore);
    m_pannello->setObjectName(QStringLiteral("PanelTesto"));
    auto* pannello = new QVBoxLayout(m_pannello);
    pannello->setContentsMargins(0, 0, 0, 0);
    m_controllo = new richtext::TTXTextControl(m_pannello);
    m_controllo->setObjectName(QStringLiteral("TXTextControl1"));
    connect(m_controllo, &richtext::TTXTextControl::OnExit, this, &TModificaDatiMancantiForm::TXTextControl1Exit);
    pannello->addWidget(m_controllo);
    divisore->setStretchFactor(1, 3);
    layout->addWidget(divisore, 1);
    auto* pulsanti = new QDialogButtonBox(this);
    QPushButton* salva = pulsanti->addButton(QStringLiteral("Salva e &stampa"), QDialogButtonBox::AcceptRole);
    salva->setObjectName(QStringLiteral("ButtonSALVA"));
    salva->setDefault(true);
    QPushButton* annulla = pulsanti->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    annulla->setObjectName(QStringLiteral("ButtonANNULLA"));
    connect(salva, &QPushButton::clicked, this, &TModificaDatiMancantiForm::SalvaEStampa);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(pulsanti);
    connect(m_albero, &QTreeWidget::currentItemChanged, this, &TModificaDatiMancantiForm::FocusedNodeChanged);
    resize(900, 600);
}

TModificaDatiMancantiForm::~TModificaDatiMancantiForm()
{
    m_memoria.close();
    EliminaIndiceDatiMancanti();
}

void TModificaDatiMancantiForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_mostrato)
        FormShow();
}

void TModificaDatiMancantiForm::FormShow()
{
    m_mostrato = true;
    m_memoria.setDatabaseName(tables::kMemoryDatabase);
    m_memoria.setTableName(QStringLiteral("INDICE"));
    m_memoria.setIndexName(QStringLiteral("CodIndex"));
    QString errore;
    if (!m_memoria.open(&errore)) {
        MessaggioErrore(QStringLiteral("Impossibile aprire l'elenco dei #DATI-MANCANTI#: ") + errore);
        return;
    }
    richtext::TextControlModel& tx = m_controllo->model();
    ImpostaPaginaDatiMancanti(tx);
    m_controllo->setViewMode(0);
    m_controllo->setScrollBars(3);
    RiempiAlbero();
}

void TModificaDatiMancantiForm::RiempiAlbero()
{
    const QSignalBlocker blocco(m_albero);
    // Siblings in the document's order (PADRE, ORDINE).
    tables::Table ordine;
    ordine.setDatabaseName(tables::kMemoryDatabase);
    ordine.setTableName(QStringLiteral("INDICE"));
    if (ordine.open())
        m_nodi = ui::fillTree(*m_albero, ordine, {QStringLiteral("IDUNICO"), QStringLiteral("PADRE"), QStringLiteral("TITOLO"), {}});
    m_albero->expandAll();
    if (m_albero->topLevelItemCount() > 0)
        m_albero->setCurrentItem(m_albero->topLevelItem(0));
    FocusedNodeChanged();
}

bool TModificaDatiMancantiForm::TestoVisibile() const { return !m_pannello->isHidden(); }

bool TModificaDatiMancantiForm::VaiArticolo(int idUnico)
{
    QTreeWidgetItem* nodo = m_nodi.value(idUnico);
    if (!nodo)
        return false;
    m_albero->setCurrentItem(nodo);
    return true;
}

void TModificaDatiMancantiForm::FocusedNodeChanged()
{
    TXTextControl1Exit();
    m_idCaricato = 0;
    QTreeWidgetItem* nodo = m_albero->currentItem();
    const int id = nodo ? nodo->data(0, ui::TreeKeyRole).toInt() : 0;
    const bool segnato = nodo && m_memoria.findKey({id})
                         && m_memoria.fieldByName(QStringLiteral("DATIMANCANTI")).asBoolean();
    m_pannello->setHidden(!segnato);
    const QByteArray testo = segnato ? m_memoria.fieldByName(QStringLiteral("TESTO")).asBytes() : QByteArray();
    richtext::TextControlModel& tx = m_controllo->model();
    if (testo.isEmpty() || !ScriviRTF(tx, testo, false))
        tx.setText(QString());
    tx.setSelStart(0);
    m_controllo->refresh();
    if (segnato)
        m_idCaricato = id;
}

void TModificaDatiMancantiForm::TXTextControl1Exit()
{
    if (m_idCaricato == 0 || !m_memoria.isOpen() || !m_memoria.findKey({m_idCaricato}))
        return;
    const QByteArray memorizzato = m_memoria.fieldByName(QStringLiteral("TESTO")).asBytes();
    const richtext::TextControlModel& tx = m_controllo->model();
    if (memorizzato.isEmpty() && tx.text().isEmpty())
        return;
    QByteArray rtf;
    if (!LeggiRTF(tx, rtf) || rtf == memorizzato)
        return;
    m_memoria.edit();
    m_memoria.fieldByName(QStringLiteral("TESTO")).setBytes(rtf);
    m_memoria.post();
}

void TModificaDatiMancantiForm::SalvaEStampa()
{
    TXTextControl1Exit();
    QString errore;
    if (!SalvaDatiMancanti(m_cartella, &errore)) {
        MessaggioErrore(QStringLiteral("Impossibile salvare i testi modificati: ") + errore);
        return;
    }
    m_risultato = true;
    accept();
}

bool TModificaDatiMancantiForm::eventFilter(QObject* oggetto, QEvent* evento)
{
    // The wheel moves the focus from node to node.
    if (oggetto == m_albero->viewport() && evento->type() == QEvent::Wheel)
        return MouseWheelAlbero(oggetto, static_cast<QWheelEvent*>(evento)->angleDelta().y());
    return QDialog::eventFilter(oggetto, evento);
}

void TModificaDatiMancantiForm::done(int r)
{
    m_memoria.close();
    EliminaIndiceDatiMancanti();
    QDialog::done(r);
}

bool EseguiModificaDatiMancanti(const QString& cartella)
{
    // Nothing to edit when the verification failed.
    if (!tables::tableExists(tables::kMemoryDatabase, QStringLiteral("INDICE")))
        return false;
    TModificaDatiMancantiForm form(cartella);
    form.exec();
    return form.Risultato();
}
