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
        m_shown = {width->value(), double(borders->value()), distance->value()};
    }
    form->addRow(okCancel(this));
}

int TableDialog::apply()
{
    if (inserting())
        return m_model.insertTable(rows->value(), columns->value());
    // Only what the user changed: the same width for every column would undo
    // the widths the table has.
    const struct {
        bool changed;
        int attribute;
        int value;
    } values[] = {{width->value() != m_shown[0], CellWidth, cmToTwips(width)},
                  {borders->value() != m_shown[1], CellBorders, borders->value()},
                  {distance->value() != m_shown[2], CellTextDistance, cmToTwips(distance)}};
    for (const auto& v : values) {
        if (v.changed && !m_model.setCellAttribute(m_table, 0, 0, v.attribute, v.value))
            return 0;
    }
    return m_table;
}

} // namespace richtext::dialogs
