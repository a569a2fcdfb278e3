#pragma once
// "Modifca modelli di default": the rows of DEFAULTMODELLI with the
// execution modes each preselects. "Gestione modello selezionato" opens a
// named template in the base-template editor, or changes the preselection
// of a row without one.

#include "tables/Table.h"

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class AlberoArchivio;
class TRicercaVoce;

// The base-template editor on a table of ModelliPath (set at start-up).
inline std::function<void(const QString& indice, int modo)> ModificaModelloBase;

class TDefaultModelliForm : public QDialog {
    Q_OBJECT
public:
    explicit TDefaultModelliForm(QWidget* parent = nullptr);
    ~TDefaultModelliForm() override; // FormDestroy

    bool Pronto() const { return m_pronto; }
    QString Errore() const { return m_errore; }

    tables::Table DBISAMTableMODALITAESECUZIONE;
    tables::Table DBISAMTableDEFAULTMODELLI;
    TRicercaVoce* Ricerca = nullptr;
    QTreeWidget* cxDBTreeListCOMPONENTI = nullptr;
    AlberoArchivio* Albero = nullptr;
    QPlainTextEdit* cxMemoQUALITAMATERIALI = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;

    void DBISAMTableDEFAULTMODELLIAfterScroll();
    void Gestionemodelloselezionato1Click();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    bool m_pronto = false;
    QString m_errore;
};

void EseguiDefaultModelli();
