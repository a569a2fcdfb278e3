/*
 * Copies a component archive into the in-memory table TMPMDL_03, with a SELEZIONATO flag set for
 * each id in the incoming list. It shows that table as a checkable tree. A change to any box, by
 * click or through Inverti, reaches the table through itemChanged. OK joins the ticked ids back
 * into text. The destructor closes and drops the memory table.
 */
#include "SelectComponentiForm.h"

#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "ModificaAlbero.h"
#include "Pulsante.h"
#include "RoutineTabelle.h"
#include "Settaggi.h"
#include "tables/Database.h"
#include "ui/Dialogs.h"
#include "ui/TreeFromTable.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kSELEZIONATO = QStringLiteral("SELEZIONATO");

// The wheel over the tree moves its focused node.
class RotellaAlbero : public QObject {
public:
    using QObject::QObject;

protected:
    // Only wheel events are handled. The value from MouseWheelAlbero decides whether the event
    // stops here.
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() != QEvent::Wheel)
            return false;
        return MouseWheelAlbero(oggetto, static_cast<QWheelEvent*>(evento)->angleDelta().y());
    }
};

} // namespace

// The target table is closed first, so it stays closed on every failure path.
bool CreaTabellaSelezione(const QString& archivio, const QString& elenco, tables::Table& tabella, QString* errore)
{
    tabella.close();
    if (!ModificaAlbero::ArchivioValido(archivio)) {
        if (errore)
            *errore = QStringLiteral("Archivio sconosciuto: ") + archivio;
        return false;
    }
    // The ids are read as numbers only.
    QSet<int> spuntati;
    // The list is split on "; " exactly. For example, "12; x; 7" ticks 12 and 7, while "12;7" is
    // one piece that fails toInt and is dropped. Ids missing from the archive are lost.
    if (elenco != kInsFromPratica) {
        for (const QString& pezzo : elenco.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int id = pezzo.trimmed().toInt(&ok);
            if (ok)
                spuntati.insert(id);
        }
    }
    tables::Table a;
    // The archive is read from the subfolder "2018" of SystemPath.
    a.setDatabaseName(QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018")));
    a.setTableName(archivio);
    if (!a.open(errore))
        return false;
    // Any earlier memory table of the same name is dropped before it is created again.
    EliminaTabellaMemoria(kTabellaSelezione);
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("PADRE"), tables::FieldType::Integer)
               << tables::makeField(kIDUNICO, tables::FieldType::Integer)
               << tables::makeField(QStringLiteral("TITOLO"), tables::FieldType::String, 200)
               << tables::makeField(kSELEZIONATO, tables::FieldType::Boolean);
    if (!tables::createTable(tables::kMemoryDatabase, kTabellaSelezione, def, errore))
        return false;
    tabella.setDatabaseName(tables::kMemoryDatabase);
    tabella.setTableName(kTabellaSelezione);
    tabella.setIndexName(QString());
    if (!tabella.open(errore))
        return false;
    // When a transaction starts, a failed post rolls back every row appended so far. Without one,
    // the rows already posted stay.
    const bool transazione = tabella.startTransaction();
    for (a.first(); !a.eof(); a.next()) {
        const int id = a.fieldByName(kIDUNICO).asInteger();
        tabella.append();
        tabella.fieldByName(QStringLiteral("PADRE")).setValue(a.fieldByName(QStringLiteral("PADRE")).value());
        tabella.fieldByName(kIDUNICO).setInteger(id);
        tabella.fieldByName(QStringLiteral("TITOLO")).setString(a.fieldByName(QStringLiteral("TITOLO")).asString());
        tabella.fieldByName(kSELEZIONATO).setBoolean(spuntati.contains(id));
        if (!tabella.post(errore)) {
            tabella.cancel();
            if (transazione)
                tabella.rollback();
            return false;
        }
    }
    if (transazione)
        tabella.commit();
    tabella.first();
    return true;
}

// Leaves the cursor at eof. Ticks on ids 3 and 8 give "3; 8", and no tick gives an empty text.
QString IdSelezionati(tables::Table& tabella)
{
    QStringList ids;
    for (tabella.first(); !tabella.eof(); tabella.next())
        if (tabella.fieldByName(kSELEZIONATO).asBoolean())
            ids << QString::number(tabella.fieldByName(kIDUNICO).asInteger());
    return ids.join(QStringLiteral("; "));
}

