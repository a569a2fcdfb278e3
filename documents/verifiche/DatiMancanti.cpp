#include "DatiMancanti.h"

#include "ApriTabella.h"
#include "FormAvanzamento.h"
#include "Messaggi.h"
#include "RoutineTabelle.h"
#include "RoutineTesto.h"
#include "TabelleDocumento.h"
#include "TestoArticolo.h"
#include "tables/Tables.h"

#include <QSet>

namespace {

const QString kINDICE = QStringLiteral("INDICE");
const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kPADRE = QStringLiteral("PADRE");
const QString kTESTO = QStringLiteral("TESTO");
const QString kDATIMANCANTI = QStringLiteral("DATIMANCANTI");
constexpr int kRosso = 255; // BGR

bool apri(tables::Table& t, const QString& database, const QString& indice, QString* errore)
{
    return ApriTabella(t, database, kINDICE, indice, errore);
}

// Copies into the memory table every ancestor of the article that is not there yet.
bool CopiaAntenati(tables::Table& lettura, tables::Table& memoria, int idUnico, QString* errore)
{
    if (!lettura.findKey({idUnico}))
        return true;
    QSet<int> visti{idUnico};
    for (int padre = lettura.fieldByName(kPADRE).asInteger(); padre >= 0 && !visti.contains(padre);
         padre = lettura.fieldByName(kPADRE).asInteger()) {
        visti.insert(padre);
        if (!lettura.findKey({padre}))
            break;
        if (!memoria.findKey({padre}) && !CopiaRecord(lettura, memoria, true, true, errore))
            return false;
    }
    return true;
}

// The article's text with every marker on a red background.
QByteArray Evidenziato(richtext::TextControlModel& tx, const QByteArray& testo)
{
    CaricaTestoArticolo(tx, testo);
    tx.setSelStart(0);
    while (tx.find(kMarcatoreDatiMancanti, -1, richtext::FindNoMessageBox) >= 0)
        tx.setTextBkColor(kRosso);
    return LeggiRTF(tx);
}

} // namespace

void ImpostaPaginaDatiMancanti(richtext::TextControlModel& tx) { ImpostaPaginaA4(tx); }

void EliminaIndiceDatiMancanti()
{
    if (tables::tableExists(tables::kMemoryDatabase, kINDICE))
        tables::deleteTable(tables::kMemoryDatabase, kINDICE);
}

bool VerificaDatiMancanti(const QString& cartella, const std::function<void(int, int)>& avanzamento, QString* errore)
{
    EliminaIndiceDatiMancanti();
    if (!CreaTabellaINDICE(tables::kMemoryDatabase, 1, errore))
        return false;
    tables::Table lettura, memoria, indice;
    bool ok = apri(lettura, cartella, QStringLiteral("CodIndex"), errore)
              && apri(memoria, tables::kMemoryDatabase, QStringLiteral("CodIndex"), errore)
              && apri(indice, cartella, QString(), errore);
    richtext::TextControlModel tx;
    ImpostaPaginaDatiMancanti(tx);
    tx.viewMode = 1;
    tx.setFormatSelection(true);
    const int totale = ok ? indice.recordCount() : 0;
    int fatte = 0;
    for (indice.first(); ok && !indice.eof(); indice.next()) {
        const QByteArray testo = indice.fieldByName(kTESTO).asBytes();
        // Only an article whose text holds the marker is loaded and laid out.
        if (TestoSemplice(testo).contains(kMarcatoreDatiMancanti, Qt::CaseInsensitive) && CaricaTestoArticolo(tx, testo)) {
            tx.setSelStart(0);
            if (tx.find(kMarcatoreDatiMancanti, -1, richtext::FindNoMessageBox) >= 0) {
                const int id = indice.fieldByName(kIDUNICO).asInteger();
                ok = CopiaAntenati(lettura, memoria, id, errore);
                // An article reached before as an ancestor is flagged in place.
                if (ok)
                    ok = memoria.findKey({id}) ? CopiaRecord(indice, memoria, false, false, errore)
                                               : CopiaRecord(indice, memoria, true, false, errore);
                if (ok) {
                    memoria.fieldByName(kTESTO).setBytes(Evidenziato(tx, testo));
                    memoria.fieldByName(kDATIMANCANTI).setBoolean(true);
                    ok = memoria.post(errore);
                }
            }
        }
        if (avanzamento)
            avanzamento(++fatte, totale);
    }
    const bool vuota = ok && memoria.isEmpty();
    memoria.close();
    if (!ok || vuota)
        EliminaIndiceDatiMancanti();
    return vuota;
}

bool SalvaDatiMancanti(const QString& cartella, QString* errore)
{
    tables::Table indice, memoria;
    if (!apri(indice, cartella, QStringLiteral("CodIndex"), errore)
        || !apri(memoria, tables::kMemoryDatabase, QStringLiteral("CodIndex"), errore))
        return false;
    for (memoria.first(); !memoria.eof(); memoria.next()) {
        if (!memoria.fieldByName(kDATIMANCANTI).asBoolean())
            continue;
        if (!indice.findKey({memoria.fieldByName(kIDUNICO).asInteger()}))
            continue;
        const QByteArray testo = memoria.fieldByName(kTESTO).asBytes();
        if (testo == indice.fieldByName(kTESTO).asBytes())
            continue;
        indice.edit();
        indice.fieldByName(kTESTO).setBytes(testo);
        if (!indice.post(errore))
            return false;
    }
    return true;
}

bool EseguiVerificaDatiMancanti(const QString& cartella)
{
    bool risultato = false;
    QString errore;
    EseguiConAvanzamento(QStringLiteral("Verifica #DATI-MANCANTI#"), QStringLiteral("VerificaDatiMancantiForm"),
                         [&](const std::function<void(int, int)>& avanzamento) {
                             risultato = VerificaDatiMancanti(cartella, avanzamento, &errore);
                         });
    if (!errore.isEmpty())
        MessaggioErrore(QStringLiteral("Verifica dei #DATI-MANCANTI# non riuscita: ") + errore);
    return risultato;
}
