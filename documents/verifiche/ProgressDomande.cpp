#include "ProgressDomande.h"
#include "Esito.h"

#include "ApriTabella.h"
#include "FormAvanzamento.h"
#include "Messaggi.h"
#include "RoutineTesto.h"
#include "TestoArticolo.h"
#include "tables/Tables.h"

#include <QSet>

namespace {

const QString kPrefisso = QStringLiteral("|DOMANDA.");
const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kTROVATA = QStringLiteral("TROVATA");
const QString kCONTENUTAIN = QStringLiteral("CONTENUTAIN");
const QString kCOMEDOMANDA = QStringLiteral("COMEDOMANDA");

bool SegnaTrovata(tables::Table& domande, int numero, QString* errore)
{
    if (!domande.findKey({numero}))
        return true;
    if (domande.fieldByName(kTROVATA).asBoolean())
        return true;
    domande.edit();
    domande.fieldByName(kTROVATA).setBoolean(true);
    return domande.post(errore);
}

// Deletes the contained questions whose container is gone, until none is
// left: a chain of contained questions goes with its first link. A question
// an article uses stays.
bool EliminaContenute(tables::Table& domande, QString* errore)
{
    for (int giri = domande.recordCount() + 1; giri > 0; --giri) {
        QSet<int> presenti;
        for (domande.first(); !domande.eof(); domande.next())
            presenti.insert(domande.fieldByName(kIDUNICO).asInteger());
        bool eliminate = false;
        for (domande.first(); !domande.eof();) {
            const int contenitore = domande.fieldByName(kCONTENUTAIN).asInteger();
            if (contenitore >= 1 && !presenti.contains(contenitore) && !domande.fieldByName(kTROVATA).asBoolean()) {
                if (!domande.deleteRecord(errore))
                    return false;
                eliminate = true;
            } else {
                domande.next();
            }
        }
        if (!eliminate)
            break;
    }
    return true;
}

// A marker needs its bars: a text without one, written or escaped, is not read.
// One look at each backslash: every article of a long document passes here.
bool ConBarre(const QByteArray& testo)
{
    if (testo.contains('|'))
        return true;
    const QByteArrayView t(testo);
    for (qsizetype p = t.indexOf('\\'); p >= 0; p = t.indexOf('\\', p + 1)) {
        const QByteArrayView dopo = t.sliced(p + 1);
        if (dopo.startsWith("'7c") || dopo.startsWith("'7C") || dopo.startsWith("u124"))
            return true;
    }
    return false;
}

} // namespace

QList<int> NumeriDomande(const QString& testo)
{
    QList<int> numeri;
    for (int p = testo.indexOf(kPrefisso); p >= 0; p = testo.indexOf(kPrefisso, p + 1)) {
        const int c = p + kPrefisso.size();
        if (c + 3 >= testo.size() || testo.at(c + 3) != u'|')
            continue;
        bool cifre = true;
        for (int i = c; i < c + 3; ++i)
            cifre = cifre && testo.at(i) >= u'0' && testo.at(i) <= u'9';
        if (cifre)
            numeri << testo.mid(c, 3).toInt();
    }
    return numeri;
}

bool EliminaDomandeInutilizzate(const QString& cartella, const std::function<void(int, int)>& avanzamento,
                                QString* errore)
{
    tables::Table domande, indice;
    if (!ApriTabella(domande, cartella, QStringLiteral("DOMANDE"), {}, errore)
        || !ApriTabella(indice, cartella, QStringLiteral("INDICE"), {}, errore))
        return false;
    for (const QString& campo : {kIDUNICO, kTROVATA, kCONTENUTAIN, kCOMEDOMANDA})
        if (!domande.findField(campo))
            return Fallito(errore, QStringLiteral("Nella tabella DOMANDE manca il campo %1.").arg(campo));

    const int totale = indice.recordCount();
    int fatte = 0;
    for (indice.first(); !indice.eof(); indice.next()) {
        const QByteArray testo = indice.fieldByName(QStringLiteral("TESTO")).asBytes();
        for (int numero : ConBarre(testo) ? NumeriDomande(TestoSemplice(testo)) : QList<int>()) {
            if (!domande.findKey({numero}))
                continue;
            const int come = domande.fieldByName(kCOMEDOMANDA).asInteger();
            if (!SegnaTrovata(domande, numero, errore) || (come != 0 && !SegnaTrovata(domande, come, errore)))
                return false;
        }
        if (avanzamento)
            avanzamento(++fatte, totale);
    }

    if (!domande.setFilter(QStringLiteral("NOT TROVATA AND (CONTENUTAIN=0 OR CONTENUTAIN=NULL)")))
        return Fallito(errore, domande.lastError());
    domande.setFiltered(true);
    for (domande.first(); !domande.eof();)
        if (!domande.deleteRecord(errore))
            return false;
    domande.setFiltered(false);
    return EliminaContenute(domande, errore);
}

void EseguiProgressDomande(const QString& cartella)
{
    // A document without questionnaire has nothing to prune.
    if (!tables::tableExists(cartella, QStringLiteral("DOMANDE")))
        return;
    QString errore;
    bool ok = true;
    EseguiConAvanzamento(QStringLiteral("Composizione in corso ..."), QStringLiteral("ProgressDomandeForm"),
                         [&](const std::function<void(int, int)>& avanzamento) {
                             ok = EliminaDomandeInutilizzate(cartella, avanzamento, &errore);
                         });
    if (!ok)
        MessaggioErrore(QStringLiteral("Impossibile aggiornare le domande del documento: ") + errore);
}
