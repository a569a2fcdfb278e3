#include "ModificaAlbero.h"

#include "AppuntiArgomenti.h"
#include "CursoreAttesa.h"
#include "Messaggi.h"
#include "RoutineTabelle.h"
#include "Settaggi.h"
#include "tables/Database.h"
#include "tables/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace ModificaAlbero {

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kPADRE = QStringLiteral("PADRE");
const QString kORDINE = QStringLiteral("ORDINE");
const QString kTITOLO = QStringLiteral("TITOLO");
const QString kTESTO = QStringLiteral("TESTO");
const QString kCodIndex = QStringLiteral("CodIndex");

// A second cursor on the table of `indice` (or on tabella in cartella).
bool Apri(tables::Table& t, const QString& cartella, const QString& tabella, const QString& indiceNome)
{
    t.setDatabaseName(cartella);
    t.setTableName(tabella);
    t.setIndexName(indiceNome);
    return t.open();
}

bool ApriCome(tables::Table& t, const tables::Table& indice, const QString& indiceNome)
{
    return Apri(t, indice.databaseName(), indice.tableName(), indiceNome);
}

int Intero(tables::Table& t, const QString& campo) { return t.fieldByName(campo).asInteger(); }

// After the first post the row knows its key: ORDINE takes it.
bool OrdinePerChiave(tables::Table& t)
{
    if (!t.edit())
        return false;
    t.fieldByName(kORDINE).setInteger(Intero(t, kIDUNICO));
    return t.post();
}

// The largest ORDINE among the children of padre other than row id; none: -1.
int UltimoOrdine(tables::Table& indice, int padre, int id)
{
    tables::Table fratelli;
    if (!ApriCome(fratelli, indice, QString()) || !fratelli.setRange({padre}, {padre}))
        return -1;
    for (fratelli.last(); !fratelli.bof(); fratelli.prior())
        if (Intero(fratelli, kIDUNICO) != id)
            return Intero(fratelli, kORDINE);
    return -1;
}

void PostaSeInModifica(tables::Table& t)
{
    if (t.state() == tables::DataSetState::Edit || t.state() == tables::DataSetState::Insert)
        t.post();
}

} // namespace

bool MettiInCoda(tables::Table& indice)
{
    const int id = Intero(indice, kIDUNICO);
    const int ordine = std::max(id, UltimoOrdine(indice, Intero(indice, kPADRE), id) + 1);
    if (Intero(indice, kORDINE) == ordine && !indice.fieldByName(kORDINE).isNull())
        return true;
    if (!indice.edit())
        return false;
    indice.fieldByName(kORDINE).setInteger(ordine);
    return indice.post();
}

bool ArchivioValido(const QString& archivio)
{
    return archivio == kMODALITAESECUZIONE || archivio == kNORMEMISURAZIONE || archivio == kQUALITAMATERIALI;
}

bool CopiaArgomento(tables::Table& indice, int id)
{
    PostaSeInModifica(indice);
    tables::Table t;
    if (!ApriCome(t, indice, kCodIndex) || !t.findKey({id}))
        return false;
    QStringList ids;
    ElencaDiscendenti(t, id, ids, true);
    Settaggi::ClipboardArgomenti = TestoAppuntiArgomenti(indice.databaseName(), ids);
    return true;
}

