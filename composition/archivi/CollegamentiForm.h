#pragma once
// "Archivio collegamenti": the links of each execution mode to one
// measurement rule (NORMAMISURAZIONE, picked from a fixed list and stored at
// once, cleared with Delete) and to material qualities (QUALITAMATERIALI,
// ids joined by "; ", chosen with "Modifica relazioni").

#include "tables/Table.h"

#include <QDialog>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class AlberoArchivio;
class TRicercaVoce;

namespace ui {
class DbEdit;
}

class TCollegamentiForm : public QDialog {
    Q_OBJECT
public:
    explicit TCollegamentiForm(QWidget* parent = nullptr);
    ~TCollegamentiForm() override; // FormDestroy

    bool Pronto() const { return m_pronto; }
    QString Errore() const { return m_errore; }

    tables::Table DBISAMTableMODALITAESECUZIONE;
    tables::Table DBISAMTableNORMEMISURAZIONE;
    tables::Table DBISAMTableQUALITAMATERIALI;
    TRicercaVoce* Ricerca = nullptr;
    QTreeWidget* cxDBTreeListMODALITAESECUZIONE = nullptr;
    AlberoArchivio* Albero = nullptr;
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

private:
    bool m_pronto = false;
    QString m_errore;
};

void EseguiCollegamenti();
