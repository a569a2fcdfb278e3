/*
 * Answers the new document's questionnaire from the wizard's yes/no button pairs and its amounts.
 * ImpostaRisposte picks one answer set by document kind, and each set is a fixed run of
 * ImpostaRisposta calls made through Risposte. Risposte reads button state from
 * StatoCostruzione::pulsanteGiu. Amounts are in hundredths and are compared with the thresholds
 * below. A question that cannot be decided keeps its own marker and sets nonRisposte.
 */
#include "RisposteModello.h"

#include "ComponiDaModello.h"

#include "tables/Table.h"

namespace {

// Amounts in hundredths.
constexpr qint64 kEuro = 100;
constexpr qint64 kSogliaGrandiLavori = 10450000 * kEuro;
constexpr qint64 kSogliaQualificazione = 150000 * kEuro;
// 10^10 hundredths exceeds the 32-bit range; the product is computed in 64 bits because kEuro is
// qint64.
constexpr qint64 kSogliaCentoMilioni = 100000000 * kEuro;
constexpr qint64 kSogliaPremio = 5225000 * kEuro;
// This is not a whole number of euros, so it is given directly in hundredths.
constexpr qint64 kSogliaInferiore = 15493707; // 154.937,07
constexpr qint64 kSogliaSuperiore = 5278000 * kEuro;

const QString kSI = QStringLiteral("SI");
const QString kNO = QStringLiteral("NO");

// A yes/no question answered by the SI button of its pair.
struct DomandaCoppia {
    int domanda;
    int coppia;
};

class Risposte {
public:
    Risposte(StatoCostruzione& stato, tables::Table& domande)
        : m_stato(stato)
        , m_domande(domande)
    {
    }

    // With no pulsanteGiu set, both report false, so every paired question stays open.
    bool si(int coppia) const { return giu(QStringLiteral("cxButtonSI%1").arg(coppia)); }
    bool no(int coppia) const { return giu(QStringLiteral("cxButtonNO%1").arg(coppia)); }

    void imposta(int domanda, int coppia, bool condizione, const QString& vero, const QString& falso = QString())
    {
        ImpostaRisposta(m_stato, m_domande, domanda, coppia, condizione, vero, falso);
    }
    void siNo(std::initializer_list<DomandaCoppia> righe)
    {
        // The answer is SI when the SI button is down and NO otherwise. With neither button of the
        // pair down, ImpostaRisposta keeps the marker instead.
        for (const DomandaCoppia& r : righe)
            imposta(r.domanda, r.coppia, si(r.coppia), kSI, kNO);
    }
    // Questions left open on purpose keep their markers.
    void lasciaAperte(std::initializer_list<int> numeri)
    {
        // Pair 0 with a true condition makes the answer the question's own marker.
        for (int n : numeri)
            imposta(n, 0, true, MarcatoreDomanda(n));
        m_stato.nonRisposte = true;
    }

private:
    bool giu(const QString& nome) const { return m_stato.pulsanteGiu && m_stato.pulsanteGiu(nome); }

