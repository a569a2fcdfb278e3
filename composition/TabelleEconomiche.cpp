/*
 * Builds the economic tables of a composed document where their keywords stood. Each entry point
 * removes its keyword with TogliParola, which returns the keyword's position or a negative value
 * when it is absent. It then creates a table through NuovaTabella, whose id 0 means no table was
 * made, and fills the cells row by row with amounts from the DATI row formatted by
 * FormattaImporto.
 */
#include "TabelleEconomiche.h"

#include "ComposizioneDocumento.h"
#include "InserimentoTabelle.h"
#include "RoutineTesto.h"

namespace {

Importo Ammontare(ComposizioneDocumento& c, const char* campo)
{
    return c.DATI().fieldByName(QLatin1String(campo)).asAmount();
}

// Position right after the character that followed the keyword.
int Dopo(richtext::TextControlModel& tx, int p) { return std::min(p + 1, tx.textLength()); }

// There is one entry per QUADRO row type, indexed by type minus 1. An empty intestazione still
// gives a heading row, with an empty description header.
struct Sezione {
    const char* titolo;
    const char* intestazione; // nullptr: no heading row
};
const Sezione Sezioni[] = {
    {"LAVORI A MISURA", "CATEGORIE OMOGENEE"},
    {"LAVORI A CORPO", "CORPI D'OPERA"},
    {"LAVORI IN ECONOMIA", nullptr},
    {"ELENCO VOCI PIU' SIGNIFICATIVE (75%)", ""},
    {"CATEGORIE ALL. A - D.P.R. 207/2010", "CATEGORIE OMOGENEE"},
    {"CATEGORIE INTERVENTI DETRAZIONI FISCALI", "INTERVENTI DETRAZIONI FISCALI"},
};

} // namespace

void InserisciProspettoImporti(ComposizioneDocumento& c)
{
    richtext::TextControlModel& tx = c.TX();
    const int p = c.TogliParola(QStringLiteral("$PROSPETTO-IMPORTI$"));
    if (p < 0)
        return;
    const int id = NuovaTabella(tx, 8, {{7000, 13, 1}, {1900, 5, 1}}, -1, Dopo(tx, p));
    if (id == 0)
        return;
    const Importo lordo = Ammontare(c, "IMPORTO-LORDO-LAVORI");
    const Importo somme = Ammontare(c, "SOMMA-AMMINISTRAZIONE");
    // Labels and amounts are listed in table order, and empty rows separate the groups. The
    // base-of-tender amount is the gross total minus the sums at the administration's disposal,
    // e.g. 100000 − 15000 = 85000.
    const struct {
        const char* etichetta;
        QString importo;
    } righe[] = {
        {"", QStringLiteral("Euro")},
        {"Totale importo esecuzione lavorazioni", FormattaImporto(Ammontare(c, "IMPORTO-LAVORI"))},
        {"Oneri indiretti per l'attuazione dei piani di sicurezza",
         FormattaImporto(Ammontare(c, "IMPORTO-ONERI-SICUREZZA"))},
        {"Importo totale a base d'appalto", FormattaImporto(lordo - somme)},
        {"", QString()},
        {"Somme a disposizione dell'amministrazione", FormattaImporto(somme)},
        {"", QString()},
        {"Totale progetto", FormattaImporto(lordo)},
    };
    for (int r = 0; r < 8; ++r) {
        ScriviCellaTabella(tx, id, r + 1, 1, 0, 8, 0, QString::fromUtf8(righe[r].etichetta));
        ScriviCellaTabella(tx, id, r + 1, 2, r == 0 ? 2 : 1, 8, 0, righe[r].importo);
    }
}

void InserisciDatiEconomici(ComposizioneDocumento& c)
{
    richtext::TextControlModel& tx = c.TX();
    const int p = c.TogliParola(QStringLiteral("$DATI-ECONOMICI$"));
    if (p < 0)
        return;
    // The text after the keyword is set aside in coda while the sections are added. It is put back
    // once, after the last section, so the tables stand where the keyword was.
    const QByteArray coda = TagliaCoda(tx, p + 1);
    for (int tipo = 1; tipo <= 6; ++tipo) {
        const QList<RigaQuadro> righe = RigheQuadro(c.QUADRO(), tipo);
        // A type with no rows writes neither title nor table.
        if (righe.isEmpty())
            continue;
        const Sezione& s = Sezioni[tipo - 1];
        const int titolo = TitoloSottolineato(tx, QString::fromUtf8(s.titolo), tipo >= 2);
        const bool intestata = s.intestazione != nullptr;
        // Type 5 widens the code column to 1000 and narrows the description to 6500, so both
        // layouts keep their first two columns at 7500 in total.
        const int primaColonna = tipo == 5 ? 1000 : 500;
        // One extra row holds the heading when the section has one.
        const int id = NuovaTabella(tx, int(righe.size()) + (intestata ? 1 : 0),
                                    {{primaColonna, 15, 1}, {tipo == 5 ? 6500 : 7000, 15, 1}, {1500, 15, 1}, {1000, 15, 1}},
                                    40);
        if (id == 0)
            continue;
        // The title is bound to what follows only once the table exists.
        TieniTitoloConIlSeguito(tx, titolo);
        int riga = 1;
        if (intestata) {
            tx.setCellAttribute(id, 1, 0, richtext::CellTextDistance, 150);
            const QString testi[] = {QString(), QString::fromUtf8(s.intestazione), QStringLiteral("Importi in €"),
                                     QStringLiteral("Perc.")};
            for (int col = 0; col < 4; ++col)
                ScriviCellaTabella(tx, id, 1, col + 1, 2, -1, 0, testi[col]);
            TieniIntestazioneConLaTabella(tx, id);
            riga = 2;
        }
        for (const RigaQuadro& r : righe) {
            ScriviCellaTabella(tx, id, riga, 1, tipo == 6 ? 2 : 1, -1, 0, r.id);
            ScriviCellaTabella(tx, id, riga, 2, 0, -1, 0, r.descrizione);
            ScriviCellaTabella(tx, id, riga, 3, 1, -1, 0, FormattaImporto(r.importo));
            ScriviCellaTabella(tx, id, riga, 4, 1, -1, 0, Percentuale(r.perc));
            ++riga;
        }
    }
    RimettiCoda(tx, coda);
}

