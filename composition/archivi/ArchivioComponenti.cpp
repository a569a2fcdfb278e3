#include "ArchivioComponenti.h"

#include "AppuntiArgomenti.h"
#include "Esito.h"
#include "RoutineTabelle.h"
#include "tables/Table.h"

#include <QVariantList>

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kPADRE = QStringLiteral("PADRE");
const QString kORDINE = QStringLiteral("ORDINE");
const QString kTITOLO = QStringLiteral("TITOLO");

// Posts the new row; for execution modes it then takes ORDINE := IDUNICO.
bool PostaNuovaVoce(tables::Table& archivio, QString* errore)
{
    if (!archivio.post(errore)) {
        archivio.cancel();
        return false;
    }
    if (!ArchivioComponenti::HaOrdine(archivio))
        return true;
    const int id = archivio.fieldByName(kIDUNICO).asInteger();
    archivio.edit();
    archivio.fieldByName(kORDINE).setInteger(id);
    if (!archivio.post(errore)) {
        archivio.cancel();
        return false;
    }
    return archivio.locate({kIDUNICO}, {id});
}

} // namespace

namespace ArchivioComponenti {

bool HaOrdine(const tables::Table& archivio)
{
    return archivio.definition().fieldIndex(kORDINE) >= 0;
}

bool Appendi(tables::Table& archivio, QString* errore)
{
    if (!PostaTabella(archivio))
        return Fallito(errore, archivio.lastError());
    archivio.append();
    archivio.fieldByName(kPADRE).setInteger(0);
    archivio.fieldByName(kTITOLO).setString(QStringLiteral("NUOVO COMPONENTE"));
    // An item becomes an article of the documents it goes into: it opens as
    // a new article does, with its number and title.
    archivio.fieldByName(QStringLiteral("DESCRIZIONE")).setBytes(TestoNuovoArgomento());
    return PostaNuovaVoce(archivio, errore);
}

bool Elimina(tables::Table& archivio, QString* errore)
{
    if (archivio.isEmpty())
        return false;
    archivio.cancel();
    return archivio.deleteRecord(errore);
}

bool Duplica(tables::Table& archivio, QString* errore)
{
    if (!PostaTabella(archivio))
        return Fallito(errore, archivio.lastError());
    if (archivio.isEmpty())
        return false;
    QList<std::pair<int, QVariant>> valori;
    for (int i = 0; i < archivio.fieldCount(); ++i)
        if (archivio.definition().fields.at(i).type != tables::FieldType::AutoInc)
            valori.append({i, archivio.field(i).value()});
    const QString titolo = archivio.fieldByName(kTITOLO).asString();
    archivio.append();
    for (const auto& [indice, valore] : valori)
        archivio.field(indice).setValue(valore);
    archivio.fieldByName(kTITOLO).setString(QStringLiteral("COPIA DI ") + titolo);
    return PostaNuovaVoce(archivio, errore);
}

bool Sposta(tables::Table& archivio, bool su, QString* errore)
{
    if (!HaOrdine(archivio) || archivio.isEmpty())
        return false;
    if (!PostaTabella(archivio))
        return Fallito(errore, archivio.lastError());
    const int id = archivio.fieldByName(kIDUNICO).asInteger();
    const QVariant ordine = archivio.fieldByName(kORDINE).value();
    const QString indice = archivio.indexName();
    archivio.setIndexName(kOrdineIndex);
    archivio.locate({kIDUNICO}, {id});
    su ? archivio.prior() : archivio.next();
    const bool fuori = su ? archivio.bof() : archivio.eof();
    const int vicino = archivio.fieldByName(kIDUNICO).asInteger();
    bool ok = !fuori && vicino != id;
    if (ok) {
        const QVariant altro = archivio.fieldByName(kORDINE).value();
        archivio.edit();
        archivio.fieldByName(kORDINE).setValue(ordine);
        ok = archivio.post(errore) && archivio.locate({kIDUNICO}, {id});
        if (ok) {
            archivio.edit();
            archivio.fieldByName(kORDINE).setValue(altro);
            ok = archivio.post(errore);
        }
        if (!ok)
            archivio.cancel();
    }
    archivio.setIndexName(indice);
    archivio.locate({kIDUNICO}, {id});
    return ok;
}

} // namespace ArchivioComponenti
