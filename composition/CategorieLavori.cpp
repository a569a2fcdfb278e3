/*
 * Fills four work-category keywords of a composed document from the type 5 rows of the document's
 * QUADRO table. Each public routine removes its keyword through the composition and cuts off the
 * text after it. It then writes at the end (a phrase, an amount, or tables built by
 * TabellaCategorie) and puts the cut text back, so the new matter lands where the keyword stood. A
 * row counts only when its code starts with "OS" or "OG". The prevailing row has the largest
 * non-separable amount, and the separable rows get their own table.
 */
#include "CategorieLavori.h"

#include "ComposizioneDocumento.h"
#include "RoutineTesto.h"

namespace {

const QString DatiMancanti = QStringLiteral("#DATI-MANCANTI#");

QList<RigaQuadro> Scorporabili(const QList<RigaQuadro>& righe)
{
    QList<RigaQuadro> s;
    for (const RigaQuadro& r : righe)
        if (CategoriaQualificata(r) && r.scorporabile)
            s << r;
    return s;
}

// A heading row and one row per category.
void TabellaCategorie(richtext::TextControlModel& tx, const QList<RigaQuadro>& righe, const QString& intestazione,
                      int allineamentoId)
{
    VaiAllaFine(tx);
    // Makes a table of one heading row plus one row per category in four columns, so three
    // categories give four rows; an id of 0 means no table was made and nothing is written.
    const int id = NuovaTabella(tx, int(righe.size()) + 1, {{800, 15, 1}, {6700, 15, 1}, {1500, 15, 1}, {1000, 15, 1}},
                                40);
    if (id == 0)
        return;
    tx.setCellAttribute(id, 1, 0, richtext::CellTextDistance, 150);
    const QString testi[] = {QString(), intestazione, QStringLiteral("Importi in €"), QStringLiteral("Perc.")};
    // The first heading cell stays empty. Cells are addressed from 1 while testi is indexed from
    // 0, hence col + 1.
    for (int col = 0; col < 4; ++col)
        ScriviCellaTabella(tx, id, 1, col + 1, 2, -1, 0, testi[col]);
    TieniIntestazioneConLaTabella(tx, id);
    int riga = 2;
    for (const RigaQuadro& r : righe) {
        // The code column takes the caller's alignment id: 1 for the stand-alone separable table,
        // 2 inside the categories section.
        ScriviCellaTabella(tx, id, riga, 1, allineamentoId, -1, 0, r.id);
        ScriviCellaTabella(tx, id, riga, 2, 0, -1, 0, r.descrizione);
        ScriviCellaTabella(tx, id, riga, 3, 1, -1, 0, FormattaImporto(r.importo));
        ScriviCellaTabella(tx, id, riga, 4, 1, -1, 0, Percentuale(r.perc));
        ++riga;
    }
    VaiAllaFine(tx);
}

// The keyword is deleted and the text behind it cut; false when it is not there.
bool Prepara(ComposizioneDocumento& c, const char* parola, QByteArray* coda)
{
    // A negative position means the keyword is absent. Otherwise everything from p on is cut, so
    // the caller can write at the end of the text and restore the cut part afterwards.
    const int p = c.TogliParola(QLatin1String(parola));
    if (p < 0)
        return false;
    *coda = TagliaCoda(c.TX(), p);
    return true;
}

} // namespace

bool CategoriaQualificata(const RigaQuadro& r)
{
    // Only the prefix counts, case-sensitively: "OG1" and "OS21" qualify, "og1" does not.
    return r.id.startsWith(QLatin1String("OS")) || r.id.startsWith(QLatin1String("OG"));
}

int CategoriaPrevalente(const QList<RigaQuadro>& righe)
{
    int trovata = -1;
    Importo massimo = 0;
    for (int i = 0; i < righe.size(); ++i) {
        const RigaQuadro& r = righe[i];
        // Because massimo starts at 0 and the test is strict, rows of 0 or less never win, and the
        // first of equal amounts is kept. Example: amounts 500, 800, 800 give index 1.
        if (CategoriaQualificata(r) && !r.scorporabile && r.importo > massimo) {
            massimo = r.importo;
            trovata = i;
        }
    }
    return trovata;
}

