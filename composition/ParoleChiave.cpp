/*
 * Replaces the keywords of one article text with values from the document's tables. The DATI
 * fields, the variables and the title-to-number map with its aliases stay fixed during a
 * composition, so they are read into ParoleChiave on the first call. The eleven computed keywords
 * are redone on every call because they read the current index row. TrattiTesto splits the text
 * into runs; each pass rewrites run text and marks what it changed, and only changed runs are
 * written back.
 */
#include "ParoleChiave.h"

#include "Importo.h"
#include "ImportoInLettere.h"
#include "tables/Table.h"

#include "TrattiTesto.h"

namespace {

// The order is fixed: CalcolaValori addresses values by their 1-based position here, and
// SostituisciParoleChiave rebuilds coppie when its size differs from this count.
const char* const Chiavi[] = {
    "$ARGOMENTO.NUMERO$",
    "$ARGOMENTO.TITOLO$",
    "$PENALE-GIORNALIERA-LETTERE$",
    "$IMPORTO-LORDO-LAVORI-LETTERE$",
    "$IMPORTO-ALNETTO-ONERISIC$",
    "$IMPORTO-ALNETTO-ONERISIC-LETTERE$",
    "$IMPORTO-ALNETTO-MANODOPERA$",
    "$IMPORTO-ALNETTO-MANODOPERA-LETTERE$",
    "$PENALE-GIORNALIERA-PERMILLE$",
    "$NUMERO-GIORNI-ULTIMAZIONE-LETTERE$",
    "$DICUI-COSTO-MANODOPERA-SICUREZZA$",
};

Importo Ammontare(tables::Table& dati, const char* campo) { return dati.fieldByName(QLatin1String(campo)).asAmount(); }

// The amount in words, or the keyword itself when it is 0.
QString InLettere(Importo valore, const QString& chiave) { return valore != 0 ? ImportoInLettere(valore) : chiave; }

// a * 1000 / b in hundredths, rounded half away from zero.
Importo PerMille(Importo a, Importo b)
{
    // C++ division truncates toward zero and the remainder takes the sign of n, so twice its size
    // against |b| decides the rounding. For a = 2, b = 3: n = 200000, q = 66666, r = 2, and 4 ≥ 3
    // makes 66667; a = 1, b = 3 stays 33333. CalcolaValori calls it only with b non-zero.
    const __int128 n = __int128(a) * 100000;
    __int128 q = n / b;
    const __int128 r = n % b;
    if (2 * (r < 0 ? -r : r) >= (b < 0 ? -b : b))
        q += ((n < 0) != (b < 0)) ? -1 : 1;
    return Importo(q);
}

// Only positive amounts appear. Both give " (di cui € M per costo della manodopera e € S per oneri
// di sicurezza diretti)", the safety amount alone begins "di cui € S", and neither gives an empty
// string, which then replaces the keyword.
QString DiCui(tables::Table& dati)
{
    QString valore;
    const Importo manodopera = Ammontare(dati, "COSTO-MANODOPERA");
    const Importo sicurezza = Ammontare(dati, "IMPORTO-ONERI-SICUREZZA-DIR");
    if (manodopera > 0)
        valore = QStringLiteral("di cui € ") + FormattaImporto(manodopera) + QStringLiteral(" per costo della manodopera");
    if (sicurezza > 0)
        valore += (valore.isEmpty() ? QStringLiteral("di cui ") : QStringLiteral(" e ")) + QStringLiteral("€ ")
            + FormattaImporto(sicurezza) + QStringLiteral(" per oneri di sicurezza diretti");
    return valore.isEmpty() ? valore : QStringLiteral(" (") + valore + u')';
}

void CalcolaValori(ParoleChiave& parole, tables::Table& indice, tables::Table& dati)
{
    auto valore = [&](int i) -> QString& { return parole.coppie[i - 1].second; };
    auto chiave = [&](int i) { return parole.coppie[i - 1].first; };
    const Importo penale = Ammontare(dati, "PENALE-GIORNALIERA");
    const Importo lordo = Ammontare(dati, "IMPORTO-LORDO-LAVORI");
    const Importo lavori = Ammontare(dati, "IMPORTO-LAVORI");
    const Importo manodopera = Ammontare(dati, "COSTO-MANODOPERA");
    valore(1) = indice.fieldByName(QStringLiteral("NUMEROARTICOLO")).asString();
    valore(2) = indice.fieldByName(QStringLiteral("TITOLO")).asString();
    valore(3) = InLettere(penale, chiave(3));
    valore(4) = InLettere(lordo, chiave(4));
    // With either amount 0, value 9 is not touched and keeps what it held.
    if (penale != 0 && lordo != 0)
        valore(9) = FormattaImporto(PerMille(penale, lordo));
    valore(5) = FormattaImporto(lordo - Ammontare(dati, "IMPORTO-ONERI-SICUREZZA"));
    valore(6) = InLettere(Ammontare(dati, "IMPORTO-LAVORI-MISURA") + Ammontare(dati, "IMPORTO-LAVORI-CORPO")
                              + Ammontare(dati, "IMPORTO-LAVORI-ECONOMIA"),
                          chiave(6));
    valore(7) = FormattaImporto(lavori - manodopera);
    valore(8) = InLettere(lavori + manodopera, chiave(8));
    const int giorni = dati.fieldByName(QStringLiteral("NUMERO-GIORNI-ULTIMAZIONE")).asInteger();
    // Days are multiplied by 100 to pass as an Importo, which is counted in hundredths, so the
    // words give a whole number. A count below 1 keeps the keyword.
    valore(10) = giorni < 1 ? chiave(10) : ImportoInLettere(Importo(giorni) * 100);
    valore(11) = DiCui(dati);
}

QString TestoCampo(const tables::Field& campo)
{
    switch (campo.type()) {
    case tables::FieldType::BCD: return FormattaImporto(campo.asAmount());
    case tables::FieldType::Date: return campo.asDate().toString(QStringLiteral("dd/MM/yyyy"));
    default: return campo.asString();
    }
}

// Every "$name$" of the text whose name, ignoring case, is in the table;
// a "$" that opens no keyword may close one. True when any was replaced.
bool SostituisciChiavi(QString& testo, const QHash<QString, QString>& valori)
{
    qsizetype i = testo.indexOf(u'$');
    if (i < 0 || valori.isEmpty())
        return false;
    QString risultato;
    qsizetype da = 0;
    while (i >= 0) {
        const qsizetype j = testo.indexOf(u'$', i + 1);
        if (j < 0)
            break;
        // The lookup key runs from this "$" to the next one inclusive, case-folded like the
        // table's keys. On a miss the closing "$" becomes the next opening: in "$5 $NOME$", "$5 $"
        // fails and the search restarts at the second "$", finding "$NOME$".
        const auto trovato = valori.constFind(QStringView(testo).mid(i, j - i + 1).toString().toCaseFolded());
        if (trovato == valori.constEnd()) {
            i = j;
            continue;
        }
        // Values go in as they are; for RTF, TrattiTesto escapes the whole run when it writes it
        // back.
        risultato += QStringView(testo).mid(da, i - da);
        risultato += trovato.value();
        da = j + 1;
        i = testo.indexOf(u'$', da);
    }
    if (da == 0)
        return false;
    risultato += QStringView(testo).mid(da);
    testo = risultato;
    return true;
}

void LeggiDati(ParoleChiave& parole, tables::Table& dati)
{
    // Null fields and fields whose text is empty give no keyword. Of two fields whose names fold
    // to the same key, the first keeps it.
    parole.dati.clear();
    for (int i = 0; i < dati.fieldCount(); ++i) {
        const tables::Field& campo = dati.field(i);
        if (campo.isNull())
            continue;
        const QString valore = TestoCampo(campo);
        const QString chiave = (u'$' + campo.name() + u'$').toCaseFolded();
        if (!valore.isEmpty() && !parole.dati.contains(chiave))
            parole.dati.insert(chiave, valore);
    }
}

void LeggiVariabili(ParoleChiave& parole, tables::Table& variabili)
{
    parole.variabili.clear();
    // Walks every row and leaves the variabili cursor at its end. Rows with an empty name or value
    // are dropped.
    for (variabili.first(); !variabili.eof(); variabili.next()) {
        const QString nome = variabili.fieldByName(QStringLiteral("NOME")).asString();
        const QString valore = variabili.fieldByName(QStringLiteral("VALORE")).asString();
        if (!nome.isEmpty() && !valore.isEmpty())
            parole.variabili.append({nome, valore});
    }
}

int IndiceTitolo(const QStringList& titoli, const QString& titolo)
{
    for (int i = 0; i < titoli.size(); ++i)
        if (titoli[i].compare(titolo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void AggiungiAlias(QStringList& titoli, QStringList& numeri)
{
    const QString prescrizioni = QStringLiteral("PRESCRIZIONI TECNICHE");
    // The alias takes the number of the first title matching esistente, ignoring case; with
    // soloSeManca it is skipped when the new title already exists. An alias appended after an
    // equal title does not change that title's number, because NumeriDeiTitoli keeps the first.
    auto alias = [&](const QString& esistente, const QString& nuovo, bool soloSeManca) {
        const int i = IndiceTitolo(titoli, esistente);
        if (i < 0 || (soloSeManca && IndiceTitolo(titoli, nuovo) >= 0))
            return;
        titoli.append(nuovo);
        numeri.append(numeri.value(i));
    };
    alias(QStringLiteral("NORME PER LA MISURAZIONE DEI LAVORI"),
          QStringLiteral("NORME PER LA MISURAZIONE E VALUTAZIONE DEI LAVORI"), false);
    alias(prescrizioni, QStringLiteral("QUALITA' DEI MATERIALI"), true);
    alias(prescrizioni, QStringLiteral("MODALITA' DI ESECUZIONE DI OGNI CATEGORIA DI LAVORO"), true);
}

// Title to number, the first node of a title winning.
QHash<QString, QString> NumeriDeiTitoli(const QStringList& titoli, const QStringList& numeri)
{
    QHash<QString, QString> numeroDi;
    numeroDi.reserve(titoli.size());
    for (int i = 0; i < titoli.size(); ++i)
    {
        const QString titolo = titoli[i].toCaseFolded();
        if (!numeroDi.contains(titolo))
            numeroDi.insert(titolo, numeri.value(i));
    }
    return numeroDi;
}

// "$Articolo(" + title + ")$" replaced by the title's number; a title no
// node has stays.
bool SostituisciRiferimenti(QString& testo, const QHash<QString, QString>& numeroDi)
{
    static const QString apertura = QStringLiteral("$Articolo(");
    static const QString chiusura = QStringLiteral(")$");
    if (numeroDi.isEmpty() || !testo.contains(apertura, Qt::CaseInsensitive))
        return false;
    QString risultato;
    qsizetype da = 0;
    bool cambiato = false;
    for (;;) {
        const qsizetype i = testo.indexOf(apertura, da, Qt::CaseInsensitive);
        if (i < 0)
            break;
        const qsizetype inizio = i + apertura.size();
        const qsizetype j = testo.indexOf(chiusura, inizio);
        if (j < 0)
            break;
        const auto trovato = numeroDi.constFind(QStringView(testo).mid(inizio, j - inizio).toString().toCaseFolded());
        // On an unknown title, the text through the opening is kept and the search resumes inside
        // the parentheses. So in "$Articolo(X $Articolo(Y)$" the inner reference can still be
        // replaced.
        if (trovato == numeroDi.constEnd()) {
            risultato += QStringView(testo).mid(da, inizio - da);
            da = inizio;
            continue;
        }
        risultato += QStringView(testo).mid(da, i - da);
        risultato += trovato.value();
        da = j + chiusura.size();
        cambiato = true;
    }
    if (!cambiato)
        return false;
    risultato += QStringView(testo).mid(da);
    testo = risultato;
    return true;
}

// Each step of the substitution runs over every text run in turn.
template<typename Passo>
void SuOgniTratto(QList<TrattiTesto::Tratto>& tratti, Passo passo)
{
    for (TrattiTesto::Tratto& t : tratti)
        if (passo(t.testo))
            t.cambiato = true;
}

} // namespace

// Clears every field, flags and caches included, so the next substitution reads its sources again.
// Each keyword starts with an empty value.
void InizializzaParoleChiave(ParoleChiave& parole)
{
    parole = ParoleChiave{};
    for (const char* chiave : Chiavi)
        parole.coppie.append({QLatin1String(chiave), QString()});
}

QString SostituisciParoleChiave(ParoleChiave& parole, SorgentiParoleChiave& sorgenti, const TestoComposto& testo)
{
    if (parole.coppie.size() != int(std::size(Chiavi)))
        InizializzaParoleChiave(parole);
    // These run once per ParoleChiave state. AggiungiAlias appends to the caller's titoli and
    // numeri, and the flag keeps it from appending again on later texts.
    if (!parole.sorgentiLette) {
        LeggiDati(parole, sorgenti.dati);
        LeggiVariabili(parole, sorgenti.variabili);
        parole.sorgentiLette = true;
    }
    if (!parole.aliasAggiunti) {
        AggiungiAlias(sorgenti.titoli, sorgenti.numeri);
        parole.numeroDiTitolo = NumeriDeiTitoli(sorgenti.titoli, sorgenti.numeri);
        parole.aliasAggiunti = true;
    }
    TrattiTesto tratti(testo);
    if (tratti.tratti().isEmpty())
        return testo.testo;
    // The computed values depend on the current index row, so they are redone for every text.
    CalcolaValori(parole, sorgenti.indice, sorgenti.dati);
    QHash<QString, QString> calcolate;
    for (const auto& [chiave, valore] : std::as_const(parole.coppie))
        if (valore != chiave) // a keyword without data stays as written
            calcolate.insert(chiave.toCaseFolded(), valore);
    // Pass order matters: each later pass also sees the values inserted by earlier ones, so a DATI
    // value holding a reference or a variable name gets replaced too. References stay in place in
    // debug mode. Variables are replaced in table order wherever nome occurs, ignoring case.
    SuOgniTratto(tratti.tratti(), [&](QString& t) { return SostituisciChiavi(t, calcolate); });
    SuOgniTratto(tratti.tratti(), [&](QString& t) { return SostituisciChiavi(t, parole.dati); });
    if (!sorgenti.debug)
        SuOgniTratto(tratti.tratti(), [&](QString& t) { return SostituisciRiferimenti(t, parole.numeroDiTitolo); });
    for (const auto& [nome, valore] : std::as_const(parole.variabili))
        SuOgniTratto(tratti.tratti(), [&](QString& t) { return SostituisciTutti(t, nome, valore); });
    return tratti.testo();
}
