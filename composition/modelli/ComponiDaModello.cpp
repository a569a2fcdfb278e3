#include "ComponiDaModello.h"

#include "AlberoModello.h"
#include "EspandiDomande.h"
#include "ModalitaEsecuzione.h"
#include "RisposteModello.h"

#include "DomandeOfferte.h"
#include "Messaggi.h"
#include "ProgressDomande.h"
#include "RoutineTabelle.h"

#include "tables/Database.h"
#include "tables/Table.h"

#include <QDir>
#include <QFile>

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kCodIndex = QStringLiteral("CodIndex");
const QString kMarcatore = QStringLiteral("|DOMANDA.");

bool Fallito(QString* errore, const QString& testo)
{
    if (errore)
        *errore = testo;
    return false;
}

bool Apri(tables::Table& t, const QString& cartella, const QString& nome, const QString& indice, QString* errore)
{
    t.setDatabaseName(cartella);
    t.setTableName(nome);
    t.setIndexName(indice);
    if (t.open(errore))
        return true;
    if (errore)
        *errore = QStringLiteral("Impossibile aprire la tabella %1: %2").arg(nome, *errore);
    return false;
}

// A second cursor on the table behind a wizard cursor, so that its range and
// current row stay as the wizard left them.
bool ApriCopia(tables::Table& t, const tables::Table* sorgente, QString* errore)
{
    if (!sorgente) {
        if (errore)
            *errore = QStringLiteral("Dati della procedura guidata mancanti");
        return false;
    }
    return Apri(t, sorgente->databaseName(), sorgente->tableName(), QString(), errore);
}

// Step 3: the fixed chapters 208-210 that received nothing.
void EliminaCapitoliVuoti(tables::Table& indice)
{
    for (int id : {208, 209, 210}) {
        if (indice.locate({QStringLiteral("PADRE")}, {id}))
            continue;
        if (indice.locate({kIDUNICO}, {id}))
            indice.deleteRecord();
    }
}

// Step 5: the folder's QUADRO becomes the wizard's.
bool CopiaQuadro(const StatoCostruzione& s, QString* errore)
{
    tables::Table sorgente;
    if (!ApriCopia(sorgente, s.quadro, errore))
        return false;
    if (!tables::emptyTable(s.cartella, QStringLiteral("QUADRO"), errore))
        return false;
    tables::Table quadro;
    if (!Apri(quadro, s.cartella, QStringLiteral("QUADRO"), QString(), errore))
        return false;
    quadro.startTransaction();
    for (sorgente.first(); !sorgente.eof(); sorgente.next())
        if (!CopiaRecord(sorgente, quadro, true, true, errore)) {
            quadro.rollback();
            return false;
        }
    return quadro.commit() || Fallito(errore, quadro.lastError());
}

// Step 6: the master questionnaire, pruned to the questions the texts use.
bool CopiaDomande(const StatoCostruzione& s, QString* errore)
{
    const QString destinazione = QDir(s.cartella).filePath(QStringLiteral("DOMANDE.DAT"));
    QFile::remove(destinazione);
    if (!QFile::copy(QDir(s.cartellaArchivi).filePath(QStringLiteral("DOMANDE.DAT")), destinazione)) {
        if (errore)
            *errore = QStringLiteral("Impossibile copiare il questionario nel documento");
        return false;
    }
    if (s.potaDomande)
        s.potaDomande(s.cartella);
    else
        EseguiProgressDomande(s.cartella);
    return true;
}

// Step 8: the wizard's general data with the checks to run.
bool CopiaDati(const StatoCostruzione& s, QString* errore)
{
    tables::Table sorgente;
    if (!ApriCopia(sorgente, s.dati, errore))
        return false;
    sorgente.first();
    if (!tables::emptyTable(s.cartella, QStringLiteral("DATI"), errore))
        return false;
    tables::Table dati;
    if (!Apri(dati, s.cartella, QStringLiteral("DATI"), QString(), errore))
        return false;
    if (!CopiaRecord(sorgente, dati, true, true, errore))
        return false;
    dati.edit();
    dati.fieldByName(QStringLiteral("CHECKDATIMANCANTI")).setBoolean(true);
    dati.fieldByName(QStringLiteral("CHECKDOMANDE")).setBoolean(s.nonRisposte);
    dati.fieldByName(QStringLiteral("SUPERBONUS")).setBoolean(s.operePrivate);
    return dati.post(errore);
}

// The firm and the designer read from a bill of quantities reach the
// document's variables, replacing the template's rows of the same name.
bool CopiaVariabiliComputo(const StatoCostruzione& s, QString* errore)
{
    if (!s.variabili)
        return true;
    tables::Table sorgente;
    if (!ApriCopia(sorgente, s.variabili, errore))
        return false;
    tables::Table variabili;
    if (!Apri(variabili, s.cartella, QStringLiteral("VARIABILI"), QString(), errore))
        return false;
    for (const QString& nome : {QStringLiteral("$IMPRESA$"), QStringLiteral("$PROGETTISTA$")}) {
        if (!sorgente.locate({QStringLiteral("NOME")}, {nome})
            || sorgente.fieldByName(QStringLiteral("VALORE")).asString().isEmpty())
            continue;
        while (variabili.locate({QStringLiteral("NOME")}, {nome}))
            if (!variabili.deleteRecord(errore))
                return false;
        if (!CopiaRecord(sorgente, variabili, true, true, errore))
            return false;
    }
    return true;
}

