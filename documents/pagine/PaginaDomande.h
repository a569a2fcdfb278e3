#pragma once
// "Altri dati (parte prima)": the questions of DOMANDE (as filtered by the
// window) with the chosen answer, a choice among the current question's
// answers. An answer written here tells the window that the document
// changed.

#include "tables/Table.h"
#include "ui/TableModel.h"

#include <QWidget>

namespace ui {
class DbGrid;
}

class PaginaDomande : public QWidget {
    Q_OBJECT
public:
    explicit PaginaDomande(tables::Table& domande, QWidget* parent = nullptr);
    ~PaginaDomande() override;

    ui::DbGrid* griglia() const { return m_griglia; }
    // The choices of the current question: an empty one, then each of
    // RISPOSTA1-3 that is not empty.
    const ui::Choices& Risposte() const { return m_risposte; }
    // DBISAMTableDOMANDEAfterScroll: the choices follow the current question.
    void DOMANDEAfterScroll();

signals:
    void Modificato();

private:
    tables::Table& m_domande;
    ui::TableModel* m_modello = nullptr;
    ui::DbGrid* m_griglia = nullptr;
    ui::Choices m_risposte;
};