    StatoCostruzione& m_stato;
    tables::Table& m_domande;
};

void OperePrivate(Risposte& r)
{
    r.siNo({{3, 45}, {145, 44}});
}

void Capitolato(Risposte& r, int modo, qint64 lordo, qint64 manodopera)
{
    // With no amount given, the threshold questions stay open, while 146 is SI either way.
    if (lordo == 0) {
        r.lasciaAperte({13, 138, 141, 11, 124});
        r.imposta(146, 0, true, kSI);
    } else {
        r.imposta(13, 0, lordo > kSogliaGrandiLavori, kSI, kNO);
        r.imposta(138, 0, lordo >= kSogliaQualificazione, QStringLiteral("Pari o superiore a 150.000,00 €"),
                  QStringLiteral("Inferiore a 150.000,00 €"));
        r.imposta(141, 0, lordo > kSogliaCentoMilioni, kSI, kNO);
        r.imposta(146, 0, true, kSI);
        r.imposta(11, 0, lordo > kSogliaPremio, kSI, kNO);
        r.imposta(124, 0, manodopera <= 0, kSI, kNO);
    }
    // Mode 3 is "A corpo e misura": question 35 keeps the questionnaire's answer.
    if (modo != 3)
        r.imposta(35, 1, r.si(1), QStringLiteral("Offerta a prezzi unitari"),
                  QStringLiteral("Offerta a ribasso percentuale sull'importo a base d'asta"));
    r.siNo({{76, 13}, {103, 2}, {77, 30}});
    // Inverted pair: 108 is SI when the NO button of pair 4 is down.
    r.imposta(108, 4, r.no(4), kSI, kNO);
    r.siNo({{2, 5}, {142, 6}, {5, 7}});
    r.imposta(117, 8, r.no(8), kSI, kNO);
    r.siNo({{3, 9}, {4, 10}, {8, 11}, {145, 15}, {31, 16}, {100, 17}, {28, 19}, {143, 20}, {26, 21}, {27, 22},
            {107, 23}});
    // Only with the SI button of pair 24 down does 29 depend on pair 25. Otherwise it gets the
    // fixed "non ceduti" text and never stays open.
    if (r.si(24))
        r.imposta(29, 25, r.si(25), QStringLiteral("Materiali di scavo ceduti all'appaltatore (prezzo già dedotto)"),
                  QStringLiteral("Materiali di scavo ceduti all'appaltatore (prezzo da dedurre)"));
    else
        r.imposta(29, 0, true, QStringLiteral("Materiali di scavo non ceduti all'appaltatore"));
    if (r.si(26))
        r.imposta(30, 27, r.si(27),
                  QStringLiteral("Materiali di demolizione ceduti all'appaltatore (prezzo già dedotto)"),
                  QStringLiteral("Materiali di demolizione ceduti all'appaltatore (prezzo da dedurre)"));
    else
        r.imposta(30, 0, true, QStringLiteral("Materiali di demolizione non ceduti all'appaltatore"));
    // A false condition with pair 0 always writes NO.
    r.imposta(23, 0, false, QString(), kNO);
    r.siNo({{154, 42}});
}

void SchemaContratto(Risposte& r, qint64 lordo)
{
    r.imposta(35, 31, r.si(31), QStringLiteral("Offerta a prezzi unitari"),
              QStringLiteral("Offerta a ribasso percentuale sull'importo a base d'asta"));
    r.siNo({{76, 32}, {145, 33}, {129, 34}});
    r.imposta(130, 0, false, QString(), kNO);
    r.siNo({{52, 35}, {2, 36}, {50, 37}, {5, 38}, {100, 39}, {49, 40}, {88, 41}, {158, 43}});
    if (lordo == 0) {
        r.lasciaAperte({11, 13, 64});
        return;
    }
    r.imposta(11, 0, lordo > kSogliaPremio, kSI, kNO);
    r.imposta(13, 0, lordo > kSogliaGrandiLavori, kSI, kNO);
    // Worked bounds: 15.493.707 gives "Pari o inferiore", 15.493.708 and 527.800.000 give the
    // middle band, and 527.800.001 gives "Maggiore".
    if (lordo <= kSogliaInferiore)
        r.imposta(64, 0, true, QStringLiteral("Pari o inferiore a 154.937,07 €"));
    else
        r.imposta(64, 0, lordo > kSogliaSuperiore, QStringLiteral("Maggiore di 5.278.000,00 €"),
                  QStringLiteral("Compreso fra 154.937,08 € e 5.278.000,00 €"));
}

} // namespace

void ImpostaRisposte(StatoCostruzione& stato, tables::Table& domande, qint64 lordo, qint64 manodopera)
{
    Risposte r(stato, domande);
    // Private works take precedence over modo; a modo outside 1-6 sets no answer.
    if (stato.operePrivate)
        OperePrivate(r);
    else if (stato.modo >= 1 && stato.modo <= 3)
        Capitolato(r, stato.modo, lordo, manodopera);
    else if (stato.modo >= 4 && stato.modo <= 6)
        SchemaContratto(r, lordo);
}