int IncollaArgomento(tables::Table& indice, int idDestinazione)
{
    AppuntiArgomenti appunti;
    if (!LeggiAppuntiArgomenti(Settaggi::ClipboardArgomenti, appunti))
        return 0;
    if (appunti.sorgente.isEmpty() || !QFileInfo(appunti.sorgente).isDir()
        || !tables::tableExists(appunti.sorgente, indice.tableName())) {
        MessaggioInformazione(QStringLiteral("L'archivio di origine dei dati non esiste.\r\n"
                                             "Impossibile completare l'operazione"));
        return 0;
    }
    PostaSeInModifica(indice);
    const CursoreAttesa attesa;
    int primo = 0;
    {
        tables::Table destinazione, sorgente;
        if (!ApriCome(destinazione, indice, kCodIndex)
            || !Apri(sorgente, appunti.sorgente, indice.tableName(), kCodIndex))
            return 0;
        int padre = idDestinazione;
        if (!destinazione.findKey({idDestinazione}))
            padre = destinazione.isEmpty() ? -1 : RadiceAlbero(destinazione);
        // The whole paste is one write to the file.
        const bool transazione = destinazione.startTransaction();
        QHash<int, int> nuovi; // old IDUNICO -> new IDUNICO
        bool ok = true;
        for (int vecchio : std::as_const(appunti.ids)) {
            if (nuovi.contains(vecchio) || !sorgente.findKey({vecchio}))
                continue;
            ok = CopiaRecord(sorgente, destinazione, true, false);
            const int vecchioPadre = Intero(sorgente, kPADRE);
            const int nuovoPadre = primo == 0 ? padre : nuovi.value(vecchioPadre, padre);
            ok = ok && destinazione.fieldByName(kPADRE).setInteger(nuovoPadre) && destinazione.post();
            if (!ok) {
                destinazione.cancel();
                break;
            }
            const int nuovo = Intero(destinazione, kIDUNICO);
            nuovi.insert(vecchio, nuovo);
            // The top copy comes after the target's children; the rows
            // below it follow one another by their new keys.
            if (!(ok = primo == 0 ? MettiInCoda(destinazione) : OrdinePerChiave(destinazione)))
                break;
            if (primo == 0)
                primo = nuovo;
        }
        if (transazione && !destinazione.commit())
            primo = 0;
    }
    indice.refresh();
    return primo;
}

int DuplicaArgomento(tables::Table& indice, int id)
{
    if (!CopiaArgomento(indice, id))
        return 0;
    tables::Table t;
    if (!ApriCome(t, indice, kCodIndex) || !t.findKey({id}))
        return 0;
    const int padre = Intero(t, kPADRE);
    t.close();
    const int nuovo = IncollaArgomento(indice, padre);
    if (nuovo)
        indice.locate({kIDUNICO}, {nuovo});
    return nuovo;
}

namespace {

// Appends under padre; ordine < 0 means "after the siblings" (its own key).
int NuovaRiga(tables::Table& indice, int padre, const QString& titolo, const QByteArray* testo, int ordine)
{
    PostaSeInModifica(indice);
    if (!indice.append())
        return 0;
    indice.fieldByName(kPADRE).setInteger(padre);
    indice.fieldByName(kTITOLO).setString(titolo);
    if (testo)
        indice.fieldByName(kTESTO).setBytes(*testo);
    if (ordine >= 0)
        indice.fieldByName(kORDINE).setInteger(ordine);
    if (!indice.post()) {
        indice.cancel();
        return 0;
    }
    const int id = Intero(indice, kIDUNICO);
    if (ordine < 0)
        MettiInCoda(indice);
    return id;
}

// A chapter (under the root) opens with its number and title, an article
// with its own heading; the root gets no text.
const QByteArray* TestoNuovaRiga(int padre)
{
    if (padre > 1)
        return &TestoNuovoArgomento();
    return padre == 1 ? &TestoNuovoCapitolo() : nullptr;
}

} // namespace

int AppendiArgomento(tables::Table& indice, int padre, const QString& titolo)
{
    return NuovaRiga(indice, padre, titolo, TestoNuovaRiga(padre), -1);
}

int InserisciArgomento(tables::Table& indice)
{
    PostaSeInModifica(indice);
    if (indice.eof() && indice.bof())
        return 0;
    const int padreCorrente = Intero(indice, kPADRE);
    const int padre = padreCorrente < 0 ? 1 : padreCorrente;
    const int posizione = Intero(indice, kORDINE);
    {
        // Siblings from the position on move one place down.
        tables::Table fratelli;
        if (!ApriCome(fratelli, indice, QString()) || !fratelli.setRange({padre}, {padre}))
            return 0;
        QList<int> daSpostare;
        for (fratelli.first(); !fratelli.eof(); fratelli.next())
            if (Intero(fratelli, kORDINE) >= posizione)
                daSpostare << Intero(fratelli, kIDUNICO);
        fratelli.cancelRange();
        fratelli.setIndexName(kCodIndex);
        for (int i = int(daSpostare.size()) - 1; i >= 0; --i) {
            if (!fratelli.findKey({daSpostare[i]}) || !fratelli.edit())
                continue;
            fratelli.fieldByName(kORDINE).setInteger(Intero(fratelli, kORDINE) + 1);
            fratelli.post();
        }
    }
    indice.refresh();
    return NuovaRiga(indice, padre, QStringLiteral("Nuovo titolo"), TestoNuovaRiga(padre), posizione);
}

