#pragma once
// "Impostazioni generali del programma": the studio's header lines, the output
// format and footer of composed documents, the data and temporary folders and
// the frequency of the automatic update check.

#include "tables/Table.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TImpostazioniForm : public QDialog {
    Q_OBJECT
public:
    explicit TImpostazioniForm(QWidget* parent = nullptr);

    // "Salva": the checks, the settings in force, the tables and the registry.
    void Salva();
    // "Annulla": the header lines typed are dropped; the settings stay as they were.
    void Annulla();

    QTabWidget* PageControl = nullptr;
    QLineEdit* EditINTESTA[4] = {};
    QComboBox* cxComboTipoWP = nullptr;
    QCheckBox* cxCheckFooter = nullptr;
    QLineEdit* cxEditFooter = nullptr;
    QLineEdit* cxEditDataPath = nullptr;
    QLineEdit* cxEditTempPath = nullptr;
    QPushButton* cxButtonDataPath = nullptr;
    QPushButton* cxButtonTempPath = nullptr;
    QComboBox* cxComboFrequenza = nullptr;
    QPushButton* cxButtonSalva = nullptr;
    QPushButton* cxButtonAnnulla = nullptr;

private:
    QWidget* CreaPaginaIntestazione();
    QWidget* CreaPaginaOpzioni();
    void MostraValori();
    void ApriTabelle();
    void SfogliaCartella(QLineEdit* edit);
    void FrequenzaCambiata();

    tables::Table m_chiave;
    tables::Table m_autoUpdate;
    // The output format in force and the row shown for it: a value the list
    // lacks is kept on "Salva" unless the user chose a row (the one shown too).
    int m_tipoWP = 1;
    int m_rigaTipoWP = -1;
};

// Shows the dialog modally.
void EseguiImpostazioni();

// First use: when INTESTA2 is empty the four header lines are made from the
// contact fields and posted at once. True when they were written.
bool PrecompilaIntestazione(tables::Table& chiave);
