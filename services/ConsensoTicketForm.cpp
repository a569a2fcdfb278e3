#include "ConsensoTicketForm.h"

#include "ApriFileAssociato.h"
#include "ImpostazioniAssistenza.h"
#include "Messaggi.h"
#include "Pulsante.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QVariant>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QStringList Testi(bool assistenzaRemota)
{
    if (!assistenzaRemota)
        return {QStringLiteral("Dichiaro di essere stato autorizzato dall'interessato alla trasmissione dei suoi dati "
                               "personali a Tessivar, in qualità di responsabile del trattamento, per le finalità di "
                               "assistenza tecnica."),
                QStringLiteral("Dichiaro di aver letto le condizioni del conferimento dell'incarico a Tessivar quale "
                               "responsabile del trattamento, che confermo e sottoscrivo telematicamente e, pertanto, "
                               "nomino Tessivar responsabile del trattamento, autorizzandolo espressamente al "
                               "trattamento dei dati personali contenuti nella documentazione trasmessa.")};
    return {QStringLiteral("Dichiaro di autorizzare Tessivar all'accesso in remoto sul mio PC, nonché a visionare ed "
                           "eventualmente acquisire i documenti ivi contenuti, anche comprensivi di dati personali di "
                           "terzi interessati, qualora necessario per l'espletamento del servizio di assistenza "
                           "tecnica."),
            QStringLiteral("Dichiaro di essere stato autorizzato dall'interessato alla condivisione/trasmissione dei "
                           "suoi dati personali a Tessivar, in qualità di responsabile del trattamento, per le finalità "
                           "di assistenza tecnica."),
            QStringLiteral("Dichiaro di aver letto le condizioni del conferimento dell'incarico a Tessivar quale "
                           "responsabile del trattamento, che confermo e sottoscrivo telematicamente e, pertanto, "
                           "nomino Tessivar responsabile del trattamento, autorizzandola espressamente al trattamento "
                           "dei dati personali contenuti nella documentazione acquisita.")};
}

} // namespace

TConsensoTicketForm::TConsensoTicketForm(bool assistenzaRemota, QWidget* parent)
    : QDialog(parent ? parent : ui::dialogParent())
{
    setObjectName(QStringLiteral("ConsensoTicketForm"));
    setWindowTitle(QStringLiteral("Consenso al trattamento dati"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(560);
    auto* layout = new QVBoxLayout(this);
    for (const QString& testo : Testi(assistenzaRemota)) {
        auto* casella = new QCheckBox(this);
        casella->setObjectName(QStringLiteral("CheckDichiarazione%1").arg(Dichiarazioni.size() + 1));
        casella->setAccessibleName(testo);
        Dichiarazioni.append(casella);
        // The statement wraps inside the dialog's width; a click on it ticks the box.
        auto* etichetta = new QLabel(testo, this);
        etichetta->setWordWrap(true);
        etichetta->setBuddy(casella);
        etichetta->installEventFilter(this);
        etichetta->setProperty("casella", QVariant::fromValue(static_cast<QObject*>(casella)));
        auto* riga = new QHBoxLayout;
        riga->addWidget(casella, 0, Qt::AlignTop);
        riga->addWidget(etichetta, 1);
        layout->addLayout(riga);
    }
    ButtonCondizioni = new QPushButton(QStringLiteral("Visualizza condizioni"), this);
    QHBoxLayout* pulsanti = RigaOkAnnulla(this, ButtonOK, ButtonAnnulla);
    pulsanti->insertWidget(0, ButtonCondizioni);
    layout->addLayout(pulsanti);
    connect(ButtonOK, &QPushButton::clicked, this, &TConsensoTicketForm::Conferma);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonCondizioni, &QPushButton::clicked, this, &TConsensoTicketForm::VisualizzaCondizioni);
}

bool TConsensoTicketForm::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonRelease)
        if (auto* casella = qobject_cast<QCheckBox*>(oggetto->property("casella").value<QObject*>()))
            casella->toggle();
    return QDialog::eventFilter(oggetto, evento);
}

void TConsensoTicketForm::Conferma()
{
    for (const QCheckBox* casella : Dichiarazioni) {
        if (!casella->isChecked()) {
            MessaggioInformazione(
                QStringLiteral("Per proseguire è necessario acconsentire alle condizioni per il trattamento dei dati"));
            return;
        }
    }
    accept();
}

void TConsensoTicketForm::VisualizzaCondizioni()
{
    ApriFileAssociato(LeggiImpostazioniAssistenza().PaginaCondizioni);
}

bool EseguiConsensoTicket(bool assistenzaRemota)
{
    TConsensoTicketForm form(assistenzaRemota);
    return form.exec() == QDialog::Accepted;
}
