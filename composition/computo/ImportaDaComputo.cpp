/*
 * Imports a bill of quantities: the archive is unpacked into a working folder that a scope guard
 * deletes on every later return, the general data, items and categories are read and checked
 * first, and only then are the target tables written. The general record and the two variables are
 * written for both the Yes and the No answer; the economic table is rebuilt and the link check run
 * only for Yes. The record writers cancel a failed copy or post, so no pending edit is left on the
 * caller's table.
 */
#include "ImportaDaComputo.h"

#include "QuadroComputo.h"
#include "common/CursoreAttesa.h"
#include "common/Esito.h"
#include "common/RoutineFile.h"
#include "common/RoutineTabelle.h"
#include "common/Settaggi.h"
#include "documents/contenitore/ContenitoreDocumento.h"

#include <QDir>
#include <QFileInfo>

using namespace computo;

namespace {

// Deletes the bill's working folder when the import ends, however it ends.
class CartellaComputo {
public:
    // Runs on each exit from ImportaDaComputo; an empty path means the archive was never unpacked,
    // so nothing is deleted.
    ~CartellaComputo()
    {
        if (!percorso.isEmpty())
            EliminaCartella(percorso);
    }
    QString percorso;
};

// Appends to categorie, without clearing it, one entry per row in reading order; that order later
// breaks ties between categories with equal sums. With fiscali CATDETFIS is read, matched to the
// items on SIGLA; otherwise CATDPR207, matched on IDUNICO.
bool LeggiCategorie(bool fiscali, QVector<Categoria>& categorie, QString* errore)
{
    tables::Table t;
    t.setDatabaseName(Settaggi::SystemPath);
    t.setTableName(fiscali ? QStringLiteral("CATDETFIS") : QStringLiteral("CATDPR207"));
    QString motivo;
    if (!t.open(&motivo))
        return Fallito(errore, QStringLiteral("Impossibile leggere le categorie dei lavori: %1").arg(motivo));
    for (t.first(); !t.eof(); t.next())
        categorie.push_back({t.fieldByName(QStringLiteral("IDUNICO")).asInteger(),
                             t.fieldByName(QStringLiteral("SIGLA")).asString(),
                             t.fieldByName(QStringLiteral("DESCRIZIONE")).asString()});
    return true;
}

// Copies the bill's general data into the target record and posts it.
bool ScriviDatiGenerali(const QString& cartella, const DatiComputo& d, tables::Table& dati, QString* errore)
{
    tables::Table sorgente;
    sorgente.setDatabaseName(cartella);
    sorgente.setTableName(QStringLiteral("DATI"));
    QString motivo;
    if (!sorgente.open(&motivo))
        return Fallito(errore, motivo);
    sorgente.first();
    // An empty target gets a new record; otherwise its first record is edited, so with several
    // rows only the first one is ever overwritten.
    if (dati.isEmpty() ? !dati.append() : (dati.first(), !dati.edit()))
        return Fallito(errore, dati.lastError());
    // The copy brings over the source's fields first; the lines below then overwrite the dates and
    // amounts taken from the bill, so this order matters.
    if (!CopiaRecord(sorgente, dati, false, false, &motivo)) {
        dati.cancel();
        return Fallito(errore, motivo);
    }
    const auto importo = [&dati](const char* campo, qint64 valore) {
        dati.fieldByName(QLatin1String(campo)).setAmount(valore);
    };
    dati.fieldByName(QStringLiteral("DATA-INIZIO-LAVORI")).setValue(d.inizioLavori);
    importo("PENALE-GIORNALIERA", d.penale);
    // Without a completion date the field keeps whatever the copy left in it.
    if (const auto giorni = GiorniUltimazione(d.inizioLavori, d.ultimazione))
        dati.fieldByName(QStringLiteral("NUMERO-GIORNI-ULTIMAZIONE")).setInteger(*giorni);
    // Worked numbers: misura 100000, corpo 50000, economia 10000 give lavori 160000; with
    // oneriSicurezza 5000 and somme 20000 lordo is 185000, and ribasso 8000 plus ribassoEconomia
    // 500 leave a net of 176500.
    const qint64 lavori = d.misura + d.corpo + d.economia;
    const qint64 lordo = lavori + d.oneriSicurezza + d.somme;
    importo("IMPORTO-LAVORI-MISURA", d.misura);
    importo("IMPORTO-LAVORI-CORPO", d.corpo);
    importo("IMPORTO-LAVORI-ECONOMIA", d.economia);
    importo("IMPORTO-LAVORI", lavori);
    importo("IMPORTO-ONERI-SICUREZZA-DIR", d.oneriDiretti);
    importo("IMPORTO-ONERI-SICUREZZA", d.oneriSicurezza);
    importo("COSTO-MANODOPERA", d.manodopera);
    // With the numbers above, oneriDiretti 3000 and manodopera 20000 give 160000 - 10000 - 3000 -
    // 20000 = 127000.
    importo("IMPORTO-LAVORI-SOGGETTI-RIB", lavori - d.economia - d.oneriDiretti - d.manodopera);
    importo("IMPORTO-RIBASSO", d.ribasso);
    importo("IMPORTO-RIBASSO-ECO", d.ribassoEconomia);
    importo("SOMMA-AMMINISTRAZIONE", d.somme);
    importo("IMPORTO-LORDO-LAVORI", lordo);
    importo("IMPORTO-NETTO-LAVORI", lordo - d.ribasso - d.ribassoEconomia);
    if (!dati.post(&motivo)) {
        dati.cancel();
        return Fallito(errore, motivo);
    }
    return true;
}

bool ScriviVariabile(tables::Table& variabili, const QString& nome, const QString& valore, QString* errore)
{
    // Upsert by NOME: an existing row with that name is edited, otherwise a new one is appended;
    // NOME is written either way so the appended row gets it.
    if (variabili.locate({QStringLiteral("NOME")}, {nome}) ? !variabili.edit() : !variabili.append())
        return Fallito(errore, variabili.lastError());
    variabili.fieldByName(QStringLiteral("NOME")).setString(nome);
    variabili.fieldByName(QStringLiteral("VALORE")).setString(valore);
    QString motivo;
    if (!variabili.post(&motivo)) {
        variabili.cancel();
        return Fallito(errore, motivo);
    }
    return true;
}

// Both totals positive give 3, any non-zero misura otherwise gives 1, a positive corpo alone gives
// 2, both zero give 1; for example misura 0 and corpo 500 give 2, misura -10 and corpo 500 give 1.
int TipoContratto(qint64 misura, qint64 corpo)
{
    if (misura > 0 && corpo > 0)
        return 3;
    if (misura != 0)
        return 1;
    return corpo > 0 ? 2 : 1;
}

// Replaces every row of the economic table in one transaction; on failure
// the old rows stay.
bool ScriviQuadro(tables::Table& quadro, const QVector<RigaQuadro>& righe, QString* errore)
{
    // A second cursor on the same table carries the transaction; the caller's cursor is only
    // refreshed at the end, after either the commit or the rollback.
    tables::Table t;
    t.setDatabaseName(quadro.databaseName());
    t.setTableName(quadro.tableName());
    QString motivo;
    // When open fails it fills motivo; when only the transaction cannot start motivo stays empty
    // and lastError supplies the reason.
    if (!t.open(&motivo) || !t.startTransaction())
        return Fallito(errore, motivo.isEmpty() ? t.lastError() : motivo);
    bool ok = true;
    // Goes back to the first row after each deletion instead of advancing, until none is left; a
    // failed deletion stops this loop and also skips the inserting one.
    for (t.first(); ok && !t.eof(); t.first())
        ok = t.deleteRecord(&motivo);
    for (const RigaQuadro& r : righe) {
        if (!ok)
            break;
        t.append();
        t.fieldByName(QStringLiteral("TIPO")).setInteger(r.tipo);
        t.fieldByName(QStringLiteral("ORDINE")).setInteger(r.ordine);
        // An empty id leaves ID unset on the new row.
        if (!r.id.isEmpty())
            t.fieldByName(QStringLiteral("ID")).setString(r.id);
        t.fieldByName(QStringLiteral("DESCRIZIONE")).setString(r.descrizione);
        t.fieldByName(QStringLiteral("IMPORTO")).setAmount(r.importo);
        t.fieldByName(QStringLiteral("PERC")).setAmount(r.perc);
        ok = t.post(&motivo);
    }
    if (ok && !t.commit()) {
        ok = false;
        motivo = t.lastError();
    }
    // The caller's cursor is refreshed on both paths so it shows what the table holds after the
    // rollback or commit; only on success is it also put on the first row.
    if (!ok) {
        t.rollback();
        quadro.refresh();
        return Fallito(errore, QStringLiteral("Impossibile scrivere il quadro economico: %1").arg(motivo));
    }
    t.close();
    quadro.refresh();
    quadro.first();
    return true;
}

} // namespace

