#pragma once
// "Controllo ortografico completo del documento": the spell check of every
// article of a document folder, one after the other, in the order of the index.

#include "ControlloOrtografico.h"
#include "tables/Table.h"

#include <QDialog>

class QLabel;
class TPraticaForm;
namespace richtext {
class TTXTextControl;
}

class TControlloOrtograficoForm : public QDialog {
    Q_OBJECT
public:
    explicit TControlloOrtograficoForm(const QString& cartella, QWidget* parent = nullptr);
    ~TControlloOrtograficoForm() override;

    QString TitoloPannello() const;
    // "Avvia": checks every article; the final message says how it ended.
    void Avvia();
    // Checks the current article; false when the user cancelled.
    bool ControllaTesto(DialogoOrtografico& dialogo, TDizionarioOrtografico& dizionario, const QString& etichetta);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_cartella;
    tables::Table m_tabella;
    QLabel* m_titolo;
    richtext::TTXTextControl* m_controllo;
};

// Creates the form, shows it modally, frees it.
void EseguiControlloOrtografico(const QString& cartella);

// Command 24 of the document window.
void ControlloOrtograficoDocumento(TPraticaForm& pratica);
