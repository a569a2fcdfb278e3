#pragma once
// A prompt with a text field and three buttons.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TThreeBtnDlg : public QDialog {
    Q_OBJECT
public:
    explicit TThreeBtnDlg(QWidget* parent = nullptr);

    QString TestoRisposta;   // the field's text when a button was pressed
    int PulsantePremuto = 0; // 0 none, 1-3

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Premi(int pulsante);
};

// risultato = the field's text + "|" + the button pressed, "|0" when the
// window was closed another way.
void EseguiThreeBtn(const QString& etichetta, const QString& testo, const QString& caption, const QString& pulsante1,
                    const QString& pulsante2, const QString& pulsante3, QString& risultato);