bool ImportaDaComputo(const QString& computo, int risposta, tables::Table& dati, tables::Table& variabili,
                      tables::Table& quadro, int& tipoContratto, bool opereprivate,
                      const QString& tabellaCollegamenti, QString* errore)
{
    if (errore)
        errore->clear();
    // Cancel returns false with errore left empty, which callers read as no failure.
    if (risposta == kRispostaAnnulla)
        return false;
    CursoreAttesa attesa;
    CartellaComputo cartella;
    QString motivo;
    if (!QFileInfo(computo).isFile())
        return Fallito(errore, QStringLiteral("Il computo metrico %1 non esiste.").arg(computo));
    if (!ApriDocumentoZip(computo, true, cartella.percorso, &motivo))
        return Fallito(errore, QStringLiteral("Impossibile aprire il computo metrico %1: %2").arg(computo, motivo));

    // Everything is read and checked before the first change.
    DatiComputo d;
    if (!LeggiDatiComputo(cartella.percorso, d, errore))
        return false;
    // Only the Yes answer reads the items and categories and checks the link table, so with No a
    // bill whose VOCI is missing or incomplete still imports.
    const bool economici = risposta == kRispostaSi;
    Voci voci;
    QVector<Categoria> categorie;
    if (economici) {
        if (!LeggiVoci(cartella.percorso, voci, errore) || !LeggiCategorie(opereprivate, categorie, errore))
            return false;
        if (!tabellaCollegamenti.isEmpty() && !QFileInfo(tabellaCollegamenti).isFile())
            return Fallito(errore, QStringLiteral("La tabella dei collegamenti %1 non esiste.").arg(tabellaCollegamenti));
    }

    if (!ScriviDatiGenerali(cartella.percorso, d, dati, errore))
        return false;
    // Set for both answers once the general record is posted.
    tipoContratto = TipoContratto(d.misura, d.corpo);
    if (!ScriviVariabile(variabili, QStringLiteral("$IMPRESA$"), d.impresa, errore)
        || !ScriviVariabile(variabili, QStringLiteral("$PROGETTISTA$"), d.progettista, errore))
        return false;
    // The No answer ends here with false and an empty errore, after the general data and the
    // variables were written.
    if (!economici)
        return false;

    const qint64 lavori = d.misura + d.corpo + d.economia;
    QVector<RigaQuadro> righe = RigheLavori(voci, d.misura, d.corpo, d.economia);
    // Category rows take table type 6 for private works and 5 otherwise, with percentages on the
    // works total misura + corpo + economia.
    righe += RigheCategorie(voci, categorie, opereprivate, opereprivate ? 6 : 5, lavori);
    if (!ScriviQuadro(quadro, righe, errore))
        return false;
    if (!tabellaCollegamenti.isEmpty())
        VerificaCollegamentiComputo(voci, tabellaCollegamenti, errore);
    return true;
}
