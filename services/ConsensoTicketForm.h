#pragma once
// "Consenso al trattamento dati": the consent asked before files go to the
// support service (two statements) or before a technician connects to this
// computer (three). True only after "OK" with every statement checked.

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;

class TConsensoTicketForm : public QDialog {
    Q_OBJECT
public:
    explicit TConsensoTicketForm(bool assistenzaRemota, QWidget* parent = nullptr);

    // "OK": accepts when every statement is checked, otherwise says why and stays.
    void Conferma();
    void VisualizzaCondizioni();

    QList<QCheckBox*> Dichiarazioni;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonCondizioni = nullptr;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
};

bool EseguiConsensoTicket(bool assistenzaRemota);