bool ERadice(tables::Table& indice, int id)
{
    tables::Table t;
    if (!ApriCome(t, indice, kCodIndex) || !t.findKey({id}))
        return false;
    if (t.fieldByName(kPADRE).isNull())
        return true;
    const int padre = Intero(t, kPADRE);
    // A row whose parent is gone is an article like any other while the
    // tree has its root.
    return padre < 1 || padre == id || (!t.findKey({padre}) && RadiceAlbero(t) == id);
}

bool EliminaArgomento(tables::Table& indice, int id)
{
    PostaSeInModifica(indice);
    if (ERadice(indice, id))
        return false;
    bool eliminato = false;
    {
        tables::Table t;
        if (!ApriCome(t, indice, kCodIndex) || !t.findKey({id}))
            return false;
        QStringList ids;
        ElencaDiscendenti(t, id, ids, true);
        const bool transazione = t.startTransaction();
        for (const QString& k : std::as_const(ids))
            if (t.findKey({k.toInt()}) && t.deleteRecord())
                eliminato = true;
        if (transazione)
            t.commit();
    }
    indice.refresh();
    return eliminato;
}

bool SpostaArgomento(tables::Table& indice, bool su)
{
    PostaSeInModifica(indice);
    if (indice.eof() && indice.bof())
        return false;
    const int a = Intero(indice, kPADRE);
    const int o = Intero(indice, kORDINE);
    const int i = Intero(indice, kIDUNICO);
    int n = -1;
    {
        tables::Table t;
        if (!ApriCome(t, indice, QString()) || !t.setRange({a}, {a}) || !t.findKey({a, o, i}))
            return false;
        if (su)
            t.prior();
        else
            t.next();
        if (!(su ? t.bof() : t.eof()) && Intero(t, kIDUNICO) != i) {
            n = Intero(t, kORDINE);
            t.edit();
            t.fieldByName(kORDINE).setInteger(o);
            t.post();
        }
    }
    indice.refresh();
    if (!indice.locate({kIDUNICO}, {i}) || n < 0)
        return false;
    indice.edit();
    indice.fieldByName(kORDINE).setInteger(n);
    return indice.post();
}

int InserisciDaArchivio(tables::Table& indice, int padre, const QString& archivio, const QString& elenco,
                        QString* errore)
{
    if (!ArchivioValido(archivio)) {
        if (errore)
            *errore = QStringLiteral("Archivio sconosciuto: ") + archivio;
        return -1;
    }
    tables::Table a;
    if (!Apri(a, QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018")), archivio, kCodIndex)) {
        if (errore)
            *errore = a.lastError();
        return -1;
    }
    int inseriti = 0;
    for (const QString& pezzo : elenco.split(QStringLiteral("; "))) {
        bool ok = false;
        const int id = pezzo.trimmed().toInt(&ok);
        if (!ok || !a.findKey({id}))
            continue;
        const QByteArray descrizione = a.fieldByName(QStringLiteral("DESCRIZIONE")).asBytes();
        if (NuovaRiga(indice, padre, a.fieldByName(kTITOLO).asString(), &descrizione, -1))
            ++inseriti;
    }
    return inseriti;
}

bool EAntenato(tables::Table& indice, int id, int discendente)
{
    tables::Table t;
    if (!ApriCome(t, indice, kCodIndex))
        return false;
    QSet<int> visti;
    for (int corrente = discendente; !visti.contains(corrente); ) {
        if (corrente == id)
            return true;
        visti.insert(corrente);
        if (!t.findKey({corrente}) || t.fieldByName(kPADRE).isNull())
            return false;
        corrente = Intero(t, kPADRE);
    }
    return false;
}

bool SpostaSotto(tables::Table& indice, int id, int nuovoPadre)
{
    PostaSeInModifica(indice);
    if (EAntenato(indice, id, nuovoPadre))
        return false;
    bool ok = false;
    {
        tables::Table t;
        if (!ApriCome(t, indice, kCodIndex) || !t.findKey({nuovoPadre}) || !t.findKey({id})
            || t.fieldByName(kPADRE).isNull() || Intero(t, kPADRE) < 0)
            return false;
        // Under its new parent the row takes the place after the children
        // already there, never an ORDINE one of them has.
        ok = t.edit() && t.fieldByName(kPADRE).setInteger(nuovoPadre) && t.post() && MettiInCoda(t);
    }
    indice.refresh();
    return ok;
}

} // namespace ModificaAlbero
