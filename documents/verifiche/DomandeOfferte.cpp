#include "DomandeOfferte.h"

#include "ProgressDomande.h"

#include "tables/Table.h"

#include <QList>
#include <QSet>

namespace {

const QString kPrefisso = QStringLiteral("|DOMANDA.");
const QString kVISIBILEINPRATICA = QStringLiteral("VISIBILEINPRATICA");

int Intero(tables::Table& t, const QString& campo) { return t.fieldByName(campo).asInteger(); }

// The shown questions whose answer decides a marker still in the texts.
QSet<int> DomandeRaggiunte(tables::Table& indice, tables::Table& domande)
{
    QList<int> daLeggere;
    for (indice.first(); !indice.eof(); indice.next()) {
        // The markers as the expansion sees them: unbroken in the stored text.
        const QByteArray testo = indice.fieldByName(QStringLiteral("TESTO")).asBytes();
        if (testo.contains("|DOMANDA."))
            daLeggere += NumeriDomande(QString::fromLatin1(testo));
    }
    QSet<int> lette;
    QSet<int> offerte;
    while (!daLeggere.isEmpty()) {
        const int numero = daLeggere.takeLast();
        if (lette.contains(numero) || !domande.findKey({numero}))
            continue;
        lette.insert(numero);
        for (int k = 1; k <= 3; ++k) {
            const QString risposta = domande.fieldByName(QStringLiteral("TESTO%1").arg(k)).asString();
            if (risposta.contains(kPrefisso))
                daLeggere += NumeriDomande(risposta);
        }
        // A question that takes another's answer is decided by that one.
        const int come = Intero(domande, QStringLiteral("COMEDOMANDA"));
        offerte.insert(come > 0 && domande.findKey({come}) ? come : numero);
    }
    return offerte;
}

} // namespace

bool NascondiDomandeSenzaMarcatori(tables::Table& indice, tables::Table& domande, QString* errore)
{
    if (!domande.findField(kVISIBILEINPRATICA))
        return true;
    const QSet<int> offerte = DomandeRaggiunte(indice, domande);
    for (domande.first(); !domande.eof(); domande.next()) {
        // Questions that take another's answer are never shown.
        if (!domande.fieldByName(kVISIBILEINPRATICA).asBoolean() || Intero(domande, QStringLiteral("COMEDOMANDA")) > 0
            || offerte.contains(Intero(domande, QStringLiteral("IDUNICO"))))
            continue;
        domande.edit();
        domande.fieldByName(kVISIBILEINPRATICA).clear();
        tables::Field& risposta = domande.fieldByName(QStringLiteral("RISPOSTA"));
        if (risposta.asString().contains(kPrefisso))
            risposta.setString(QString());
        if (!domande.post(errore))
            return false;
    }
    return true;
}
