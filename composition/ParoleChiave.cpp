#include "ParoleChiave.h"

#include "Importo.h"
#include "ImportoInLettere.h"
#include "tables/Table.h"

#include "richtext/Cp1252.h"

namespace {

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
    const __int128 n = __int128(a) * 100000;
    __int128 q = n / b;
    const __int128 r = n % b;
    if (2 * (r < 0 ? -r : r) >= (b < 0 ? -b : b))
        q += ((n < 0) != (b < 0)) ? -1 : 1;
    return Importo(q);
}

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
    if (penale != 0 && lordo != 0)
        valore(9) = FormattaImporto(PerMille(penale, lordo));
    valore(5) = FormattaImporto(lordo - Ammontare(dati, "IMPORTO-ONERI-SICUREZZA"));
    valore(6) = InLettere(Ammontare(dati, "IMPORTO-LAVORI-MISURA") + Ammontare(dati, "IMPORTO-LAVORI-CORPO")
                              + Ammontare(dati, "IMPORTO-LAVORI-ECONOMIA"),
                          chiave(6));
    valore(7) = FormattaImporto(lavori - manodopera);
    valore(8) = InLettere(lavori + manodopera, chiave(8));
    const int giorni = dati.fieldByName(QStringLiteral("NUMERO-GIORNI-ULTIMAZIONE")).asInteger();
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

void SostituisciDati(QString& testo, tables::Table& dati, bool rtf)
{
    for (int i = 0; i < dati.fieldCount(); ++i) {
        const tables::Field& campo = dati.field(i);
        if (campo.isNull())
            continue;
        const QString valore = TestoCampo(campo);
        if (valore.isEmpty())
            continue;
        const QString chiave = u'$' + campo.name() + u'$';
        if (testo.contains(chiave, Qt::CaseInsensitive))
            testo.replace(chiave, ValoreNelTesto(valore, rtf), Qt::CaseInsensitive);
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

// The title as its characters stand in the text: cp1252 bytes, one per character.
QString TitoloGrezzo(const QString& titolo)
{
    QString t;
    t.reserve(titolo.size());
    for (QChar c : titolo) {
        const int b = richtext::unicodeToCp1252(c.unicode());
        t += b >= 0 ? QChar(b) : c;
    }
    return t;
}

// "$Articolo(" + title + ")$" replaced by the title's number; the first node
// of a title wins, a title no node has stays.
void SostituisciRiferimenti(QString& testo, const QStringList& titoli, const QStringList& numeri, bool rtf)
{
    static const QString apertura = QStringLiteral("$Articolo(");
    static const QString chiusura = QStringLiteral(")$");
    if (titoli.isEmpty() || !testo.contains(apertura, Qt::CaseInsensitive))
        return;
    if (rtf)
        testo.replace(QStringLiteral("\\'c0"), QString(QChar(0xC0)));
    // Filled from the last title so that the first of a title wins.
    QHash<QString, QString> numeroDi;
    for (int i = titoli.size() - 1; i >= 0; --i)
        for (const QString& forma : {TitoloGrezzo(titoli[i]), ValoreNelTesto(titoli[i], rtf)})
            numeroDi.insert(forma.toCaseFolded(), numeri.value(i));
    QString risultato;
    qsizetype da = 0;
    for (;;) {
        const qsizetype i = testo.indexOf(apertura, da, Qt::CaseInsensitive);
        if (i < 0)
            break;
        const qsizetype inizio = i + apertura.size();
        const qsizetype j = testo.indexOf(chiusura, inizio);
        if (j < 0)
            break;
        const auto trovato = numeroDi.constFind(testo.mid(inizio, j - inizio).toCaseFolded());
        if (trovato == numeroDi.constEnd()) {
            risultato += QStringView(testo).mid(da, inizio - da);
            da = inizio;
            continue;
        }
        risultato += QStringView(testo).mid(da, i - da);
        risultato += trovato.value();
        da = j + chiusura.size();
    }
    risultato += QStringView(testo).mid(da);
    testo = risultato;
}

void SostituisciVariabili(QString& testo, tables::Table& variabili, bool rtf)
{
    for (variabili.first(); !variabili.eof(); variabili.next()) {
        const QString nome = variabili.fieldByName(QStringLiteral("NOME")).asString();
        const QString valore = variabili.fieldByName(QStringLiteral("VALORE")).asString();
        if (nome.isEmpty() || valore.isEmpty())
            continue;
        SostituisciTutti(testo, ValoreNelTesto(nome, rtf), ValoreNelTesto(valore, rtf));
    }
}

} // namespace

void InizializzaParoleChiave(ParoleChiave& parole)
{
    parole.coppie.clear();
    for (const char* chiave : Chiavi)
        parole.coppie.append({QLatin1String(chiave), QString()});
    parole.aliasAggiunti = false;
}

QString SostituisciParoleChiave(ParoleChiave& parole, SorgentiParoleChiave& sorgenti, const TestoComposto& testo)
{
    if (parole.coppie.size() != int(std::size(Chiavi)))
        InizializzaParoleChiave(parole);
    QString t = testo.testo;
    CalcolaValori(parole, sorgenti.indice, sorgenti.dati);
    for (const auto& [chiave, valore] : parole.coppie)
        if (valore != chiave) // a keyword without data stays as written
            SostituisciTutti(t, chiave, ValoreNelTesto(valore, testo.rtf));
    SostituisciDati(t, sorgenti.dati, testo.rtf);
    if (!parole.aliasAggiunti) {
        AggiungiAlias(sorgenti.titoli, sorgenti.numeri);
        parole.aliasAggiunti = true;
    }
    if (!sorgenti.debug)
        SostituisciRiferimenti(t, sorgenti.titoli, sorgenti.numeri, testo.rtf);
    SostituisciVariabili(t, sorgenti.variabili, testo.rtf);
    return t;
}
