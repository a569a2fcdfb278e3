#include "Maintenance.h"

#include "Catalogue.h"
#include "Database.h"
#include "Store.h"
#include "TableData.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace tables {

namespace {

const QString kMain = QStringLiteral("main");

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The table's store, only when no cursor has the table open.
TableLocation exclusive(const QString& database, const QString& name, QString* error)
{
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
    if (!loc.store)
        fail(error, why);
    return loc;
}

QString copyExpression(const FieldDef& to, const FieldDef& from)
{
    const QString col = quoted(from.name);
    if (storageOf(to.type) != storageOf(from.type) && to.type != FieldType::BCD)
        return QStringLiteral("CAST(%1 AS %2)").arg(col, sqlType(to.type));
    if (to.type == FieldType::String && to.size > 0)
        return QStringLiteral("substr(%1, 1, %2)").arg(col).arg(to.size);
    if (to.type == FieldType::BCD && from.type == FieldType::BCD && to.decimals != from.decimals) {
        // Amounts are kept scaled by their decimals.
        if (to.decimals > from.decimals)
            return QStringLiteral("(%1 * %2)").arg(col).arg(pow10(to.decimals - from.decimals));
        return QStringLiteral("(%1 / %2)").arg(col).arg(pow10(from.decimals - to.decimals));
    }
    if (to.type == FieldType::BCD && from.type != FieldType::BCD)
        return QStringLiteral("CAST(round(%1 * %2) AS INTEGER)").arg(col).arg(pow10(to.decimals));
    return col;
}

bool transaction(Store& store, const std::function<bool(QString*)>& work, QString* error)
{
    QString why;
    if (!store.exec(QStringLiteral("SAVEPOINT maintenance"), &why))
        return fail(error, why);
    if (!work(&why)) {
        store.exec(QStringLiteral("ROLLBACK TO maintenance; RELEASE maintenance"), nullptr);
        return fail(error, why);
    }
    if (!store.exec(QStringLiteral("RELEASE maintenance"), &why)) {
        store.exec(QStringLiteral("ROLLBACK TO maintenance; RELEASE maintenance"), nullptr);
        return fail(error, why);
    }
    return true;
}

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

// Copies what can be read of a damaged file into a new one beside it,
// then puts the copy in its place.
bool salvage(const QString& path, QString* error)
{
    TableDef def;
    QString why;
    {
        auto store = Store::openFile(path, &why);
        if (!store || !readDefinition(store->db(), kMain, kRowsTable, &def, &why))
            return fail(error, why);
    }
    const QString temp = path + QStringLiteral(".repair");
    QFile::remove(temp);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(temp).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
              == SQLITE_OK;
    ok = ok && execSql(db, QStringLiteral("PRAGMA journal_mode=DELETE; BEGIN"), &why)
         && createCatalogue(db, kMain, &why) && execSql(db, createRowsSql(kMain, kRowsTable, def), &why)
         && writeDefinition(db, kMain, kRowsTable, def, &why);
    if (ok) {
        Statement attach(db, QStringLiteral("ATTACH ? AS old"));
        ok = attach.ok() && attach.bind({Value::text(path)}) && attach.step() == SQLITE_DONE;
        if (!ok)
            why = attach.error();
    }
    if (ok) {
        std::vector<qint64> rowids;
        {
            Statement ids(db, QStringLiteral("SELECT rowid FROM old.%1 ORDER BY rowid").arg(quoted(kRowsTable)));
            while (ids.ok() && ids.step() == SQLITE_ROW)
                rowids.push_back(sqlite3_column_int64(ids.get(), 0));
        }
        QStringList cols;
        for (const FieldDef& f : def.fields)
            cols << quoted(f.name);
        const QString list = cols.join(QLatin1Char(','));
        Statement copy(db, QStringLiteral("INSERT INTO main.%1(rowid,%2) SELECT rowid,%2 FROM old.%1 WHERE rowid = ?")
                               .arg(quoted(kRowsTable), list));
        for (qint64 id : rowids) {
            if (!copy.ok())
                break;
            copy.bind({Value::integer(id)});
            copy.step(); // unreadable or duplicate rows are left behind
            sqlite3_reset(copy.get());
        }
        const qint64 next = readInfo(db, QStringLiteral("old"), kRowsTable, kInfoAutoInc);
        ok = writeInfo(db, kMain, kRowsTable, kInfoAutoInc, qMax<qint64>(next, 1), &why)
             && execSql(db, QStringLiteral("COMMIT"), &why);
        if (ok) {
            // Auto-increment values must stay unique even if the counter was lost.
            for (const FieldDef& f : def.fields) {
                if (f.type != FieldType::AutoInc)
                    continue;
                Statement top(db, QStringLiteral("SELECT coalesce(max(%1), 0) FROM main.%2").arg(quoted(f.name), quoted(kRowsTable)));
                if (top.ok() && top.step() == SQLITE_ROW) {
                    const qint64 m = sqlite3_column_int64(top.get(), 0) + 1;
                    if (m > next)
                        ok = writeInfo(db, kMain, kRowsTable, kInfoAutoInc, m, &why);
                }
            }
        }
        ok = ok && createIndexes(db, kMain, kRowsTable, def, &why);
        execSql(db, QStringLiteral("DETACH old"), nullptr);
    }
    if (!ok && why.isEmpty())
        why = engineMessage(db);
    sqlite3_close_v2(db);
    if (ok) {
        QFile::remove(path + QStringLiteral("-journal"));
        ok = QFile::remove(path) && QFile::rename(temp, path);
        if (!ok)
            why = QStringLiteral("impossibile sostituire il file %1").arg(QDir::toNativeSeparators(path));
    }
    if (!ok) {
        QFile::remove(temp);
        return fail(error, why);
    }
    return true;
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
    store.finalizeCached();
    const QString work = loc.rows + QStringLiteral("$new");
    const bool ok = transaction(
        store,
        [&](QString* e) {
            QStringList to;
            QStringList from;
            for (const FieldDef& f : def.fields) {
                if (const FieldDef* o = old.field(f.name)) {
                    to << quoted(f.name);
                    from << copyExpression(f, *o);
                }
            }
            QString copy = QStringLiteral("INSERT INTO %1.%2(rowid%3) SELECT rowid%4 FROM %1.%5")
                               .arg(quoted(kMain), quoted(work),
                                    to.isEmpty() ? QString() : QLatin1Char(',') + to.join(QLatin1Char(',')),
                                    from.isEmpty() ? QString() : QLatin1Char(',') + from.join(QLatin1Char(',')),
                                    quoted(loc.rows));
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
            return (major < 0 || writeInfo(db, kMain, loc.rows, kInfoMajor, major, e))
                   && (minor < 0 || writeInfo(db, kMain, loc.rows, kInfoMinor, minor, e));
        },
        error);
}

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
    TableLocation loc = exclusive(database, name, error);
    if (!loc.store)
        return false;
    sqlite3* db = loc.store->db();
    const QString problems = isMemoryDatabase(database) ? QString() : integrityProblems(db);
    if (!problems.isEmpty())
        return fail(error, QStringLiteral("La tabella %1 è danneggiata: %2").arg(name, problems));
    TableDef def;
    QString why;
    if (!readDefinition(db, kMain, loc.rows, &def, &why) || !checkColumns(db, kMain, loc.rows, def, &why))
        return fail(error, QStringLiteral("La tabella %1 è danneggiata: %2").arg(name, why));
    // Every index named in the definitions exists.
    for (const IndexDef& ix : def.indexes) {
        Statement st(db, QStringLiteral("SELECT count(*) FROM main.sqlite_schema WHERE type='index' AND name = ?"));
        if (!st.ok() || !st.bind({Value::text(sqliteIndexName(loc.rows, ix))}) || st.step() != SQLITE_ROW
            || sqlite3_column_int(st.get(), 0) != 1)
            return fail(error, QStringLiteral("La tabella %1 è danneggiata: manca l'indice %2").arg(name, ix.name));
    }
    return true;
}

