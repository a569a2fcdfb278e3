#pragma once
// "Variabili libere": the grid of VARIABILI (name and value). Rows are
// appended and deleted only through the window's commands.

#include "tables/Table.h"

#include <QWidget>

namespace ui {
class DbGrid;
class TableModel;
}

class PaginaVariabili : public QWidget {
    Q_OBJECT
public:
    explicit PaginaVariabili(tables::Table& variabili, QWidget* parent = nullptr);

    ui::DbGrid* griglia() const { return m_griglia; }

    // Commands 5 and 7 of the window on this page.
    void Appendi();
    void Elimina();

private:
    tables::Table& m_variabili;
    ui::TableModel* m_modello = nullptr;
    ui::DbGrid* m_griglia = nullptr;
};
