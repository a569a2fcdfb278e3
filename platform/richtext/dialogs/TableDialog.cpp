#include "TableDialog.h"

#include "DialogUnits.h"
#include "richtext/TextControlModel.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace richtext::dialogs {

TableDialog::TableDialog(TextControlModel& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_table(model.tableAtInputPosition())
{
    setObjectName(QStringLiteral("TableDialog"));
    auto* form = new QFormLayout(this);
    if (inserting()) {
        setWindowTitle(QStringLiteral("Inserisci Tabella"));
        columns = new QSpinBox(this);
        columns->setRange(1, 63);
        columns->setValue(2);
        rows = new QSpinBox(this);
        rows->setRange(1, 1000);
        rows->setValue(2);
        form->addRow(QStringLiteral("&Colonne:"), columns);
        form->addRow(QStringLiteral("&Righe:"), rows);
    } else {
        setWindowTitle(QStringLiteral("Formato Tabella"));
        width = centimetres(this, 0.5, 50);
        setCm(width, model.cellAttribute(m_table, 1, 1, CellWidth));
        borders = new QSpinBox(this);
        borders->setRange(0, 20);
        borders->setValue(model.cellAttribute(m_table, 1, 1, CellBorders));
        distance = centimetres(this, 0, 5);
        setCm(distance, model.cellAttribute(m_table, 1, 1, CellTextDistance));
        form->addRow(QStringLiteral("&Larghezza colonne:"), width);
        form->addRow(QStringLiteral("&Spessore bordi:"), borders);
        form->addRow(QStringLiteral("&Distanza testo:"), distance);
    }
    form->addRow(okCancel(this));
}

int TableDialog::apply()
{
    if (inserting())
        return m_model.insertTable(rows->value(), columns->value());
    const bool ok = m_model.setCellAttribute(m_table, 0, 0, CellWidth, cmToTwips(width))
        && m_model.setCellAttribute(m_table, 0, 0, CellBorders, borders->value())
        && m_model.setCellAttribute(m_table, 0, 0, CellTextDistance, cmToTwips(distance));
    return ok ? m_table : 0;
}

} // namespace richtext::dialogs
