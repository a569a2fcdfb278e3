#include "MessaggiLibreria.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace {

RispostaMessaggi& risposta()
{
    static RispostaMessaggi r;
    return r;
}

bool mostra(TipoMessaggio tipo, const QString& testo, const QString& pulsantePredefinito)
{
    const MessaggioLibreria messaggio{tipo, TestoConPunto(testo), pulsantePredefinito.toUpper()};
    if (risposta())
        return risposta()(messaggio);

    QMessageBox box;
    box.setText(messaggio.testo);
    const bool domanda = tipo == TipoMessaggio::ConfermaSiNo || tipo == TipoMessaggio::AvvisoSiNo;
    box.setIcon(tipo == TipoMessaggio::Informazione ? QMessageBox::Information
                    : tipo == TipoMessaggio::ConfermaSiNo ? QMessageBox::Question
                                                          : QMessageBox::Warning);
    if (!domanda) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return true;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QAbstractButton* predefinito = box.button(messaggio.pulsantePredefinito == u"NO" ? QMessageBox::No : QMessageBox::Yes);
    box.setDefaultButton(qobject_cast<QPushButton*>(predefinito));
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

} // namespace

void ImpostaRispostaMessaggi(RispostaMessaggi r)
{
    risposta() = std::move(r);
}

QString TestoConPunto(const QString& testo)
{
    if (testo.isEmpty() || testo.endsWith(u'.') || testo.endsWith(u'?') || testo.endsWith(u'!'))
        return testo;
    return testo + u'.';
}

bool ConfermaSiNo(const QString& testo, const QString& pulsantePredefinito)
{
    return mostra(TipoMessaggio::ConfermaSiNo, testo, pulsantePredefinito);
}

void MessaggioInformazione(const QString& testo)
{
    mostra(TipoMessaggio::Informazione, testo, QString());
}

bool AvvisoSiNo(const QString& testo, const QString& pulsantePredefinito)
{
    return mostra(TipoMessaggio::AvvisoSiNo, testo, pulsantePredefinito);
}

void MessaggioAvviso(const QString& testo)
{
    mostra(TipoMessaggio::Avviso, testo, QString());
}
