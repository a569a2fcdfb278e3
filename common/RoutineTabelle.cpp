/*
 * Helpers over tables::Table. They post pending edits, copy a record field by name, and walk trees
 * kept as rows with IDUNICO and PADRE fields. They also build, copy, open and delete tables in the
 * memory database. The tree walks keep a visited set, so a cycle in PADRE ends the walk instead of
 * looping. ProfonditaMassima and RadiceAlbero save and restore the index name and the bookmark.
 * ElencaDiscendenti restores only the index, and ProfonditaNodo only the bookmark.
 */
#include "RoutineTabelle.h"
#include "Esito.h"

#include "tables/Database.h"
#include "tables/Maintenance.h"
#include "tables/Sql.h"

#include <QSet>

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kPADRE = QStringLiteral("PADRE");

bool inModifica(const tables::Table& t)
{
    return t.state() == tables::DataSetState::Edit || t.state() == tables::DataSetState::Insert;
}

// Children of id in primary-index order.
QList<int> Figli(tables::Table& t, int id)
{
    QList<int> figli;
    if (!t.findKey({id}))
        return figli;
    // The scan stops at the first row whose PADRE differs from id or is null, so it relies on a
    // parent's rows following the found key without gaps. The null test keeps a null PADRE from
    // matching id 0.
    for (; !t.eof() && t.fieldByName(kPADRE).asInteger() == id && !t.fieldByName(kPADRE).isNull(); t.next())
        figli << t.fieldByName(kIDUNICO).asInteger();
    return figli;
}

void Discendenti(tables::Table& t, int id, QStringList& elenco, QSet<int>& visti)
{
    // This is a depth-first pre-order walk. Each child is listed before its own children, and a
    // child already seen is skipped along with its subtree.
    for (int figlio : Figli(t, id)) {
        if (visti.contains(figlio))
            continue;
        visti.insert(figlio);
        elenco << QString::number(figlio);
        Discendenti(t, figlio, elenco, visti);
    }
}

} // namespace

bool PostaTabelle(const QList<tables::Table*>& tabelle, bool flush)
{
    bool ok = true;
    for (tables::Table* t : tabelle) {
        if (t && t->isOpen() && inModifica(*t))
            ok = t->post() && ok;
    }
    if (flush)
        ok = tables::flushAllBuffers() && ok;
    return ok;
}

bool PostaTabella(tables::Table& tabella)
{
    // A closed table, or one that is not being edited, counts as posted.
    return !tabella.isOpen() || !inModifica(tabella) || tabella.post();
}

bool CopiaRecord(tables::Table& sorgente, tables::Table& destinazione, bool append, bool post, QString* errore)
{
    if (!(append ? destinazione.append() : destinazione.edit()))
        return Fallito(errore, destinazione.lastError());
    for (int i = 0; i < destinazione.fieldCount(); ++i) {
        tables::Field& d = destinazione.field(i);
        // Auto-increment fields are skipped so the destination assigns its own values. Fields are
        // matched by name; a field the source lacks keeps its value.
        if (d.type() == tables::FieldType::AutoInc)
            continue;
        if (const tables::Field* s = sorgente.findField(d.name()))
            d.setValue(s->value());
    }
    // When post is false, the record stays in append or edit for the caller to finish.
    if (post && !destinazione.post(errore))
        return false;
    return true;
}

void ElencaDiscendenti(tables::Table& tabella, int id, QStringList& elenco, bool includiRadice)
{
    const QString indice = tabella.indexName();
    // An empty name selects the primary index, which Figli's findKey and scan rely on.
    tabella.setIndexName(QString());
    QSet<int> visti;
    // Ids already in the list count as visited, so calling again with the same list does not add
    // them twice.
    for (const QString& k : std::as_const(elenco))
        visti.insert(k.toInt());
    // Id 1 is added only with includiRadice; any other id is added either way. Id 1 is still
    // marked visited in both cases.
    if (id != 1 || includiRadice) {
        elenco << QString::number(id);
    }
    visti.insert(id);
    Discendenti(tabella, id, elenco, visti);
    tabella.setIndexName(indice);
}

int ProfonditaNodo(tables::Table& tabella)
{
    if (tabella.isEmpty())
        return 0;
    const tables::Bookmark segno = tabella.bookmark();
    QSet<int> visti{tabella.fieldByName(kIDUNICO).asInteger()};
    int profondita = 1;
    // The walk follows PADRE with findKey and stops at a null or missing parent or a repeated id.
    // For example, 5 with parent 3, 3 with parent 1 and 1 with a null parent gives depth 3.
    while (!tabella.fieldByName(kPADRE).isNull()) {
        const int padre = tabella.fieldByName(kPADRE).asInteger();
        if (visti.contains(padre) || !tabella.findKey({padre}))
            break;
        visti.insert(padre);
        ++profondita;
    }
    tabella.gotoBookmark(segno);
    return profondita;
}

int ProfonditaMassima(tables::Table& tabella)
{
    const QString indice = tabella.indexName();
    const tables::Bookmark segno = tabella.bookmark();
    tabella.setIndexName(QStringLiteral("CodIndex"));
    // One pass reads every parent; depths are then worked out in memory.
    QHash<int, int> padri;
    for (tabella.first(); !tabella.eof(); tabella.next()) {
        const tables::Field& p = tabella.fieldByName(kPADRE);
        // A null parent is stored as INT_MIN, which no key matches, so the chain ends there.
        padri.insert(tabella.fieldByName(kIDUNICO).asInteger(), p.isNull() ? INT_MIN : p.asInteger());
    }
    int massima = 0;
    for (auto it = padri.cbegin(); it != padri.cend(); ++it) {
        QSet<int> visti{it.key()};
        int profondita = 1;
        for (int p = it.value(); padri.contains(p) && !visti.contains(p); p = padri.value(p)) {
            visti.insert(p);
            ++profondita;
        }
        massima = qMax(massima, profondita);
    }
    tabella.setIndexName(indice);
    // The bookmark is restored only when one was taken.
    if (segno)
        tabella.gotoBookmark(segno);
    return massima;
}

