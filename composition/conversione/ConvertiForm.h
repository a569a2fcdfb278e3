#pragma once
// The dialog that lists the older release's documents of a folder and
// converts the ticked ones.

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class TConvertiForm : public QDialog {
public:
    explicit TConvertiForm(QWidget* parent = nullptr);

    void FormShow();
    void RiempiCheckList();
    void cxButtonOKClick();
    void cxButtonCHIUDIClick();
    void cxButtonEditPERCORSOPropertiesButtonClick();
    void cxButtonEditPERCORSOPropertiesEditValueChanged();

    QLineEdit* cxButtonEditPERCORSO = nullptr;
    QToolButton* cxButtonEditPERCORSOBottone = nullptr;
    QListWidget* cxCheckListBox1 = nullptr;
    QPushButton* cxButtonOK = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_mostrata = false;
};

// Shows the dialog modally.
void EseguiConverti();