// Step 9: the question markers of the texts expanded; restano tells whether
// a marker is still there afterwards (a question left for the user). As in
// the document's question check, a question whose answer went into the texts
// leaves the questions page: changing it there would change nothing.
bool EspandiMarcatori(const StatoCostruzione& s, tables::Table& indice, tables::Table& domande, bool* restano,
                      QString* errore)
{
    *restano = false;
    indice.setIndexName(QString());
    for (indice.first(); !indice.eof(); indice.next()) {
        const QByteArray testo = indice.fieldByName(QStringLiteral("TESTO")).asBytes();
        if (!testo.contains("|DOMANDA."))
            continue;
        const QByteArray espanso = EspandiDomande(domande, testo, s.debug, true);
        indice.edit();
        indice.fieldByName(QStringLiteral("TESTO")).setBytes(espanso);
        if (!indice.post(errore))
            return false;
        *restano = *restano || espanso.contains("|DOMANDA.");
    }
    return true;
}

} // namespace

QString MarcatoreDomanda(int numero)
{
    return kMarcatore + QStringLiteral("%1|").arg(numero, 3, 10, QLatin1Char('0'));
}

void ImpostaRisposta(StatoCostruzione& stato, tables::Table& domande, int numero, int coppia, bool condizione,
                     const QString& seVero, const QString& seFalso)
{
    if (!domande.findKey({numero})) {
        MessaggioErrore(QStringLiteral("DOMANDA.%1 non trovata").arg(numero, 3, 10, QLatin1Char('0')));
        return;
    }
    const auto giu = [&](const QString& nome) { return stato.pulsanteGiu && stato.pulsanteGiu(nome); };
    domande.edit();
    tables::Field& risposta = domande.fieldByName(QStringLiteral("RISPOSTA"));
    if (coppia != 0 && !giu(QStringLiteral("cxButtonSI%1").arg(coppia))
        && !giu(QStringLiteral("cxButtonNO%1").arg(coppia))) {
        risposta.setString(MarcatoreDomanda(numero));
        stato.nonRisposte = true;
    } else {
        risposta.setString(condizione ? seVero : seFalso);
    }
    domande.post();
}

bool ComponiDaModello(StatoCostruzione& s, QString* errore)
{
    tables::Table indice;
    if (!Apri(indice, s.cartella, QStringLiteral("INDICE"), kCodIndex, errore))
        return false;
    const bool capitolato = s.modo >= 1 && s.modo <= 3;
    // The tree's changes are written together: one file sync, not one a row.
    indice.startTransaction();
    if (!s.modelloUtente && capitolato && !AggiungiModalitaEsecuzione(s, indice, errore)) {
        indice.rollback();
        return false;
    }
    if (capitolato)
        EliminaCapitoliVuoti(indice);
    if (s.modelloUtente)
        UnisciModelloUtente(s, indice);
    if (!indice.commit())
        return Fallito(errore, indice.lastError());
    if (!CopiaQuadro(s, errore) || !CopiaDomande(s, errore))
        return false;
    tables::Table domande;
    if (!Apri(domande, s.cartella, QStringLiteral("DOMANDE"), QString(), errore))
        return false;
    tables::Table dati;
    if (!ApriCopia(dati, s.dati, errore))
        return false;
    dati.first();
    domande.startTransaction();
    ImpostaRisposte(s, domande, dati.fieldByName(QStringLiteral("IMPORTO-LORDO-LAVORI")).asAmount(),
                    dati.fieldByName(QStringLiteral("COSTO-MANODOPERA")).asAmount());
    if (!domande.commit())
        return Fallito(errore, domande.lastError());
    dati.close();
    if (!CopiaDati(s, errore) || !CopiaVariabiliComputo(s, errore))
        return false;
    bool restano = false;
    indice.startTransaction();
    if (!EspandiMarcatori(s, indice, domande, &restano, errore)) {
        indice.rollback();
        return false;
    }
    if (!indice.commit())
        return Fallito(errore, indice.lastError());
    // Only the questions whose markers are left are offered to the user.
    domande.startTransaction();
    if (!NascondiDomandeSenzaMarcatori(indice, domande, errore)) {
        domande.rollback();
        return false;
    }
    if (!domande.commit())
        return Fallito(errore, domande.lastError());
    // A marker that survived the expansion is a question the user still has
    // to answer: the document's question check must run.
    if (!restano || s.nonRisposte)
        return true;
    s.nonRisposte = true;
    tables::Table datiDocumento;
    if (!Apri(datiDocumento, s.cartella, QStringLiteral("DATI"), QString(), errore))
        return false;
    datiDocumento.first();
    datiDocumento.edit();
    datiDocumento.fieldByName(QStringLiteral("CHECKDOMANDE")).setBoolean(true);
    return datiDocumento.post(errore);
}
