/*
 * Maintenance work on whole tables, each step refused while the table is missing or open, as the
 * helper exclusive checks. Changes to a table's SQL run inside a named savepoint through
 * transaction, so a failure rolls back only that work. restructureTable copies the rows into a
 * "$new" table built from the new definitions, converting each column with copyExpression, then
 * drops the old table, renames the new one and rewrites the indexes and definitions. repairTable
 * first rebuilds the catalogue's indexes and the definitions' indexes and checks the result with
 * problemsOf. Only when that check fails does it rewrite the file through salvageTableFile, with
 * fittedDefinition deriving definitions from a fallback when the table's own cannot be read.
 */
#include "Maintenance.h"

#include "Catalogue.h"
#include "Database.h"
#include "Salvage.h"
#include "Store.h"
#include "TableData.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace tables {

namespace {

// Every statement here addresses the connection's main schema by this name.
const QString kMain = QStringLiteral("main");

// Returns false in every case, so callers can write "return fail(...)"; the text is stored only
// when error is not null.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The table's store, only when no cursor has the table open.
TableLocation exclusive(const QString& database, const QString& name, QString* error)
{
    // The checks run in this order: existence, then open cursors, then locating the store. Each
    // failure returns a default TableLocation, whose null store is what callers test.
    if (!tableExists(database, name)) {
        fail(error, QStringLiteral("La tabella %1 non esiste").arg(name));
        return {};
    }
    if (isTableOpen(database, name)) {
        fail(error, QStringLiteral("La tabella %1 è in uso").arg(name));
        return {};
    }
    QString why;
    TableLocation loc = locateTable(database, name, &why);
    // When locating fails, the reason is locateTable's own.
    if (!loc.store)
        fail(error, why);
    return loc;
}

// Builds the SQL that reads the old column from for the new field to; the first case that applies
// wins.
QString copyExpression(const FieldDef& to, const FieldDef& from)
{
    const QString col = quoted(from.name);
    // A BCD target skips the cast even when the storage differs, because the BCD branches below
    // scale the value instead.
    if (storageOf(to.type) != storageOf(from.type) && to.type != FieldType::BCD)
        return QStringLiteral("CAST(%1 AS %2)").arg(col, sqlType(to.type));
    // A String field of size 0 is not cut.
    if (to.type == FieldType::String && to.size > 0)
        return QStringLiteral("substr(%1, 1, %2)").arg(col).arg(to.size);
    // Example: going from 2 to 4 decimals multiplies by 10^2, so a stored 1234 becomes 123400;
    // going back divides by the same power.
    if (to.type == FieldType::BCD && from.type == FieldType::BCD && to.decimals != from.decimals) {
        // Amounts are kept scaled by their decimals.
        if (to.decimals > from.decimals)
            return QStringLiteral("(%1 * %2)").arg(col).arg(pow10(to.decimals - from.decimals));
        return QStringLiteral("(%1 / %2)").arg(col).arg(pow10(from.decimals - to.decimals));
    }
    // Example: a plain value of 2.5 going into a BCD field of 2 decimals gives round(250) stored
    // as the integer 250.
    if (to.type == FieldType::BCD && from.type != FieldType::BCD)
        return QStringLiteral("CAST(round(%1 * %2) AS INTEGER)").arg(col).arg(pow10(to.decimals));
    return col;
}

// The savepoint nests inside a transaction that is already open. outermost is taken before the
// savepoint, so abandonSavepoint knows whether this call began the transaction. A failing release
// is treated like failing work.
bool transaction(Store& store, const std::function<bool(QString*)>& work, QString* error)
{
    QString why;
    const bool outermost = !store.inTransaction();
    if (!store.exec(QStringLiteral("SAVEPOINT maintenance"), &why))
        return fail(error, why);
    if (!work(&why) || !store.exec(QStringLiteral("RELEASE maintenance"), &why)) {
        abandonSavepoint(store.db(), QStringLiteral("maintenance"), outermost);
        return fail(error, why);
    }
    return true;
}

// At most 20 findings are asked for. A single "ok" line means the file is sound and gives an empty
// result; a failing step gives the statement's error instead.
QString integrityProblems(sqlite3* db)
{
    Statement st(db, QStringLiteral("PRAGMA main.integrity_check(20)"));
    if (!st.ok())
        return st.error();
    QStringList lines;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    if (rc != SQLITE_DONE)
        return st.error();
    if (lines == QStringList{QStringLiteral("ok")})
        return {};
    return lines.join(QLatin1Char('\n'));
}

// What is wrong with the table: its file, its columns or an index named in
// its definitions that is missing. Empty when it is sound.
QString problemsOf(sqlite3* db, const QString& rows, bool memory)
{
    // An in-memory table has no file, so only its definitions and indexes are checked.
    const QString problems = memory ? QString() : integrityProblems(db);
    if (!problems.isEmpty())
        return problems;
    TableDef def;
    QString why;
    if (!readDefinition(db, kMain, rows, &def, &why) || !checkColumns(db, kMain, rows, def, &why))
        return why;
    // Each index of the definitions must appear exactly once in the schema under its engine name;
    // a failed query counts as missing.
    for (const IndexDef& ix : def.indexes) {
        Statement st(db, QStringLiteral("SELECT count(*) FROM main.sqlite_schema WHERE type='index' AND name = ?"));
        if (!st.ok() || !st.bind({Value::text(sqliteIndexName(rows, ix))}) || st.step() != SQLITE_ROW
            || sqlite3_column_int(st.get(), 0) != 1)
            return QStringLiteral("manca l'indice %1").arg(ix.name);
    }
    return {};
}

// The definitions are read through the catalogue's own indexes: each is
// built anew from its table, and kept only when that works.
void reindexCatalogue(Store& store)
{
    // Each catalogue table is reindexed in its own savepoint with no error kept. A failing REINDEX
    // rolls back only that table, and the next one is still tried.
    for (const char* catalogue : {"_fields", "_indexes", "_info"}) {
        const QString sql = QStringLiteral("REINDEX %1.%2").arg(quoted(kMain), quoted(QString::fromLatin1(catalogue)));
        transaction(store, [&](QString* e) { return execSql(store.db(), sql, e); }, nullptr);
    }
}

// Every value the column holds is of the field's kind, as far as the rows
// can be read: damage to the table's declaration may change a column's
// declared type, never the values written under it.
bool valuesFit(sqlite3* db, const QString& rows, const FieldDef& field)
{
    QString kinds;
    // Real fields accept integer values too; text and blob fields accept either of those two
    // kinds.
    switch (storageOf(field.type)) {
    case Storage::Integer:
        kinds = QStringLiteral("'integer'");
        break;
    case Storage::Real:
        kinds = QStringLiteral("'real','integer'");
        break;
    case Storage::Text:
    case Storage::Blob:
        kinds = QStringLiteral("'text','blob'");
        break;
    }
    // NOT INDEXED makes the count scan the rows themselves, so a damaged index cannot hide a
    // value. Nulls fit every field.
    Statement st(db, QStringLiteral("SELECT count(*) FROM %1.%2 NOT INDEXED WHERE typeof(%3) NOT IN ('null',%4)")
                         .arg(quoted(kMain), quoted(rows), quoted(field.name), kinds));
    // A statement that cannot be prepared or stepped counts as not fitting.
    return st.ok() && st.step() == SQLITE_ROW && sqlite3_column_int64(st.get(), 0) == 0;
}

// Of the fallback definitions, what the rows table holds: the fields it has
// as columns declared for the field's kind of value (or whose values are all
// of that kind), in the order of the columns; then, empty, the fields it has
// no column for (damage may have changed a column's name: the program still
// finds its field, and the value stays under the column's name); and the
// indexes over these fields. A key field the rows lack is not made up.
bool fittedDefinition(sqlite3* db, const QString& rows, const TableDef& fallback, TableDef* def, QString* error)
{
    QList<DeclaredColumn> columns;
    if (!declaredColumns(db, kMain, rows, &columns, error))
        return false;
    *def = TableDef();
    // Columns are taken in their order, and a field is taken only once. A column qualifies when
    // its declared type, upper-cased, is the field's SQL type, or when all its values fit.
    for (const DeclaredColumn& c : columns) {
        const FieldDef* f = fallback.field(c.name);
        if (f && !def->field(f->name) && (c.type.toUpper() == sqlType(f->type) || valuesFit(db, rows, *f)))
            def->fields << *f;
    }
    const auto hasColumn = [&](const QString& name) {
        return std::any_of(columns.begin(), columns.end(),
                           [&](const DeclaredColumn& c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    // Example: with fallback fields A, B and C, and rows whose only columns are a matching A and
    // an unknown X, the result is A, then B and C with no column. AutoInc fields are not added
    // this way, and nothing is added when no column matched.
    if (!def->fields.isEmpty()) {
        for (const FieldDef& f : fallback.fields)
            if (f.type != FieldType::AutoInc && !hasColumn(f.name))
                def->fields << f;
    }
    // An index survives only when every one of its fields is in the result.
    for (const IndexDef& ix : fallback.indexes)
        if (std::all_of(ix.fields.begin(), ix.fields.end(), [def](const QString& f) { return def->field(f); }))
            def->indexes << ix;
    QString why;
    // When no column matched, the definitions are left without fields, and validate decides
    // whether they are refused.
    if (!def->validate(&why))
        return fail(error, QStringLiteral("le definizioni della tabella non sono leggibili e le righe non hanno "
                                          "i campi della tabella del programma (%1)")
                               .arg(why));
    return true;
}

qint64 rowCount(sqlite3* db, const QString& rows)
{
    Statement st(db, QStringLiteral("SELECT count(*) FROM %1.%2").arg(quoted(kMain), quoted(rows)));
    // Any error counts as zero rows.
    return st.ok() && st.step() == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : 0;
}

} // namespace

bool restructureTable(const QString& database, const QString& name, const TableDef& def, QString* error)
{
    QString why;
    if (!def.validate(&why))
        return fail(error, QStringLiteral("Impossibile modificare la tabella %1: %2").arg(name, why));
    TableLocation loc = exclusive(database, name, error);
    if (!loc.store)
        return false;
    Store& store = *loc.store;
    sqlite3* db = store.db();
    TableDef old;
    if (!readDefinition(db, kMain, loc.rows, &old, &why))
        return fail(error, QStringLiteral("Impossibile modificare la tabella %1: %2").arg(name, why));
    // Cached statements are finalized before the table is dropped and renamed below.
    store.finalizeCached();
    const QString work = loc.rows + QStringLiteral("$new");
    const bool ok = transaction(
        store,
        [&](QString* e) {
            // A column the old definitions lost (a damaged catalogue) still
            // holds its values: a field of that name takes them.
            QSet<QString> columns;
            if (!tableColumns(db, kMain, loc.rows, &columns, e))
                return false;
            QStringList to;
            QStringList from;
            // A field that is neither in the old definitions nor among the columns gets no entry
            // and starts empty in every row.
            for (const FieldDef& f : def.fields) {
                if (const FieldDef* o = old.field(f.name)) {
                    to << quoted(f.name);
                    from << copyExpression(f, *o);
                } else if (columns.contains(f.name.toUpper())) {
                    to << quoted(f.name);
                    // Both sides are the same field, so the only conversion left is the cut of a
                    // sized text.
                    from << copyExpression(f, f);
                }
            }
            // rowid is copied so every row keeps its key. Example: when no field is carried over,
            // this gives "INSERT INTO main.x$new(rowid) SELECT rowid FROM main.x".
            QString copy = QStringLiteral("INSERT INTO %1.%2(rowid%3) SELECT rowid%4 FROM %1.%5")
                               .arg(quoted(kMain), quoted(work),
                                    to.isEmpty() ? QString() : QLatin1Char(',') + to.join(QLatin1Char(',')),
                                    from.isEmpty() ? QString() : QLatin1Char(',') + from.join(QLatin1Char(',')),
                                    quoted(loc.rows));
            // The steps run in order, and the first failure rolls back the whole savepoint, so the
            // old table and its definitions stay untouched.
            return execSql(db, createRowsSql(kMain, work, def), e) && execSql(db, copy, e)
                   && execSql(db, QStringLiteral("DROP TABLE %1.%2").arg(quoted(kMain), quoted(loc.rows)), e)
                   && execSql(db, QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3").arg(quoted(kMain), quoted(work), quoted(loc.rows)), e)
                   && createIndexes(db, kMain, loc.rows, def, e) && writeDefinition(db, kMain, loc.rows, def, e);
        },
        &why);
    if (!ok)
        return fail(error, QStringLiteral("Impossibile modificare la tabella %1: %2").arg(name, why));
    return true;
}

bool setTableVersion(const QString& database, const QString& name, int major, int minor, QString* error)
{
    TableLocation loc = exclusive(database, name, error);
    if (!loc.store)
        return false;
    sqlite3* db = loc.store->db();
    return transaction(
        *loc.store,
        [&](QString* e) {
            // A negative number leaves that value as it is; both values are written in one
            // savepoint.
            return (major < 0 || writeInfo(db, kMain, loc.rows, kInfoMajor, major, e))
                   && (minor < 0 || writeInfo(db, kMain, loc.rows, kInfoMinor, minor, e));
        },
        error);
}

// Unlike the other operations, reading the versions does not require the table to be closed.
bool tableVersion(const QString& database, const QString& name, int* major, int* minor)
{
    QString why;
    TableLocation loc = locateTable(database, name, &why);
    if (!loc.store || !tableExists(database, name))
        return false;
    *major = int(readInfo(loc.store->db(), kMain, loc.rows, kInfoMajor));
    *minor = int(readInfo(loc.store->db(), kMain, loc.rows, kInfoMinor));
    return true;
}

bool verifyTable(const QString& database, const QString& name, QString* error)
{
    // Verification also requires that no cursor has the table open.
    TableLocation loc = exclusive(database, name, error);
    if (!loc.store)
        return false;
    const QString problems = problemsOf(loc.store->db(), loc.rows, isMemoryDatabase(database));
    if (!problems.isEmpty())
        return fail(error, QStringLiteral("La tabella %1 è danneggiata: %2").arg(name, problems));
    return true;
}

bool repairTable(const QString& database, const QString& name, QString* error, RepairReport* report,
                 const TableDef* fallback)
{
    const auto failed = [&](const QString& why) {
        return fail(error, QStringLiteral("Impossibile riparare la tabella %1: %2").arg(name, why));
    };
    QString why;
    TableDef def;
    RepairReport found;
    {
        // loc and store are used only inside this block; the salvage below works on the file by
        // its path.
        TableLocation loc = exclusive(database, name, error);
        if (!loc.store)
            return false;
        Store& store = *loc.store;
        sqlite3* db = store.db();
        store.finalizeCached();
        // The catalogue is reindexed before the definitions are read through it.
        reindexCatalogue(store);
        if (!readDefinition(db, kMain, loc.rows, &def, &why)) {
            // The rows may still be there: they are copied with the
            // fallback's definitions into a new file.
            if (!fallback || isMemoryDatabase(database))
                return failed(why);
            if (!fittedDefinition(db, loc.rows, *fallback, &def, &why))
                return failed(why);
            found.fallbackDefinition = true;
        }
        // The indexes of the definitions built anew; kept only when the
        // table is sound with them, else the rows are copied while the old
        // indexes still tell which rows the table holds.
        const bool sound = !found.fallbackDefinition && transaction(
            store,
            [&](QString* e) {
                for (const IndexDef& ix : def.indexes)
                    if (!execSql(db, QStringLiteral("DROP INDEX IF EXISTS main.%1").arg(quoted(sqliteIndexName(loc.rows, ix))), e))
                        return false;
                if (!createIndexes(db, kMain, loc.rows, def, e))
                    return false;
                *e = problemsOf(db, loc.rows, isMemoryDatabase(database));
                return e->isEmpty();
            },
            &why);
        if (sound) {
            // The table is sound as it is, so every row counts as both listed and recovered.
            found.listed = found.recovered = int(rowCount(db, loc.rows));
            if (report)
                *report = found;
            return true;
        }
        if (isMemoryDatabase(database))
            return failed(why);
    }
    // The salvage writes a new report into found, so the flag is saved here and restored
    // afterwards.
    const bool fallbackDefinition = found.fallbackDefinition;
    // The new file is verified through the usual path, which also requires the table to be closed.
    if (!salvageTableFile(tableFilePath(database, name), def, &found, &why) || !verifyTable(database, name, &why))
        return failed(why);
    found.fallbackDefinition = fallbackDefinition;
    if (report)
        *report = found;
    return true;
}

bool rebuildTable(const QString& database, const QString& name, const TableDef& def, RepairReport* report,
                  QString* error)
{
    const auto failed = [&](const QString& why) {
        return fail(error, QStringLiteral("Impossibile ricostruire la tabella %1: %2").arg(name, why));
    };
    QString why;
    // Existence and open cursors are checked directly, without locating a store for the file.
    if (isMemoryDatabase(database) || !validName(name) || !tableExists(database, name))
        return failed(QStringLiteral("la tabella non esiste"));
    if (isTableOpen(database, name))
        return failed(QStringLiteral("la tabella è in uso"));
    if (!def.validate(&why))
        return failed(why);
    RepairReport found;
    if (!rebuildTableFile(tableFilePath(database, name), def, &found, &why) || !verifyTable(database, name, &why))
        return failed(why);
    // The definitions given are always the ones used, so the flag is always set.
    found.fallbackDefinition = true;
    if (report)
        *report = found;
    return true;
}

bool isTableFile(const QString& database, const QString& name)
{
    if (isMemoryDatabase(database))
        return tableExists(database, name);
    if (!validName(name) || !tableExists(database, name))
        return false;
    sqlite3* db = nullptr;
    // The file gets its own read-only connection, closed whether or not it opened.
    const bool ok = sqlite3_open_v2(QFile::encodeName(tableFilePath(database, name)).constData(), &db,
                                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
                        == SQLITE_OK
                    && hasCatalogue(db, kMain);
    sqlite3_close_v2(db);
    return ok;
}

bool optimizeTable(const QString& database, const QString& name, QString* error)
{
    // An in-memory table has nothing to compact; only the existence and closed checks apply.
    if (isMemoryDatabase(database))
        return exclusive(database, name, error).store != nullptr;
    TableLocation loc = exclusive(database, name, error);
    if (!loc.store)
        return false;
    // Cached statements are finalized before VACUUM rewrites the file.
    loc.store->finalizeCached();
    QString why;
    if (!loc.store->exec(QStringLiteral("VACUUM"), &why))
        return fail(error, QStringLiteral("Impossibile ottimizzare la tabella %1: %2").arg(name, why));
    return true;
}

bool flushAllBuffers()
{
    // Always succeeds: there is nothing held back to write.
    return true;
}

} // namespace tables
