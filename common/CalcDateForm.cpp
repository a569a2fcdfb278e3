#include "CalcDateForm.h"

#include "Controlli.h"
#include "Messaggi.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

QString CalcolaNumeroGiorni(const QString& prima, const QString& seconda, bool conteggiaPartenza)
{
    QDate da;
    QDate a;
    if (!LeggiData(prima, &da) || !LeggiData(seconda, &a))
        return {};
    return QString::number(da.daysTo(a) + (conteggiaPartenza ? 1 : 0));
}

EsitoCalcolo CalcolaDataDaGiorni(const QString& partenza, const QString& giorni, bool conteggiaPartenza,
                                 QString& risultato)
{
    QDate data;
    if (!LeggiData(partenza, &data) || !NumeroValido(giorni))
        return EsitoCalcolo::Incompleto;
    bool intero = false;
    const qint64 n = QLocale().toLongLong(giorni.trimmed(), &intero);
    if (!intero || qAbs(n) > 3650000)
        return EsitoCalcolo::DataNonValida;
    const QDate esito = data.addDays(n - (conteggiaPartenza ? 1 : 0));
    if (!esito.isValid())
        return EsitoCalcolo::DataNonValida;
    risultato = esito.toString(QString::fromLatin1(FormatoDataBreve));
    return EsitoCalcolo::Calcolato;
}

TCalcDateForm::TCalcDateForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CalcDateForm"));
    setWindowTitle(QStringLiteral("Calcolatrice Date"));
    setProperty("helpContext", 125);
    auto* colonna = new QVBoxLayout(this);
    const auto campo = [this](const char* nome, bool solaLettura = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(solaLettura);
        e->installEventFilter(this);
        return e;
    };

    auto* giorni = new QGroupBox(QStringLiteral(" Calcolo numero di giorni fra due date: "), this);
    auto* fg = new QFormLayout(giorni);
    EditPrimaData = campo("EditPrimaData");
    EditSecondaData = campo("EditSecondaData");
    CheckConteggiaGiorni = new QCheckBox(QStringLiteral("Conteggia anche il giorno di partenza"), giorni);
    CheckConteggiaGiorni->setChecked(true);
    EditRisultatoGiorni = campo("EditRisultatoGiorni", true);
    fg->addRow(QStringLiteral(" Prima data: "), EditPrimaData);
    fg->addRow(QStringLiteral(" Seconda data: "), EditSecondaData);
    fg->addRow(QString(), CheckConteggiaGiorni);
    fg->addRow(QStringLiteral(" Risultato (n. giorni): "), EditRisultatoGiorni);
    colonna->addWidget(giorni);

    auto* data = new QGroupBox(QStringLiteral(" Calcolo di una data a partire da: "), this);
    auto* fd = new QFormLayout(data);
    EditDataPartenza = campo("EditDataPartenza");
    EditGiorni = campo("EditGiorni");
    CheckConteggiaData = new QCheckBox(QStringLiteral("Conteggia anche il giorno di partenza"), data);
    CheckConteggiaData->setChecked(true);
    EditRisultatoData = campo("EditRisultatoData", true);
    fd->addRow(QStringLiteral(" Data di partenza: "), EditDataPartenza);
    fd->addRow(QStringLiteral(" N. giorni da sommare:"), EditGiorni);
    fd->addRow(QString(), CheckConteggiaData);
    fd->addRow(QStringLiteral(" Risultato (data): "), EditRisultatoData);
    colonna->addWidget(data);

    auto* pulsanti = new QDialogButtonBox(this);
    pulsanti->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
    colonna->addWidget(pulsanti);

    for (QLineEdit* e : {EditPrimaData, EditSecondaData})
        connect(e, &QLineEdit::textChanged, this, &TCalcDateForm::RicalcolaGiorni);
    connect(CheckConteggiaGiorni, &QCheckBox::toggled, this, &TCalcDateForm::RicalcolaGiorni);
    for (QLineEdit* e : {EditDataPartenza, EditGiorni})
        connect(e, &QLineEdit::textChanged, this, &TCalcDateForm::RicalcolaData);
    connect(CheckConteggiaData, &QCheckBox::toggled, this, &TCalcDateForm::RicalcolaData);
}

void TCalcDateForm::RicalcolaGiorni()
{
    const QString r = CalcolaNumeroGiorni(EditPrimaData->text(), EditSecondaData->text(), CheckConteggiaGiorni->isChecked());
    if (!r.isEmpty())
        EditRisultatoGiorni->setText(r);
}

void TCalcDateForm::RicalcolaData()
{
    QString r;
    switch (CalcolaDataDaGiorni(EditDataPartenza->text(), EditGiorni->text(), CheckConteggiaData->isChecked(), r)) {
    case EsitoCalcolo::Calcolato:
        EditRisultatoData->setText(r);
        break;
    case EsitoCalcolo::DataNonValida:
        MessaggioErrore(QStringLiteral("Data non valida!"));
        break;
    case EsitoCalcolo::Incompleto:
        break;
    }
}

bool TCalcDateForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves to the next control.
    if (event->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(event)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void EseguiCalcDate()
{
    TCalcDateForm form(ui::dialogParent());
    form.exec();
}
