#pragma once
// The composition wizard: contract type and general data, the yes/no
// questions, the economic data with the categories of works and the
// execution modes; "&Fine" copies the base template into the new
// document's folder and builds the document from it.

#include "tables/Table.h"
#include "ui/WizardControl.h"

#include <QDialog>
#include <QHash>

class PaginaDatiEconomici;
class PaginaDatiOpera;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TWizardCSAForm : public QDialog {
    Q_OBJECT
public:
    explicit TWizardCSAForm(QWidget* parent = nullptr);
    ~TWizardCSAForm() override;

    // State, set before FormShow.
    QString Cartella;
    int Modo = 0;
    int IdModello = 0;
    bool DaComputo = false;
    bool OperePrivate = false;
    bool Risultato = false;
    bool Debug = false;
    bool NonRisposte = false;
    QString Frase;
    // The bill panel's last choice: the bill, the price-list link table
    // (empty for none) and the import answer (6 when a bill was chosen).
    QString PercorsoComputo;
    QString TabellaCollegamenti;
    int RispostaImportazione = 0;

    // Builds the pages for the state and the work tables; false with the reason.
    bool FormShow(QString* errore = nullptr);
    void FormDestroy();
    void CaricaModelloDefault();
    bool CreaTabelleMemoria(QString* errore = nullptr);
    void CollegaEventiCampi();
    // True when every enabled pair in the range is answered (see the form).
    bool VerificaRisposte(int primo, int ultimo);
    void dxWizardControl1ButtonClick(ui::WizardButton pulsante, bool& gestito);
    void cxButtonPRELEVACMClick();
    // The bill panel's ellipsis: chooses the bill and the link table, imports
    // the bill and loads default template 9 with the modes linked to it.
    void cxButtonEditCMPropertiesButtonClick();
    // Imports a bill into the work tables: the bill panel's (daPannello, which
    // also takes the bill's contract type as the mode) or one chosen now.
    void PrelevaDaComputo(bool daPannello);
    void cxButtonPRELEVACAPClick();
    // After a private-works bill import: pairs 46-56 from the QUADRO rows of TIPO 6.
    void ImpostaCoppieDaComputo();

    QAbstractButton* pulsante(const QString& nome) const;
    bool PulsanteGiu(const QString& nome) const;

    ui::WizardControl* dxWizardControl1 = nullptr;
    QWidget* dxWizardControlPageDATIGENERALI = nullptr;
    QWidget* dxWizardControlPageSEZ1_1 = nullptr;
    QWidget* dxWizardControlPageSEZ1_2 = nullptr;
    QWidget* dxWizardControlPageSEZ1_1BIS = nullptr;
    QWidget* dxWizardControlPageSEZ1_1TER = nullptr;
    QWidget* dxWizardControlPageSEZ1_3 = nullptr;
    QWidget* dxWizardControlPageSEZ2 = nullptr;
    QComboBox* cxComboBoxAPPALTO = nullptr;
    QStackedWidget* pannelli = nullptr;
    QLineEdit* cxButtonEditCM = nullptr;
    QTreeWidget* cxDBTreeListMODALITAESECUZIONE = nullptr;
    PaginaDatiOpera* paginaDatiOpera = nullptr;
    PaginaDatiEconomici* paginaDatiEconomici = nullptr;

    tables::Table TableDATI;
    tables::Table TableQUADRO;
    tables::Table TableVARIABILI;
    tables::Table TableMODALITA; // "TMPMDL_01_MEM"
    tables::Table TableMODELLO;  // a default template's own tree
    tables::Table TableCATDPR207;
    tables::Table TableCATDETFIS;

private:
    QWidget* CreaPaginaDomande(int pagina);
    void CreaPaginaDatiGenerali();
    void CreaPaginaDatiEconomici();
    void CreaPaginaModalita();
    void RiempiElencoModalita();
    void ElencoModalitaCambiato(QTreeWidgetItem* voce, int colonna);
    void CoppiaCliccata(int numero, bool si, bool giu);
    void AggiornaDipendenti(int principale);
    bool ConfermaDatiEconomici();
    void MessaggioComputo();
    bool Componi(QString* errore);
    void PostaModifiche();

    QString m_titolo;
    QHash<int, QList<int>> m_dipendenti; // master pair -> dependent pairs
    bool m_riempimento = false;
};

// Shows the wizard on the new document's folder; true when the folder now
// holds the built document.
bool EseguiWizardCSA(const QString& cartella, int modo, int idModello, bool daComputo, bool operePrivate);
// Makes the wizard the program's new-document wizard.
void CollegaWizardCSA();
