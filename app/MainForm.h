#pragma once

#include "ListaRecenti.h"

#include <QMainWindow>

class QMdiArea;

// The program's main window: the frame of the document windows.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }

private:
    void FormCreate();

    QMdiArea* m_mdiArea = nullptr;
    TListaRecenti m_listaRecenti; // the recent documents
};
