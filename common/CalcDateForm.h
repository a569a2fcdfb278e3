#pragma once
// The date calculator: days between two dates, and a date some days after another.

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Days from prima to seconda (plus one when the starting day counts); empty
// while either text is not a date.
QString CalcolaNumeroGiorni(const QString& prima, const QString& seconda, bool conteggiaPartenza);

enum class EsitoCalcolo { Incompleto, Calcolato, DataNonValida };
// The date giorni days after partenza (one less when the starting day
// counts), as "dd/MM/yyyy". A number of days that is not whole is a
// conversion failure.
EsitoCalcolo CalcolaDataDaGiorni(const QString& partenza, const QString& giorni, bool conteggiaPartenza,
                                 QString& risultato);

class TCalcDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TCalcDateForm(QWidget* parent = nullptr);

    QLineEdit* EditPrimaData = nullptr;
    QLineEdit* EditSecondaData = nullptr;
    QCheckBox* CheckConteggiaGiorni = nullptr;
    QLineEdit* EditRisultatoGiorni = nullptr;
    QLineEdit* EditDataPartenza = nullptr;
    QLineEdit* EditGiorni = nullptr;
    QCheckBox* CheckConteggiaData = nullptr;
    QLineEdit* EditRisultatoData = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RicalcolaGiorni();
    void RicalcolaData();
};

void EseguiCalcDate();
