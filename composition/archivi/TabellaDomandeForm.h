#pragma once
// "Tabella Domande": the maintainer's editor of the master questionnaire
// DOMANDE, with the question, its three answers and their texts, the
// default answer and the links to other questions.

#include "tables/Table.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class AlberoArchivio;

namespace ui {
class DbEdit;
class DbMemo;
}

class TTabellaDomandeForm : public QDialog {
    Q_OBJECT
public:
    explicit TTabellaDomandeForm(QWidget* parent = nullptr);
    ~TTabellaDomandeForm() override;

    bool Pronto() const { return m_pronto; }
    QString Errore() const { return m_errore; }

    tables::Table DBISAMTableDOMANDE;
    QTreeWidget* cxDBTreeList1 = nullptr;
    AlberoArchivio* Albero = nullptr;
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
    void RegistraModifiche();
    bool m_pronto = false;
    QString m_errore;
};

void EseguiTabellaDomande();
