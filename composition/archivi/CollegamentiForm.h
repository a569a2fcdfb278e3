#pragma once
// "Archivio collegamenti": the links of each execution mode to one
// measurement rule (NORMAMISURAZIONE, picked from a fixed list and stored at
// once, cleared with Delete) and to material qualities (QUALITAMATERIALI,
// ids joined by "; ", chosen with "Modifica relazioni").

#include "ArchivioForm.h"
#include "tables/Table.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace ui {
class DbEdit;
}

class TCollegamentiForm : public TArchivioForm {
    Q_OBJECT
public:
    explicit TCollegamentiForm(QWidget* parent = nullptr);
    ~TCollegamentiForm() override; // FormDestroy

    tables::Table DBISAMTableMODALITAESECUZIONE;
    tables::Table DBISAMTableNORMEMISURAZIONE;
    tables::Table DBISAMTableQUALITAMATERIALI;
    QTreeWidget* cxDBTreeListMODALITAESECUZIONE = nullptr;
    ui::DbEdit* cxDBTextEditTITOLO = nullptr;
    QComboBox* cxDBLookupComboBoxNORMA = nullptr;
    QPlainTextEdit* cxMemoQUALITAMATERIALI = nullptr;
    QToolButton* cxButtonEditMODREL = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;

    void DBISAMTableMODALITAESECUZIONEAfterScroll(); // memo and rule of the current mode
    void Modificarelazioni1Click();
    void ScegliNorma(int indice); // a pick in the rule list (-1 clears)

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
};

void EseguiCollegamenti();