bool repairTable(const QString& database, const QString& name, QString* error)
{
    QString why;
    {
        TableLocation loc = exclusive(database, name, error);
        if (!loc.store)
            return false;
        TableDef def;
        if (readDefinition(loc.store->db(), kMain, loc.rows, &def, &why)) {
            loc.store->finalizeCached();
            // Indexes named in the definitions are built anew.
            transaction(
                *loc.store,
                [&](QString* e) {
                    for (const IndexDef& ix : def.indexes)
                        if (!execSql(loc.store->db(),
                                     QStringLiteral("DROP INDEX IF EXISTS main.%1").arg(quoted(sqliteIndexName(loc.rows, ix))), e))
                            return false;
                    return createIndexes(loc.store->db(), kMain, loc.rows, def, e);
                },
                &why);
        }
    }
    if (verifyTable(database, name, &why))
        return true;
    if (isMemoryDatabase(database))
        return fail(error, why);
    if (!salvage(tableFilePath(database, name), &why) || !verifyTable(database, name, &why))
        return fail(error, QStringLiteral("Impossibile riparare la tabella %1: %2").arg(name, why));
    return true;
}

bool optimizeTable(const QString& database, const QString& name, QString* error)
{
    if (isMemoryDatabase(database))
        return exclusive(database, name, error).store != nullptr;
    TableLocation loc = exclusive(database, name, error);
    if (!loc.store)
        return false;
    loc.store->finalizeCached();
    QString why;
    if (!loc.store->exec(QStringLiteral("VACUUM"), &why))
        return fail(error, QStringLiteral("Impossibile ottimizzare la tabella %1: %2").arg(name, why));
    return true;
}

bool flushAllBuffers()
{
    return true;
}

} // namespace tables
