#include "VerificaDomande.h"

#include "ApriTabella.h"
#include "DomandeOfferte.h"
#include "FormAvanzamento.h"
#include "Messaggi.h"

bool VerificaDomande(const QString& cartella, const EspansioneDomande& espandi,
                     const std::function<void(int, int)>& avanzamento, QString* errore)
{
    tables::Table domande, indice;
    if (!ApriTabella(domande, cartella, QStringLiteral("DOMANDE"), {}, errore)
        || !ApriTabella(indice, cartella, QStringLiteral("INDICE"), {}, errore))
        return false;
    const int totale = indice.recordCount();
    int fatte = 0;
    for (indice.first(); !indice.eof(); indice.next()) {
        const QByteArray testo = indice.fieldByName(QStringLiteral("TESTO")).asBytes();
        if (testo.contains("|DOMANDA.")) {
            const QByteArray espanso = espandi(domande, testo);
            if (espanso != testo) {
                indice.edit();
                indice.fieldByName(QStringLiteral("TESTO")).setBytes(espanso);
                if (!indice.post(errore))
                    return false;
            }
        }
        if (avanzamento)
            avanzamento(++fatte, totale);
    }
    // A question reached only through an answer that was not chosen would
    // change nothing any more.
    return NascondiDomandeSenzaMarcatori(indice, domande, errore);
}

void EseguiVerificaDomande(const QString& cartella, const EspansioneDomande& espandi)
{
    QString errore;
    bool ok = true;
    EseguiConAvanzamento(QStringLiteral("Verifica |DOMANDA.XXX|"), QStringLiteral("VerificaDomandeForm"),
                         [&](const std::function<void(int, int)>& avanzamento) {
                             ok = VerificaDomande(cartella, espandi, avanzamento, &errore);
                         });
    if (!ok)
        MessaggioErrore(QStringLiteral("Verifica delle domande non riuscita: ") + errore);
}
