#include "LimitiRete.h"

#include "ValoriMacchina.h"

namespace {

void LeggiSecondi(const ValoriMacchina& registro, const QString& nome, int& secondi)
{
    bool ok = false;
    const int valore = registro.Testo(nome).toInt(&ok);
    if (ok && valore >= 1 && valore <= 3600)
        secondi = valore;
}

} // namespace

net::Limits LeggiLimitiRete()
{
    net::Limits limiti;
    const ValoriMacchina registro(ValoriRete::Chiave);
    LeggiSecondi(registro, ValoriRete::AttesaConnessione, limiti.connectSeconds);
    LeggiSecondi(registro, ValoriRete::AttesaDati, limiti.stallSeconds);
    return limiti;
}
