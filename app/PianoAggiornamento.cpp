#include "PianoAggiornamento.h"

DecisioneAggiornamento DecidiAggiornamento(const QDate& ultimoAggiornamento, int frequenza, const QDate& oggi)
{
    DecisioneAggiornamento d;
    d.ultimo = ultimoAggiornamento;
    d.frequenza = frequenza;
    if (!d.ultimo.isValid()) {
        d.primaData = true;
        d.ultimo = oggi;
        d.frequenza = 30;
    }
    d.controlla = d.frequenza > 0 && d.ultimo.daysTo(oggi) >= d.frequenza;
    return d;
}

QString EseguiPianoAggiornamento(ArchivioPianoAggiornamento& archivio, const QDate& oggi,
                                 const std::function<QString(bool)>& controllo)
{
    QDate ultimo;
    int frequenza = 0;
    // An unreadable schedule is skipped until the next start.
    if (!archivio.Leggi(ultimo, frequenza, nullptr))
        return {};
    const DecisioneAggiornamento d = DecidiAggiornamento(ultimo, frequenza, oggi);
    if (d.primaData && !archivio.Scrivi(d.ultimo, d.frequenza, nullptr))
        return {};
    if (!d.controlla || !controllo)
        return {};
    const QString risultato = controllo(true);
    // A failed check (empty result) is tried again at the next start.
    if (!risultato.isEmpty())
        archivio.Scrivi(oggi, d.frequenza, nullptr);
    return risultato;
}