int RadiceAlbero(tables::Table& tabella)
{
    const QString indice = tabella.indexName();
    const tables::Bookmark segno = tabella.bookmark();
    tabella.setIndexName(QStringLiteral("CodIndex"));
    // One pass reads every parent, in key order.
    QList<QPair<int, int>> righe;
    QSet<int> chiavi;
    for (tabella.first(); !tabella.eof(); tabella.next()) {
        const tables::Field& p = tabella.fieldByName(kPADRE);
        const int id = tabella.fieldByName(kIDUNICO).asInteger();
        righe << qMakePair(id, p.isNull() ? 0 : p.asInteger());
        chiavi.insert(id);
    }
    tabella.setIndexName(indice);
    if (segno)
        tabella.gotoBookmark(segno);
    // The first choice is the first row in key order whose parent is below 1 or is itself. Next
    // comes a row whose parent is not in the table. After that, the first row is returned when
    // every row is on a cycle, and 0 when the table is empty.
    for (const auto& [id, padre] : std::as_const(righe))
        if (padre < 1 || padre == id)
            return id;
    for (const auto& [id, padre] : std::as_const(righe))
        if (!chiavi.contains(padre))
            return id;
    return righe.isEmpty() ? 0 : righe.first().first;
}

bool CreaTabellaMemoria(const QString& cartella, const QString& sql, tables::Table& tabella, const QString& campiIndice,
                        QString* errore, const QVariantList& parametri,
                        const QHash<QString, tables::FieldType>& tipiCalcolati)
{
    const QString nome = tables::memoryTableName(sql);
    if (nome.isEmpty())
        return Fallito(errore, QStringLiteral("L'istruzione SQL non crea una tabella in memoria"));
    // The select fills an intermediate memory table, which is copied into nome_MEM with the
    // requested index. The intermediate table is deleted whether or not the copy succeeds.
    if (!tables::runSelectInto(cartella, sql, parametri, nullptr, errore, tipiCalcolati))
        return false;
    bool ok;
    {
        tables::Table query;
        query.setDatabaseName(tables::kMemoryDatabase);
        query.setTableName(nome);
        ok = query.open(errore) && CopiaTabellaMemoria(query, nome + QStringLiteral("_MEM"), campiIndice, errore);
    }
    EliminaTabellaMemoria(nome);
    if (!ok)
        return false;
    // The copy is opened with no index name.
    if (!ApriTabellaMemoria(tabella, nome + QStringLiteral("_MEM"), QString()))
        return Fallito(errore, tabella.lastError());
    return true;
}

bool CopiaTabellaMemoria(tables::Table& sorgente, const QString& nome, const QString& campiIndice, QString* errore)
{
    tables::TableDef def;
    // Only the source's fields are carried over. A primary unique index is added only when key
    // fields are given.
    def.fields = sorgente.definition().fields;
    if (!campiIndice.trimmed().isEmpty())
        def.indexes << tables::makeIndex(QStringLiteral("Primary"), campiIndice, tables::IndexPrimary | tables::IndexUnique);
    if (!tables::createTable(tables::kMemoryDatabase, nome, def, errore))
        return false;
    tables::Table copia;
    copia.setDatabaseName(tables::kMemoryDatabase);
    copia.setTableName(nome);
    if (!copia.open(errore))
        return false;
    // Explicit auto-increment keeps the source's values instead of numbering afresh.
    copia.setExplicitAutoInc(true);
    const bool transazione = copia.startTransaction();
    bool ok = true;
    for (sorgente.first(); ok && !sorgente.eof(); sorgente.next()) {
        // Every field, auto-increment values included, is copied as it is.
        ok = copia.append();
        // Fields are copied by position; this matches because the definition came from the same
        // source.
        for (int i = 0; ok && i < copia.fieldCount(); ++i)
            ok = copia.field(i).setValue(sorgente.field(i).value());
        ok = ok && copia.post(errore);
    }
    if (transazione)
        ok = (ok ? copia.commit() : copia.rollback()) && ok;
    copia.close();
    // A failed copy deletes the half-built table.
    if (!ok)
        tables::deleteTable(tables::kMemoryDatabase, nome);
    return ok;
}

bool EliminaTabellaMemoria(const QString& nome)
{
    // A table that does not exist counts as deleted.
    if (!tables::tableExists(tables::kMemoryDatabase, nome))
        return true;
    return tables::deleteTable(tables::kMemoryDatabase, nome);
}

bool ApriTabellaMemoria(tables::Table& tabella, const QString& nome, const QString& nomeIndice,
                        const std::function<QString(const tables::Field&)>& testoImporto)
{
    // The table is closed first, so whatever it had open is released even when the new open fails.
    tabella.close();
    tabella.setDatabaseName(tables::kMemoryDatabase);
    tabella.setTableName(nome);
    if (!tables::tableExists(tables::kMemoryDatabase, nome) || !tabella.open())
        return false;
    tabella.setIndexName(nomeIndice);
    // The text hook is set only on BCD fields, and only when one is given.
    if (testoImporto) {
        for (int i = 0; i < tabella.fieldCount(); ++i)
            if (tabella.field(i).type() == tables::FieldType::BCD)
                tabella.field(i).onGetText = testoImporto;
    }
    // The refresh makes bound controls read the data again, now with the new text handler.
    tabella.refresh();
    return true;
}
