#pragma once
// "Modifica proprietà": the title and the page break of the current row of
// an INDICE table.

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace tables {
class Table;
}

class TProprietaForm : public QDialog {
    Q_OBJECT
public:
    explicit TProprietaForm(tables::Table& tabella, QWidget* parent = nullptr);

    bool Risultato = false;
    QPlainTextEdit* MemoTITOLO = nullptr;
    QCheckBox* CheckBoxSALTOPAGINA = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnulla = nullptr;

    void OK();
    void Annulla();

protected:
    void reject() override { Annulla(); }

private:
    tables::Table& m_tabella;
};

// Edits the current row of the table; true on "OK".
bool EseguiProprieta(tables::Table& tabella);
