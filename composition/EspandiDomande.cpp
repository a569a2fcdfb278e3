#include "EspandiDomande.h"

#include "tables/Table.h"

#include <QList>

namespace {

const QString Prefisso = QStringLiteral("|DOMANDA.");
const QString Parcheggio = QStringLiteral("#DOMANDA.");

QString Tre(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

bool TrovaDomanda(tables::Table& domande, int n) { return domande.findKey({n}); }

QString Campo(tables::Table& t, const QString& nome) { return t.fieldByName(nome).asString(); }

class Espansione {
public:
    Espansione(tables::Table& domande, bool rtf, bool debug, bool nascondi)
        : m_domande(domande), m_rtf(rtf), m_debug(debug), m_nascondi(nascondi)
    {
    }

    // Expands every marker; unanswered ones come back parked as "#DOMANDA.".
    QString espandi(QString testo, QList<int>& pila)
    {
        qsizetype i;
        while ((i = testo.indexOf(Prefisso)) >= 0) {
            const qsizetype d = i + Prefisso.size();
            bool valido = d + 4 <= testo.size() && testo[d + 3] == u'|';
            for (int k = 0; valido && k < 3; ++k)
                valido = testo[d + k] >= u'0' && testo[d + k] <= u'9';
            if (!valido) {
                testo.replace(Prefisso, QStringLiteral("|ERRORE.SINTASSI.DOMANDA"));
                break;
            }
            const int n = testo.mid(d, 3).toInt();
            const QString marcatore = Prefisso + Tre(n) + u'|';
            QString sostituto;
            if (pila.contains(n) || pila.size() >= ProfonditaMassimaDomande || !TrovaDomanda(m_domande, n))
                sostituto = QStringLiteral("|ERRORE.DOMANDA.") + Tre(n) + u'|';
            else if (m_debug)
                sostituto = annidato(elenco(n), n, pila);
            else {
                const int k = risposta(n);
                if (k > 0)
                    sostituto = annidato(ValoreNelTesto(Campo(m_domande, QStringLiteral("TESTO%1").arg(k)), m_rtf), n, pila);
                else
                    sostituto = Parcheggio + Tre(n) + u'|';
            }
            testo.replace(marcatore, sostituto);
        }
        return testo;
    }

private:
    QString annidato(const QString& testo, int n, QList<int>& pila)
    {
        if (!testo.contains(Prefisso))
            return testo;
        pila.append(n);
        QString risultato = espandi(testo, pila);
        pila.removeLast();
        return risultato;
    }

    // The listing of every answer question n offers (current row).
    QString elenco(int n)
    {
        QString testo = QStringLiteral("«DOMANDA ") + Tre(n) + QStringLiteral("»\r\n");
        const QString domanda = Campo(m_domande, QStringLiteral("DOMANDA"));
        for (int k = 1; k <= 3; ++k) {
            const QString risposta = Campo(m_domande, QStringLiteral("RISPOSTA%1").arg(k));
            if (risposta.isEmpty())
                continue;
            testo += QStringLiteral("*** ") + domanda + QStringLiteral(" = ") + risposta + QStringLiteral(" ***\r\n")
                + Campo(m_domande, QStringLiteral("TESTO%1").arg(k)) + QStringLiteral("\r\n");
        }
        return ValoreNelTesto(testo, m_rtf);
    }

    // The answer position that decides question n; leaves its row current.
    int risposta(int n)
    {
        int k = -1;
        const int come = m_domande.fieldByName(QStringLiteral("COMEDOMANDA")).asInteger();
        if (come > 0 && TrovaDomanda(m_domande, come)) {
            k = IndiceRisposta(m_domande, m_nascondi);
            TrovaDomanda(m_domande, n);
        }
        if (k == -1)
            k = IndiceRisposta(m_domande, m_nascondi);
        return k;
    }

    tables::Table& m_domande;
    bool m_rtf;
    bool m_debug;
    bool m_nascondi;
};

} // namespace

int IndiceRisposta(tables::Table& domande, bool nascondi)
{
    const QString scelta = Campo(domande, QStringLiteral("RISPOSTA"));
    int k = 0;
    for (int i = 1; i <= 3 && k == 0; ++i) {
        const QString offerta = Campo(domande, QStringLiteral("RISPOSTA%1").arg(i));
        if (!offerta.isEmpty() && scelta == offerta)
            k = i;
    }
    if (k != 0 && nascondi && domande.edit()) {
        domande.fieldByName(QStringLiteral("VISIBILEINPRATICA")).clear();
        domande.post();
    }
    return k;
}

QString EspandiDomande(tables::Table& domande, const TestoComposto& testo, bool debug, bool nascondiApplicate)
{
    if (!testo.testo.contains(Prefisso))
        return testo.testo;
    QList<int> pila;
    Espansione e(domande, testo.rtf, debug, nascondiApplicate);
    QString risultato = e.espandi(testo.testo, pila);
    risultato.replace(Parcheggio, Prefisso);
    return risultato;
}

QByteArray EspandiDomande(tables::Table& domande, const QByteArray& testo, bool debug, bool nascondiApplicate)
{
    TestoComposto t = TestoComposto::daByte(testo);
    if (!t.testo.contains(Prefisso))
        return testo;
    t.testo = EspandiDomande(domande, t, debug, nascondiApplicate);
    return t.inByte();
}
