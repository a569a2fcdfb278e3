#include "ModelloBase.h"

#include "AppuntiArgomenti.h"
#include "ApriTabella.h"
#include "ModificaAlbero.h"
#include "RoutineTabelle.h"
#include "Settaggi.h"
#include "tables/Database.h"
#include "tables/Table.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace ModelloBase {

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kPADRE = QStringLiteral("PADRE");
const QString kORDINE = QStringLiteral("ORDINE");
const QString kCodIndex = QStringLiteral("CodIndex");

int Intero(tables::Table& t, const QString& campo) { return t.fieldByName(campo).asInteger(); }

// Copies the source's current row after the target's rows; the new row keeps
// the copied fields and takes padre. Once it has its key, the top copy is put
// after the target's children, and a row below it takes ORDINE := key.
int CopiaRiga(tables::Table& sorgente, tables::Table& destinazione, int padre, bool inCima)
{
    if (!CopiaRecord(sorgente, destinazione, true, false))
        return 0;
    if (!destinazione.fieldByName(kPADRE).setInteger(padre) || !destinazione.post()) {
        destinazione.cancel();
        return 0;
    }
    const int nuovo = Intero(destinazione, kIDUNICO);
    if (inCima)
        return ModificaAlbero::MettiInCoda(destinazione) ? nuovo : 0;
    if (!destinazione.edit() || !destinazione.fieldByName(kORDINE).setInteger(nuovo) || !destinazione.post())
        return 0;
    return nuovo;
}

} // namespace

QString CartellaModello(int modo)
{
    if (modo == 1)
        return Settaggi::ModelliPath;
    return QDir(QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018"))).filePath(QStringLiteral("MODELLO"));
}

bool NomeValido(const QString& nome)
{
    static const QRegularExpression nomeNudo(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_-]*$"));
    return nomeNudo.match(nome).hasMatch();
}

bool ApriModello(tables::Table& tabella, const QString& nome, int modo, QString* errore)
{
    const QString cartella = CartellaModello(modo);
    if (!NomeValido(nome) || cartella.isEmpty() || !tables::tableExists(cartella, nome)) {
        if (errore)
            *errore = QStringLiteral("Il modello \"") + nome + QStringLiteral("\" non esiste nella cartella ")
                      + QDir::toNativeSeparators(cartella) + QStringLiteral(".");
        return false;
    }
    QString motivo;
    if (!ApriTabella(tabella, cartella, nome, QString(), &motivo)) {
        if (errore)
            *errore = QStringLiteral("Impossibile aprire il modello \"") + nome + QStringLiteral("\".\r\n") + motivo;
        return false;
    }
    return true;
}

bool CopiaArgomento(tables::Table& modello, int id)
{
    PostaTabella(modello);
    tables::Table t;
    if (!ApriTabella(t, modello.databaseName(), modello.tableName(), kCodIndex, nullptr) || !t.findKey({id}))
        return false;
    QStringList ids;
    ElencaDiscendenti(t, id, ids, true);
    Settaggi::ClipboardArgomenti = TestoAppuntiArgomenti(modello.tableName(), ids);
    return true;
}

EsitoIncolla IncollaArgomento(tables::Table& modello, int idDestinazione, int* nuovo, QString* errore)
{
    AppuntiArgomenti appunti;
    if (!LeggiAppuntiArgomenti(Settaggi::ClipboardArgomenti, appunti))
        return EsitoIncolla::NienteDaIncollare;
    // A document window names its working folder; a template editor a bare table name.
    if (!NomeValido(appunti.sorgente))
        return EsitoIncolla::DaDocumento;
    PostaTabella(modello);
    EsitoIncolla esito = EsitoIncolla::Incollato;
    {
        tables::Table destinazione, sorgente;
        const QString cartella = modello.databaseName();
        QString motivo;
        if (!tables::tableExists(cartella, appunti.sorgente)) {
            motivo = QStringLiteral("La tabella ") + appunti.sorgente + QStringLiteral(" non esiste nella cartella ")
                     + QDir::toNativeSeparators(cartella) + QStringLiteral(".");
            esito = EsitoIncolla::Errore;
        } else if (!ApriTabella(destinazione, cartella, modello.tableName(), kCodIndex, &motivo)
                   || !ApriTabella(sorgente, cartella, appunti.sorgente, kCodIndex, &motivo)) {
            esito = EsitoIncolla::Errore;
        }
        if (esito == EsitoIncolla::Errore) {
            if (errore)
                *errore = motivo;
            modello.refresh();
            return esito;
        }
        const int padre = destinazione.findKey({idDestinazione}) ? idDestinazione : -1;
        const bool transazione = destinazione.startTransaction();
        QHash<int, int> nuovi; // old IDUNICO -> new IDUNICO
        int primo = 0;
        for (int vecchio : std::as_const(appunti.ids)) {
            if (nuovi.contains(vecchio) || !sorgente.findKey({vecchio}))
                continue;
            const int nuovoPadre = primo == 0 ? padre : nuovi.value(Intero(sorgente, kPADRE), padre);
            const int copia = CopiaRiga(sorgente, destinazione, nuovoPadre, primo == 0);
            if (copia == 0) {
                if (errore)
                    *errore = destinazione.lastError();
                esito = EsitoIncolla::Errore;
                break;
            }
            nuovi.insert(vecchio, copia);
            if (primo == 0)
                primo = copia;
        }
        if (transazione && !destinazione.commit()) {
            if (errore)
                *errore = destinazione.lastError();
            esito = EsitoIncolla::Errore;
        }
        if (nuovo)
            *nuovo = esito == EsitoIncolla::Incollato ? primo : 0;
    }
    modello.refresh();
    return esito;
}

QString TitoloBarra(const QString& titolo)
{
    constexpr int lunghezza = 72;
    return titolo.size() > lunghezza ? titolo.left(lunghezza) + QStringLiteral("...") : titolo;
}

} // namespace ModelloBase
