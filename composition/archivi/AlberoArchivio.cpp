#include "AlberoArchivio.h"

#include "tables/Table.h"
#include "ui/TreeFromTable.h"

#include <QTreeWidget>

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");

} // namespace

AlberoArchivio::AlberoArchivio(QTreeWidget* albero, tables::Table& tabella, const QString& campoTesto)
    : QObject(albero)
    , m_albero(albero)
    , m_tabella(tabella)
    , m_campoTesto(campoTesto)
{
    m_albero->setHeaderHidden(true);
    m_albero->setColumnCount(1);
    m_albero->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_albero, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* nodo) {
        if (m_seguendo || !nodo)
            return;
        Seleziona(int(nodo->data(0, ui::TreeKeyRole).toLongLong()));
    });
}

void AlberoArchivio::Riempi()
{
    m_seguendo = true;
    m_nodi = ui::fillTree(*m_albero, m_tabella, {kIDUNICO, QStringLiteral("PADRE"), m_campoTesto, {}});
    if (!m_icona.isNull())
        for (QTreeWidgetItem* nodo : std::as_const(m_nodi))
            nodo->setIcon(0, m_icona);
    m_albero->expandAll();
    m_seguendo = false;
    Segui();
}

void AlberoArchivio::Segui()
{
    if (!m_tabella.isOpen())
        return;
    QTreeWidgetItem* nodo = m_nodi.value(m_tabella.fieldByName(kIDUNICO).asInteger());
    if (!nodo || nodo == m_albero->currentItem())
        return;
    m_seguendo = true;
    m_albero->setCurrentItem(nodo);
    m_albero->scrollToItem(nodo);
    m_seguendo = false;
}

void AlberoArchivio::AggiornaTesto()
{
    if (QTreeWidgetItem* nodo = m_nodi.value(m_tabella.fieldByName(kIDUNICO).asInteger()))
        nodo->setText(0, m_tabella.fieldByName(m_campoTesto).asString());
}

void AlberoArchivio::Seleziona(int id)
{
    if (m_tabella.fieldByName(kIDUNICO).asInteger() != id) {
        if (primaDelCambio && !primaDelCambio()) {
            Segui();
            return;
        }
        if (m_tabella.locate({kIDUNICO}, {id}) && spostata)
            spostata();
    }
    Segui();
}
