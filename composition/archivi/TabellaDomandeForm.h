#pragma once
// "Tabella Domande": the maintainer's editor of the master questionnaire
// DOMANDE, with the question, its three answers and their texts, the
// default answer and the links to other questions.

#include "ArchivioForm.h"
#include "tables/Table.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace ui {
class DbEdit;
class DbMemo;
}

class TTabellaDomandeForm : public TArchivioForm {
    Q_OBJECT
public:
    explicit TTabellaDomandeForm(QWidget* parent = nullptr);
    ~TTabellaDomandeForm() override;

    tables::Table DBISAMTableDOMANDE;
    QTreeWidget* cxDBTreeList1 = nullptr;
    ui::DbMemo* cxDBMemoDOMANDA = nullptr;
    QLineEdit* cxTextEditCODICE = nullptr;
    ui::DbEdit* Risposte[3] = {};
    ui::DbMemo* Testi[3] = {};
    QPushButton* SpeedButtons[3] = {};
    ui::DbEdit* cxDBTextEditCOMEDOMANDA = nullptr;
    ui::DbEdit* cxDBTextEditCONTENUTAIN = nullptr;
    ui::DbEdit* cxDBTextEditRISPOSTA = nullptr;
    QPushButton* ButtonCHIUDI = nullptr;

    void cxDBTree1FocusedNodeChanged(); // " Codice:"
    void Appendi1Click();
    void Elimina1Click();
    void MenuItemDUPLICAClick();
    void MenuItemMODIFICANUMEROClick();
    void SpeedButton1Click(int risposta); // 1, 2 or 3

private:
    void Aggiorna(); // the tree and the fields after a change of rows
};

void EseguiTabellaDomande();