void InserisciQuadroEconomico(ComposizioneDocumento& c)
{
    richtext::TextControlModel& tx = c.TX();
    const int p = c.TogliParola(QStringLiteral("$QUADROECONOMICO$"));
    if (p < 0)
        return;
    struct Voce {
        const char* campo;
        const char* codice; // nullptr: the codes written so far; "" for the "di cui" rows
        const char* descrizione;
    };
    static const Voce voci[] = {
        {"IMPORTO-LAVORI-MISURA", "LM", "Importo lavori a misura"},
        {"IMPORTO-LAVORI-CORPO", "LC", "Importo lavori a corpo"},
        {"IMPORTO-LAVORI-ECONOMIA", "LE", "Importo lavori in economia"},
        {"IMPORTO-LAVORI", nullptr, "Importo lavori"},
        {"IMPORTO-ONERI-SICUREZZA-DIR", "", "oneri di sicurezza diretti"},
        {"COSTO-MANODOPERA", "", "costo della manodopera"},
        {"IMPORTO-ONERI-SICUREZZA", "OS", "Oneri di sicurezza indiretti"},
        {"SOMMA-AMMINISTRAZIONE", "SD", "Somme a disposizione"},
        {"IMPORTO-LORDO-LAVORI", nullptr, "Importo complessivo dei lavori"},
    };
    // Only entries with a positive amount become rows, in the order of voci. With none, no table
    // is made and the keyword, already removed, leaves nothing.
    QList<const Voce*> presenti;
    for (const Voce& v : voci)
        if (Ammontare(c, v.campo) > 0)
            presenti << &v;
    if (presenti.isEmpty())
        return;
    const int id = NuovaTabella(tx, int(presenti.size()) + 1, {{2500, 15, 1}, {6000, 15, 1}, {1500, 15, 1}}, 60,
                                Dopo(tx, p));
    if (id == 0)
        return;
    tx.setCellAttribute(id, 1, 0, richtext::CellTextDistance, 150);
    ScriviCellaTabella(tx, id, 1, 1, 2, 2, 0, QString());
    ScriviCellaTabella(tx, id, 1, 2, 2, 10, 0, QString());
    ScriviCellaTabella(tx, id, 1, 3, 2, 8, 0, QStringLiteral("Importi in €"));
    QStringList codici;
    int riga = 2;
    for (const Voce* v : std::as_const(presenti)) {
        const QString descrizione = QString::fromUtf8(v->descrizione);
        // Total rows list the codes of the entries written before them. With misura, corpo and
        // indirect safety present, "Importo lavori" reads "LM + LC" and the overall total "LM + LC
        // + OS". The "di cui" rows add no code.
        if (v->codice == nullptr) {
            ScriviCellaTabella(tx, id, riga, 1, 0, -1, 0, codici.join(QStringLiteral(" + ")));
            ScriviCellaTabella(tx, id, riga, 2, 0, -1, 0, descrizione);
        } else if (*v->codice == '\0') {
            ScriviCellaTabella(tx, id, riga, 1, 1, 2, 0, QStringLiteral("di cui"));
            ScriviCellaTabella(tx, id, riga, 2, 0, 10, 0, descrizione);
        } else {
            codici << QLatin1String(v->codice);
            ScriviCellaTabella(tx, id, riga, 1, 0, -1, 0, QLatin1String(v->codice));
            ScriviCellaTabella(tx, id, riga, 2, 0, -1, 0, descrizione);
        }
        ScriviCellaTabella(tx, id, riga, 3, 1, -1, 0, FormattaImporto(Ammontare(c, v->campo)));
        // Only the overall total's description is set in bold.
        if (qstrcmp(v->campo, "IMPORTO-LORDO-LAVORI") == 0)
            CellaInGrassetto(tx, id, riga, 2);
        ++riga;
    }
}