// When the archive cannot be read, the error is shown and the tree stays empty. Pronto reports
// this, so EseguiSelectComponenti does not open an empty dialog.
TSelectComponentiForm::TSelectComponentiForm(const QString& archivio, const QString& elenco, QWidget* parent)
    : QDialog(parent)
    , Elenco(elenco)
{
    setObjectName(QStringLiteral("SelectComponentiForm"));
    setWindowTitle(QStringLiteral("Selezione componenti"));
    resize(560, 480);
    auto* colonna = new QVBoxLayout(this);
    Albero = new QTreeWidget(this);
    Albero->setObjectName(QStringLiteral("cxDBTreeListCOMPONENTI"));
    Albero->setHeaderHidden(true);
    Albero->setColumnCount(1);
    Albero->viewport()->installEventFilter(new RotellaAlbero(Albero));
    colonna->addWidget(Albero, 1);
    colonna->addLayout(RigaOkAnnulla(this, ButtonOK, ButtonAnnulla));
    connect(ButtonOK, &QPushButton::clicked, this, &TSelectComponentiForm::OK);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    QString errore;
    m_pronto = CreaTabellaSelezione(archivio, elenco, Tabella, &errore);
    if (!m_pronto) {
        MessaggioErrore(QStringLiteral("Impossibile leggere l'archivio dei componenti.\r\n") + errore);
        return;
    }
    m_aggiornando = true;
    // The initial tick of each node is read from role TreeKeyRole + 1 in the loop below.
    m_nodi = ui::fillTree(*Albero, Tabella, {kIDUNICO, QStringLiteral("PADRE"), QStringLiteral("TITOLO"), {kSELEZIONATO}});
    const QIcon icona = style()->standardIcon(QStyle::SP_FileIcon);
    for (auto it = m_nodi.constBegin(); it != m_nodi.constEnd(); ++it) {
        QTreeWidgetItem* nodo = it.value();
        // Nodes are checkable but not editable, so titles cannot be renamed in the tree.
        nodo->setFlags((nodo->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        nodo->setIcon(0, icona);
        nodo->setCheckState(0, nodo->data(0, ui::TreeKeyRole + 1).toBool() ? Qt::Checked : Qt::Unchecked);
    }
    m_aggiornando = false;
    connect(Albero, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* nodo, int) {
        if (m_aggiornando)
            return;
        // The node id is taken from TreeKeyRole. A node with no matching row changes nothing.
        const int id = int(nodo->data(0, ui::TreeKeyRole).toLongLong());
        if (!Tabella.locate({kIDUNICO}, {id}))
            return;
        const bool spuntato = nodo->checkState(0) == Qt::Checked;
        // The row is written only when its flag differs from the box.
        if (Tabella.fieldByName(kSELEZIONATO).asBoolean() != spuntato) {
            Tabella.edit();
            Tabella.fieldByName(kSELEZIONATO).setBoolean(spuntato);
            Tabella.post();
        }
    });
}

// Runs even when the archive was not read, so a memory table left from an earlier use is also
// dropped.
TSelectComponentiForm::~TSelectComponentiForm() { Chiudi(); }

void TSelectComponentiForm::Inverti(int idUnico)
{
    if (QTreeWidgetItem* nodo = m_nodi.value(idUnico))
        nodo->setCheckState(0, nodo->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TSelectComponentiForm::OK()
{
    // When the table was never built, Elenco keeps the incoming text.
    if (m_pronto)
        Elenco = IdSelezionati(Tabella);
    accept();
}

void TSelectComponentiForm::Chiudi()
{
    Tabella.close();
    EliminaTabellaMemoria(kTabellaSelezione);
}

void EseguiSelectComponenti(const QString& archivio, QString& elenco)
{
    TSelectComponentiForm dialogo(archivio, elenco, ui::dialogParent());
    if (!dialogo.Pronto())
        return;
    // Cancelling, Esc or closing leaves elenco as it came in.
    if (dialogo.exec() == QDialog::Accepted)
        elenco = dialogo.Elenco;
}
