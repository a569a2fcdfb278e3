#pragma once
// "Gestione collegamenti con listini prezzi": links the items of a sibling
// price list to execution modes of the archive, in the price list's links
// table of SystemPath/COLLEGAMENTI2017 (made on request when missing).

#include "CollegamentiListino.h"
#include "archivi/ArchivioForm.h"

#include <QList>
#include <QPair>

#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class DbGrid;
class TableModel;
}

class TCollegaCSAForm : public TArchivioForm {
    Q_OBJECT
public:
    explicit TCollegaCSAForm(QWidget* parent = nullptr);
    ~TCollegaCSAForm() override; // FormDestroy

    // Pronto() is false when the links folder could not be made.

    // The execution-mode choice: titles, ids and the (id, title) pairs of
    // the modes ticked (EseguiCollegaLavorazioni unless replaced).
    std::function<void(QString& titoli, QString& ids, QList<QPair<int, QString>>* coppie)> SelezionaLavorazioni;

    ListinoAperto Listino;             // VOCI of the price list shown
    tables::Table DBISAMTableCOLLEGAMENTI; // its links table
    QComboBox* cxComboBoxLP = nullptr;
    QLineEdit* cxTextEditRICERCA = nullptr;
    ui::DbGrid* cxGridVOCI = nullptr;
    QPlainTextEdit* cxMemoDESCRIZIONEESTESA = nullptr;
    ui::DbGrid* cxGridLAVORAZIONI = nullptr;
    QAction* InserisciElementi1 = nullptr;
    QAction* EliminaElementi1 = nullptr;
    QPushButton* cxButtonIINSERISCI = nullptr;
    QPushButton* cxButtonChiudi = nullptr;

    void cxComboBoxLPPropertiesEditValueChanged();
    void cxTextEditRICERCAPropertiesChange();
    void cxButtonIINSERISCIClick();
    void EliminaElementi1Click();
    void cxButtonChiudiClick() { reject(); }

private:
    void CreaControlli();
    void FormShow();
    // Opens the price list and the links table `tabella`, or reports why not.
    bool ApriListino(const QString& nome, const QString& tabella);
    bool CreaEApriListino(const QString& nome);
    void ChiudiListino();
    // The extended description and the links of the focused item.
    void VoceCorrente();
    bool TabelleAperte() { return Listino.aperto() && DBISAMTableCOLLEGAMENTI.isOpen(); }

    ui::TableModel* m_modelloVoci = nullptr;
    ui::TableModel* m_modelloCollegamenti = nullptr;
};

// Shows the dialog modally; a links folder that cannot be made is reported instead.
void EseguiCollegaCSA();
