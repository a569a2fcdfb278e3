#include "ModificaDatiMancantiForm.h"

#include "DatiMancanti.h"
#include "Messaggi.h"
#include "RoutineTesto.h"
#include "VistaTesto.h"
#include "tables/Tables.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int RuoloId = Qt::UserRole;
}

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
    m_pannello = new QWidget(divisore);
    m_pannello->setObjectName(QStringLiteral("PanelTesto"));
    auto* pannello = new QVBoxLayout(m_pannello);
    pannello->setContentsMargins(0, 0, 0, 0);
    m_vista = VistaTesto::Crea(m_tx, m_pannello);
    m_vista->setObjectName(QStringLiteral("TXTextControl1"));
    m_vista->installEventFilter(this);
    pannello->addWidget(m_vista);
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
    ImpostaPaginaDatiMancanti(m_tx);
    m_tx.viewMode = 0;
    m_tx.scrollBars = 3;
    RiempiAlbero();
}

void TModificaDatiMancantiForm::RiempiAlbero()
{
    const QSignalBlocker blocco(m_albero);
    m_albero->clear();
    m_nodi.clear();
    QHash<int, int> padri;
    for (m_memoria.first(); !m_memoria.eof(); m_memoria.next()) {
        const int id = m_memoria.fieldByName(QStringLiteral("IDUNICO")).asInteger();
        auto* nodo = new QTreeWidgetItem({m_memoria.fieldByName(QStringLiteral("TITOLO")).asString()});
        nodo->setData(0, RuoloId, id);
        m_nodi.insert(id, nodo);
        padri.insert(id, m_memoria.fieldByName(QStringLiteral("PADRE")).asInteger());
    }
    // Children in the order of the document (PADRE, ORDINE) as the rows came.
    tables::Table ordine;
    ordine.setDatabaseName(tables::kMemoryDatabase);
    ordine.setTableName(QStringLiteral("INDICE"));
    QList<int> sequenza;
    if (ordine.open())
        for (ordine.first(); !ordine.eof(); ordine.next())
            sequenza << ordine.fieldByName(QStringLiteral("IDUNICO")).asInteger();
    for (int id : std::as_const(sequenza)) {
        QTreeWidgetItem* nodo = m_nodi.value(id);
        // A row whose parent is not there stands at the top.
        QTreeWidgetItem* padre = m_nodi.value(padri.value(id));
        if (padre && padre != nodo)
            padre->addChild(nodo);
        else
            m_albero->addTopLevelItem(nodo);
    }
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
    const bool segnato = nodo && m_memoria.findKey({nodo->data(0, RuoloId).toInt()})
                         && m_memoria.fieldByName(QStringLiteral("DATIMANCANTI")).asBoolean();
    m_pannello->setHidden(!segnato);
    const QByteArray testo = segnato ? m_memoria.fieldByName(QStringLiteral("TESTO")).asBytes() : QByteArray();
    if (testo.isEmpty() || !ScriviRTF(m_tx, testo, false))
        m_tx.setText(QString());
    m_tx.setSelStart(0);
    VistaTesto::MostraSelezione(m_vista, m_tx);
    if (segnato)
        m_idCaricato = nodo->data(0, RuoloId).toInt();
}

void TModificaDatiMancantiForm::TXTextControl1Exit()
{
    if (m_idCaricato == 0 || !m_memoria.isOpen() || !m_memoria.findKey({m_idCaricato}))
        return;
    const QByteArray memorizzato = m_memoria.fieldByName(QStringLiteral("TESTO")).asBytes();
    if (memorizzato.isEmpty() && m_tx.text().isEmpty())
        return;
    QByteArray rtf;
    if (!LeggiRTF(m_tx, rtf) || rtf == memorizzato)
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
    if (oggetto == m_vista && evento->type() == QEvent::FocusOut)
        TXTextControl1Exit();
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
    TModificaDatiMancantiForm form(cartella);
    form.exec();
    return form.Risultato();
}
