#include "PaginaVariabili.h"

#include "ComandiPagineDati.h"
#include "ui/DbGrid.h"

#include <QHeaderView>
#include <QVBoxLayout>

PaginaVariabili::PaginaVariabili(tables::Table& variabili, QWidget* parent)
    : QWidget(parent)
    , m_variabili(variabili)
{
    setObjectName(QStringLiteral("cxTabSheetVARIABILI"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ui::GridColumn nome;
    nome.field = QStringLiteral("NOME");
    nome.title = QStringLiteral("Nome variabile");
    ui::GridColumn valore;
    valore.field = QStringLiteral("VALORE");
    valore.title = QStringLiteral("Valore");
    m_modello = new ui::TableModel(&variabili, {nome, valore}, this);
    m_griglia = new ui::DbGrid(this);
    m_griglia->setObjectName(QStringLiteral("cxGridVARIABILI"));
    m_griglia->setTableModel(m_modello);
    m_griglia->setEmptyText(
        QStringLiteral("Nessuna variabile libera memorizzata (utilizzare il pulsante [+] per inserire)"));
    m_griglia->setColumnWidth(0, 220);
    layout->addWidget(m_griglia);
}

void PaginaVariabili::Appendi()
{
    AppendiVariabile(m_variabili);
    m_griglia->setFocus();
}

void PaginaVariabili::Elimina()
{
    EliminaVariabile(m_variabili);
}