void InserisciCategoriaPrevalente(ComposizioneDocumento& c)
{
    QByteArray coda;
    if (!Prepara(c, "$CATEGORIA-PREVALENTE$", &coda))
        return;
    const QList<RigaQuadro> righe = RigheQuadro(c.QUADRO(), 5);
    const int i = CategoriaPrevalente(righe);
    QString frase = DatiMancanti;
    if (i >= 0) {
        const RigaQuadro& r = righe[i];
        // Example: row "OG1" with description "Edifici" gives "generali <OG1> Edifici".
        frase = (r.id.startsWith(QLatin1String("OS")) ? QStringLiteral("specializzate ") : QStringLiteral("generali "))
            + u'<' + r.id + QStringLiteral("> ") + r.descrizione;
    }
    InserisciTesto(c.TX(), frase, -1);
    RimettiCoda(c.TX(), coda);
}

void InserisciCategorieScorporabili(ComposizioneDocumento& c)
{
    QByteArray coda;
    if (!Prepara(c, "$CATEGORIE-DPR207-SCORPORABILI$", &coda))
        return;
    const QList<RigaQuadro> scorporabili = Scorporabili(RigheQuadro(c.QUADRO(), 5));
    if (scorporabili.isEmpty())
        InserisciTesto(c.TX(), DatiMancanti, -1);
    else
        TabellaCategorie(c.TX(), scorporabili, QStringLiteral("CATEGORIE OMOGENEE"), 1);
    RimettiCoda(c.TX(), coda);
}

void InserisciImportoCategoriaPrevalente(ComposizioneDocumento& c)
{
    QByteArray coda;
    if (!Prepara(c, "$CATEGORIA-PREVALENTE-IMPORTO$", &coda))
        return;
    Importo valore = 0;
    // Starts from the amount CategoriaPrevalente would pick (0 when there is none), then subtracts
    // every separable amount, so the result can drop below zero. Example: 1000 and 600
    // non-separable, 200 and 100 separable give 700.
    for (const RigaQuadro& r : RigheQuadro(c.QUADRO(), 5))
        if (CategoriaQualificata(r) && !r.scorporabile)
            valore = std::max(valore, r.importo);
    for (const RigaQuadro& r : RigheQuadro(c.QUADRO(), 5))
        if (CategoriaQualificata(r) && r.scorporabile)
            valore -= r.importo;
    InserisciTesto(c.TX(), FormattaImporto(valore), -1);
    RimettiCoda(c.TX(), coda);
}

void InserisciCategorieLavori(ComposizioneDocumento& c)
{
    QByteArray coda;
    if (!Prepara(c, "$CATEGORIE-DEI-LAVORI$", &coda))
        return;
    richtext::TextControlModel& tx = c.TX();
    const QList<RigaQuadro> righe = RigheQuadro(c.QUADRO(), 5);
    const int i = CategoriaPrevalente(righe);
    // The heading is written first, and its handle is kept so it can be bound to the table or
    // missing-data mark that follows.
    const int prevalente = TitoloSottolineato(tx, QStringLiteral("CATEGORIA PREVALENTE"), false);
    if (i >= 0)
        TabellaCategorie(tx, {righe[i]}, QStringLiteral("Descrizione"), 2);
    else
        InserisciTesto(tx, DatiMancanti, -1);
    TieniTitoloConIlSeguito(tx, prevalente);
    const QList<RigaQuadro> scorporabili = Scorporabili(righe);
    // The separable section, title included, appears only when at least one separable row exists;
    // no missing-data mark is written for it.
    if (!scorporabili.isEmpty()) {
        const int titolo = TitoloSottolineato(tx, QStringLiteral("CATEGORIE SCORPORABILI E SUBAPPALTABILI"), true);
        TabellaCategorie(tx, scorporabili, QStringLiteral("Descrizione"), 2);
        TieniTitoloConIlSeguito(tx, titolo);
    }
    RimettiCoda(tx, coda);
}
