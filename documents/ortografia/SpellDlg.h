#pragma once
// The spell-check dialog window: the unknown word, a field for its
// replacement and the suggestions; Ignore, Change, Add and Cancel.

#include "ControlloOrtografico.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

class TSpellDlg : public QDialog, public DialogoOrtografico {
    Q_OBJECT
public:
    explicit TSpellDlg(QWidget* parent = nullptr);
    DecisioneOrtografica Decidi(const ParolaSconosciuta& parola) override;

private:
    void Scegli(SceltaOrtografica scelta);

    QLabel* m_contesto;
    QLineEdit* m_parola;
    QLineEdit* m_sostituto;
    QListWidget* m_suggerimenti;
    DecisioneOrtografica m_decisione;
};
