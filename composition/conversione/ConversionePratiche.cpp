#include "ConversionePratiche.h"

#include "ChiaviRegistro.h"
#include "ContenitoreDocumento.h"
#include "Messaggi.h"
#include "RoutineFile.h"
#include "Settaggi.h"
#include "TabellaParadox.h"
#include "TabelleDocumento.h"
#include "registry/Registry.h"
#include "tables/Database.h"
#include "tables/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

const QString kINDICE = QStringLiteral("INDICE");
const QString kCODICE = QStringLiteral("CODICE");
const QString kPADRE = QStringLiteral("PADRE");
const QString kIDUNICO = QStringLiteral("IDUNICO");

bool Fallito(QString* errore, const QString& testo)
{
    if (errore)
        *errore = testo;
    return false;
}

bool HaFile(const QDir& dir, const QString& nome)
{
    return !dir.entryList({nome}, QDir::Files | QDir::Hidden).isEmpty();
}

// The new rows' keys and their old PADRE, to be remapped once every row is in.
struct Gerarchia {
    QHash<qint64, qint64> nuovoDaCodice; // old CODICE -> new IDUNICO, first row only
    QList<QPair<qint64, qint64>> padri;  // new IDUNICO, old PADRE
};

bool CopiaTabella(const QString& cartellaVecchia, const QString& cartellaNuova, const QString& nome,
                  Gerarchia* gerarchia, QString* errore)
{
    const QString fileDb = FileTabellaParadox(cartellaVecchia, nome);
    if (fileDb.isEmpty())
        return Fallito(errore, QStringLiteral("manca la tabella %1").arg(nome));
    TabellaParadox vecchia;
    if (!LeggiTabellaParadox(fileDb, vecchia, errore) || !tables::emptyTable(cartellaNuova, nome, errore))
        return false;
    tables::Table nuova;
    nuova.setDatabaseName(cartellaNuova);
    nuova.setTableName(nome);
    if (!nuova.open(errore))
        return false;
    // Old field -> new field, for the namesakes the engine does not number itself.
    QList<QPair<int, tables::Field*>> copie;
    int codice = -1;
    int padre = -1;
    for (int i = 0; i < vecchia.campi.size(); ++i) {
        const QString& campo = vecchia.campi[i].nome;
        if (campo.compare(kCODICE, Qt::CaseInsensitive) == 0)
            codice = i;
        if (campo.compare(kPADRE, Qt::CaseInsensitive) == 0)
            padre = i;
        tables::Field* f = nuova.findField(campo);
        if (f && f->type() != tables::FieldType::AutoInc)
            copie << qMakePair(i, f);
    }
    const bool transazione = nuova.startTransaction();
    for (const QList<ValoreParadox>& riga : vecchia.righe) {
        nuova.append();
        for (const auto& [i, f] : copie)
            if (!ImpostaCampo(*f, riga[i]))
                f->clear(); // a value the new type cannot hold is left out
        if (!nuova.post(errore)) {
            if (transazione)
                nuova.rollback();
            return false;
        }
        if (gerarchia && codice >= 0) {
            const qint64 nuovoId = nuova.fieldByName(kIDUNICO).asLargeInt();
            const ValoreParadox& c = riga[codice];
            if (c.tipo == ValoreParadox::Tipo::Intero && !gerarchia->nuovoDaCodice.contains(c.intero))
                gerarchia->nuovoDaCodice.insert(c.intero, nuovoId);
            // An empty PADRE has no parent: a root, like PADRE 0.
            if (padre >= 0)
                gerarchia->padri << qMakePair(nuovoId, riga[padre].tipo == ValoreParadox::Tipo::Intero
                                                           ? riga[padre].intero
                                                           : qint64(0));
        }
    }
    if (transazione && !nuova.commit())
        return Fallito(errore, nuova.lastError());
    return true;
}

// The PADRE a converted row takes: the new key of the row whose old key it
// names (found after all rows are in, so a child listed before its parent
// finds it too); the root's (0 in the older version, or none) becomes -1, as
// in every document now; any other value stays as it was.
qint64 NuovoPadre(const Gerarchia& gerarchia, qint64 vecchioPadre)
{
    const auto nuovo = gerarchia.nuovoDaCodice.constFind(vecchioPadre);
    if (nuovo != gerarchia.nuovoDaCodice.constEnd())
        return *nuovo;
    return vecchioPadre < 1 ? -1 : vecchioPadre;
}

