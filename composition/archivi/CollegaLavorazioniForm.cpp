#include "CollegaLavorazioniForm.h"

#include "MethodsGenerali.h"
#include "RoutineTabelle.h"
#include "tables/Database.h"
#include "tables/Sql.h"
#include "ui/Dialogs.h"
#include "ui/TreeFromTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kSELEZIONATO = QStringLiteral("SELEZIONATO");

// One constant statement: nothing of the data reaches the SQL.
const QString kQuery = QStringLiteral("SELECT PADRE, IDUNICO, TITOLO, 0 AS SELEZIONATO INTO MEMORY \"TMPMDL_02\" "
                                      "FROM MODALITAESECUZIONE");

} // namespace

TCollegaLavorazioniForm::TCollegaLavorazioniForm(QWidget* parent)
    : TArchivioForm(QStringLiteral("CollegaLavorazioniForm"), QStringLiteral("Selezione elementi dagli archivi"), parent)
{
    resize(620, 520);
    auto* colonna = new QVBoxLayout(this);
    cxDBTreeListMODALITAESECUZIONE = new QTreeWidget(this);
    cxDBTreeListMODALITAESECUZIONE->setObjectName(QStringLiteral("cxDBTreeListMODALITAESECUZIONE"));
    cxDBTreeListMODALITAESECUZIONE->setHeaderHidden(true);
    cxDBTreeListMODALITAESECUZIONE->setColumnCount(2);
    cxDBTreeListMODALITAESECUZIONE->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxDBTreeListMODALITAESECUZIONE->installEventFilter(this);
    colonna->addWidget(cxDBTreeListMODALITAESECUZIONE, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    cxButtonOK = new QPushButton(QStringLiteral("OK"), this);
    cxButtonANNULLA = new QPushButton(QStringLiteral("Chiudi"), this);
    pulsanti->addWidget(cxButtonOK);
    pulsanti->addWidget(cxButtonANNULLA);
    colonna->addLayout(pulsanti);
    connect(cxButtonOK, &QPushButton::clicked, this, &TCollegaLavorazioniForm::cxButtonOKClick);
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
    CollegaEventiControlli(this);

    EliminaTabellaMemoria(kTabellaCollegaLavorazioni);
    if (!tables::runSelectInto(CartellaArchivi(), kQuery, {}, nullptr, &m_errore,
                               {{kSELEZIONATO, tables::FieldType::Boolean}}))
        return;
    Query.setDatabaseName(tables::kMemoryDatabase);
    Query.setTableName(kTabellaCollegaLavorazioni);
    if (!Query.open(&m_errore))
        return;
    m_pronto = true;
    m_nodi = ui::fillTree(*cxDBTreeListMODALITAESECUZIONE, Query, {kIDUNICO, QStringLiteral("PADRE"), QStringLiteral("TITOLO"), {}});
    const QIcon icona = style()->standardIcon(QStyle::SP_FileIcon);
    for (QTreeWidgetItem* nodo : std::as_const(m_nodi)) {
        nodo->setText(1, nodo->text(0));
        nodo->setText(0, QString());
        nodo->setCheckState(0, Qt::Unchecked);
        nodo->setFlags(nodo->flags() & ~Qt::ItemIsUserCheckable);
        nodo->setIcon(1, icona);
    }
    cxDBTreeListMODALITAESECUZIONE->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    cxDBTreeListMODALITAESECUZIONE->header()->resizeSection(0, 25 + cxDBTreeListMODALITAESECUZIONE->indentation());
    cxDBTreeListMODALITAESECUZIONE->header()->setStretchLastSection(true);
    connect(cxDBTreeListMODALITAESECUZIONE, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* nodo, int colonna) {
        if (colonna == 0)
            Inverti(int(nodo->data(0, ui::TreeKeyRole).toLongLong()));
    });
}

TCollegaLavorazioniForm::~TCollegaLavorazioniForm() { Chiudi(); }

bool TCollegaLavorazioniForm::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == cxDBTreeListMODALITAESECUZIONE && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Space) {
        if (QTreeWidgetItem* nodo = cxDBTreeListMODALITAESECUZIONE->currentItem())
            Inverti(int(nodo->data(0, ui::TreeKeyRole).toLongLong()));
        return true;
    }
    return QDialog::eventFilter(oggetto, evento);
}

void TCollegaLavorazioniForm::Inverti(int idUnico)
{
    QTreeWidgetItem* nodo = m_nodi.value(idUnico);
    if (!nodo || !Query.isOpen() || !Query.locate({kIDUNICO}, {idUnico}))
        return;
    const bool spuntato = !Query.fieldByName(kSELEZIONATO).asBoolean();
    Query.edit();
    Query.fieldByName(kSELEZIONATO).setBoolean(spuntato);
    if (!Query.post()) {
        Query.cancel();
        return;
    }
    nodo->setCheckState(0, spuntato ? Qt::Checked : Qt::Unchecked);
}

void TCollegaLavorazioniForm::cxButtonOKClick()
{
    Titoli.clear();
    Ids.clear();
    Coppie.clear();
    if (Query.isOpen()) {
        cxDBTreeListMODALITAESECUZIONE->setUpdatesEnabled(false);
        for (Query.first(); !Query.eof(); Query.next()) {
            if (!Query.fieldByName(kSELEZIONATO).asBoolean())
                continue;
            const int id = Query.fieldByName(kIDUNICO).asInteger();
            const QString titolo = Query.fieldByName(QStringLiteral("TITOLO")).asString();
            Titoli += titolo + QStringLiteral("\r\n");
            Ids += QString::number(id) + u' ';
            Coppie.append({id, titolo});
        }
        cxDBTreeListMODALITAESECUZIONE->setUpdatesEnabled(true);
    }
    accept();
}

void TCollegaLavorazioniForm::done(int esito)
{
    Chiudi();
    QDialog::done(esito);
}

void TCollegaLavorazioniForm::Chiudi()
{
    Query.close();
    EliminaTabellaMemoria(kTabellaCollegaLavorazioni);
}

void EseguiCollegaLavorazioni(QString& titoli, QString& ids, QList<QPair<int, QString>>* coppie)
{
    TCollegaLavorazioniForm dialogo(ui::dialogParent());
    if (!EseguiArchivio(dialogo, QStringLiteral("Impossibile leggere l'archivio delle modalità di esecuzione."))) {
        titoli.clear();
        ids.clear();
        if (coppie)
            coppie->clear();
        return;
    }
    titoli = dialogo.Titoli;
    ids = dialogo.Ids;
    if (coppie)
        *coppie = dialogo.Coppie;
}
