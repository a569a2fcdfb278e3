#pragma once
// "Uniforma i font del documento": one font name and/or size for the text of
// every article of a document.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;

// Gives every non-empty TESTO of INDICE in the folder the font name (when
// given) and the size in points (when above 0). False when the table cannot
// be used or a row could not be written.
bool UniformaFontDocumento(const QString& cartella, const QString& nome, int dimensione, QString* errore = nullptr);

class TUniformaFontForm : public QDialog {
    Q_OBJECT
public:
    explicit TUniformaFontForm(const QString& cartella, QWidget* parent = nullptr);

    bool Risultato = false; // a change was applied to the whole document

    QCheckBox* CheckBoxNOME = nullptr;
    QCheckBox* CheckBoxDIMENSIONE = nullptr;
    QComboBox* ComboNOME = nullptr;
    QComboBox* ComboDIMENSIONE = nullptr;
    QLabel* PanelEsempio = nullptr;
    QPushButton* ButtonApplica = nullptr;
    QPushButton* ButtonChiudi = nullptr;

    void Applica();

private:
    void AggiornaControlli();
    void AggiornaEsempio();
    QString m_cartella;
};

// True when a change was applied to the whole document.
bool EseguiUniformaFont(const QString& cartella);