bool RimappaPadri(const QString& cartellaNuova, const Gerarchia& gerarchia, QString* errore)
{
    tables::Table indice;
    indice.setDatabaseName(cartellaNuova);
    indice.setTableName(kINDICE);
    if (!indice.setIndexName(QStringLiteral("CodIndex")) || !indice.open(errore))
        return Fallito(errore, errore && !errore->isEmpty() ? *errore : indice.lastError());
    const bool transazione = indice.startTransaction();
    for (const auto& [id, vecchioPadre] : gerarchia.padri) {
        const qint64 nuovo = NuovoPadre(gerarchia, vecchioPadre);
        if (nuovo == vecchioPadre)
            continue;
        if (!indice.findKey({id}) || !indice.edit() || !indice.fieldByName(kPADRE).setInteger(nuovo)
            || !indice.post(errore)) {
            if (transazione)
                indice.rollback();
            return Fallito(errore, errore && !errore->isEmpty() ? *errore : indice.lastError());
        }
    }
    if (transazione && !indice.commit())
        return Fallito(errore, indice.lastError());
    return true;
}

} // namespace

QString CartellaVecchiePratiche()
{
    registry::Registry reg(registry::Hive::LocalMachine);
    if (reg.OpenKey(ChiaviRegistro::VersionePrecedente, false)) {
        const QString percorso = reg.ReadString(QStringLiteral("DataPath"));
        if (!percorso.isEmpty() && QFileInfo(percorso).isDir())
            return percorso;
    }
    return QDir::home().filePath(QStringLiteral("Corvane"));
}

QStringList PraticheConvertibili(const QString& cartella)
{
    QStringList nomi;
    const QDir dir(cartella);
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        return nomi;
    const QStringList voci = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& voce : voci) {
        const QDir sotto(dir.filePath(voce));
        if (HaFile(sotto, QStringLiteral("INDICE.DB")) && HaFile(sotto, QStringLiteral("VARIABILI.DB")))
            nomi << voce;
    }
    nomi.sort(Qt::CaseInsensitive);
    return nomi;
}

bool CopiaTabelleVecchie(const QString& cartellaVecchia, const QString& cartellaNuova, QString* errore)
{
    Gerarchia gerarchia;
    return CopiaTabella(cartellaVecchia, cartellaNuova, QStringLiteral("QUADRO"), nullptr, errore)
           && CopiaTabella(cartellaVecchia, cartellaNuova, kINDICE, &gerarchia, errore)
           && RimappaPadri(cartellaNuova, gerarchia, errore)
           && CopiaTabella(cartellaVecchia, cartellaNuova, QStringLiteral("DATI"), nullptr, errore)
           && CopiaTabella(cartellaVecchia, cartellaNuova, QStringLiteral("VARIABILI"), nullptr, errore);
}

EsitoConversione ConvertiPratica(const QString& cartellaVecchie, const QString& nome, QString* errore)
{
    const QString destinazione = QDir(Settaggi::DataPath).filePath(nome + QStringLiteral(".QK5"));
    const bool esiste = QFileInfo::exists(destinazione);
    if (esiste
        && !ConfermaOkAnnulla(QStringLiteral("Il file \"%1\" esiste già.\r\nSostituirlo?").arg(nome),
                              QStringLiteral("CANCEL")))
        return EsitoConversione::Saltata;
    const QString cartella = NuovaCartellaLavoro(Settaggi::TempPath, errore);
    if (cartella.isEmpty())
        return EsitoConversione::Fallita;
    QString perche;
    bool ok = CreaTabelleDocumento(cartella, &perche)
              && CopiaTabelleVecchie(QDir(cartellaVecchie).filePath(nome), cartella, &perche);
    bool nonSostituito = false;
    if (ok && !SalvaDocumentoZip(cartella, destinazione, &perche)) {
        ok = false;
        nonSostituito = esiste;
    }
    EliminaCartella(cartella);
    if (nonSostituito) {
        MessaggioErrore(QStringLiteral("Impossibile sovrascrivere il file %1.").arg(QFileInfo(destinazione).fileName()));
        Fallito(errore, perche);
        return EsitoConversione::Saltata;
    }
    if (!ok) {
        Fallito(errore, perche);
        return EsitoConversione::Fallita;
    }
    return EsitoConversione::Convertita;
}
