#pragma once
// "Modifca modelli di default": the rows of DEFAULTMODELLI with the
// execution modes each preselects. "Gestione modello selezionato" opens a
// named template in the base-template editor, or changes the preselection
// of a row without one.

#include "ArchivioForm.h"
#include "tables/Table.h"

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The base-template editor on a table of ModelliPath (set at start-up).
inline std::function<void(const QString& indice, int modo)> ModificaModelloBase;

class TDefaultModelliForm : public TArchivioForm {
    Q_OBJECT
public:
    explicit TDefaultModelliForm(QWidget* parent = nullptr);
    ~TDefaultModelliForm() override; // FormDestroy

    tables::Table DBISAMTableMODALITAESECUZIONE;
    tables::Table DBISAMTableDEFAULTMODELLI;
    QTreeWidget* cxDBTreeListCOMPONENTI = nullptr;
    QPlainTextEdit* cxMemoQUALITAMATERIALI = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;

    void DBISAMTableDEFAULTMODELLIAfterScroll();
    void Gestionemodelloselezionato1Click();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
};

void EseguiDefaultModelli();
