/*
 * Carries out whole-table operations for tables that are either one SQLite file per table in a
 * folder or named tables in the shared in-memory store. Creation writes the rows table, its
 * indexes, its catalogue entries and an autoinc of 1 under one savepoint. For a folder this
 * happens in a temporary file that is then renamed into place. A process-wide count of open
 * cursors per key, plus Store::findOpen and fileInUse for files, decides whether a table may be
 * deleted.
 */
#include "Database.h"

#include "Catalogue.h"
#include "Store.h"
#include "TableData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

namespace tables {

namespace {

QHash<QString, int>& openCounts()
{
    // Function-local static, so the map is created on first use. It holds opens minus closes per
    // openKey.
    static QHash<QString, int> counts;
    return counts;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool createIn(sqlite3* db, const QString& rows, const TableDef& def, QString* error)
{
    QString why;
    if (!execSql(db, QStringLiteral("SAVEPOINT create_table"), &why))
        return fail(error, why);
    // The steps run in order and stop at the first failure. When a failing step left why empty,
    // the engine's message fills it.
    const bool ok = createCatalogue(db, QStringLiteral("main"), &why)
                    && execSql(db, createRowsSql(QStringLiteral("main"), rows, def), &why)
                    && createIndexes(db, QStringLiteral("main"), rows, def, &why)
                    && writeDefinition(db, QStringLiteral("main"), rows, def, &why)
                    && writeInfo(db, QStringLiteral("main"), rows, kInfoAutoInc, 1, &why);
    if (!ok && why.isEmpty())
        why = engineMessage(db);
    // ROLLBACK TO alone leaves the savepoint open, so it is released afterwards either way, and on
    // failure the database is left as before.
    sqlite3_exec(db, ok ? "RELEASE create_table" : "ROLLBACK TO create_table; RELEASE create_table", nullptr, nullptr,
                 nullptr);
    return ok || fail(error, why);
}

} // namespace

QString openKey(const QString& database, const QString& name)
{
    // Memory keys are MEMORY/NAME in upper case, so names that differ only in case share one
    // count. File keys are the cleaned absolute path, so different spellings of the same folder
    // meet.
    if (isMemoryDatabase(database))
        return kMemoryDatabase + QLatin1Char('/') + name.toUpper();
    return QDir::cleanPath(QFileInfo(tableFilePath(database, name)).absoluteFilePath());
}

void noteTableOpened(const QString& key)
{
    ++openCounts()[key];
}

void noteTableClosed(const QString& key)
{
    auto it = openCounts().find(key);
    // An unknown key is ignored. An entry is erased when its count reaches zero, so the hash holds
    // only open tables.
    if (it != openCounts().end() && --*it <= 0)
        openCounts().erase(it);
}

bool isTableOpen(const QString& database, const QString& name)
{
    const QString key = openKey(database, name);
    if (openCounts().value(key) > 0)
        return true;
    if (isMemoryDatabase(database))
        return false;
    // For a file, a store already open on it or a lock held by another process also counts as
    // open.
    return Store::findOpen(key) != nullptr || fileInUse(key);
}

bool tableExists(const QString& database, const QString& name)
{
    if (!validName(name))
        return false;
    if (isMemoryDatabase(database)) {
        sqlite3* db = Store::memory()->db();
        Statement st(db, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type='table' AND name = ? COLLATE NOCASE"));
        return st.ok() && st.bind({Value::text(name.toUpper())}) && st.step() == SQLITE_ROW
               && sqlite3_column_int(st.get(), 0) > 0;
    }
    return QFileInfo(tableFilePath(database, name)).isFile();
}

QStringList tableNames(const QString& database)
{
    QStringList names;
    if (isMemoryDatabase(database)) {
        // Names come from the catalogue rather than sqlite_schema, so the catalogue's own tables
        // are never listed.
        Statement st(Store::memory()->db(), QStringLiteral("SELECT DISTINCT tbl FROM \"main\".\"_fields\" ORDER BY tbl"));
        while (st.ok() && st.step() == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
        return names;
    }
    // Both spellings are searched. The contains check keeps a name once when both A.dat and A.DAT
    // exist, and the size check rejects a bare ".DAT".
    for (const QString& f : QDir(database).entryList({QStringLiteral("*.DAT"), QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        if (f.size() > 4 && f.endsWith(QLatin1String(".DAT"), Qt::CaseInsensitive)) {
            const QString name = f.left(f.size() - 4).toUpper();
            if (validName(name) && !names.contains(name))
                names << name;
        }
    }
    return names;
}

bool createTable(const QString& database, const QString& name, const TableDef& def, QString* error)
{
    QString why;
    if (!validName(name))
        return fail(error, QStringLiteral("Nome di tabella non valido: %1").arg(name));
    if (!def.validate(&why))
        return fail(error, QStringLiteral("Impossibile creare la tabella %1: %2").arg(name, why));
    if (tableExists(database, name))
        return fail(error, QStringLiteral("Impossibile creare la tabella %1: la tabella esiste già").arg(name));
    if (isMemoryDatabase(database)) {
        // The in-memory database also holds the catalogue tables, whose names begin with '_', so
        // such names are refused.
        if (name.startsWith(QLatin1Char('_')))
            return fail(error, QStringLiteral("Nome di tabella non valido: %1").arg(name));
        if (!createIn(Store::memory()->db(), name.toUpper(), def, &why))
            return fail(error, QStringLiteral("Impossibile creare la tabella %1: %2").arg(name, why));
        return true;
    }
    if (!QFileInfo(database).isDir())
        return fail(error, QStringLiteral("Impossibile creare la tabella %1: la cartella %2 non esiste")
                               .arg(name, QDir::toNativeSeparators(database)));
    // Built in a temporary file and renamed into place, so that a failure
    // leaves no half-made table.
    const QString path = QDir(database).filePath(name.toUpper() + QStringLiteral(".DAT"));
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(temp).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
              == SQLITE_OK;
    // The journal mode is set before the table is built. The file's rows table is always
    // kRowsTable, whatever the table's name.
    if (ok)
        ok = sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK
             && createIn(db, kRowsTable, def, &why);
    else
        why = engineMessage(db);
    sqlite3_close_v2(db);
    // QFile::rename does not overwrite an existing file, so a table file created meanwhile makes
    // this fail rather than be replaced.
    if (ok && !QFile::rename(temp, path)) {
        ok = false;
        why = QStringLiteral("impossibile scrivere il file %1").arg(QDir::toNativeSeparators(path));
    }
    if (!ok) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        return fail(error, QStringLiteral("Impossibile creare la tabella %1: %2").arg(name, why));
    }
    return true;
}

bool deleteTable(const QString& database, const QString& name, QString* error)
{
    if (!tableExists(database, name))
        return fail(error, QStringLiteral("La tabella %1 non esiste").arg(name));
    if (isTableOpen(database, name))
        return fail(error, QStringLiteral("La tabella %1 è in uso").arg(name));
    if (isMemoryDatabase(database)) {
        auto store = Store::memory();
        QString why;
        const QString rows = name.toUpper();
        // Cached statements are finalized before the drop so that none of them still refers to the
        // table.
        store->finalizeCached();
        if (!store->exec(QStringLiteral("SAVEPOINT drop_table; DROP TABLE \"main\".%1;").arg(quoted(rows)), &why)
            || !deleteDefinition(store->db(), QStringLiteral("main"), rows, &why)) {
            store->exec(QStringLiteral("ROLLBACK TO drop_table; RELEASE drop_table;"), nullptr);
            return fail(error, why);
        }
        store->exec(QStringLiteral("RELEASE drop_table;"), nullptr);
        return true;
    }
    const QString path = tableFilePath(database, name);
    if (!QFile::remove(path))
        return fail(error, QStringLiteral("Impossibile eliminare la tabella %1").arg(name));
    // The journal may not exist, so the result of removing it is ignored.
    QFile::remove(path + QStringLiteral("-journal"));
    return true;
}

bool emptyTable(const QString& database, const QString& name, QString* error)
{
    QString why;
    TableLocation loc = locateTable(database, name, &why);
    if (!loc.store || !tableExists(database, name))
        return fail(error, why.isEmpty() ? QStringLiteral("La tabella %1 non esiste").arg(name) : why);
    const QString ref = QStringLiteral("\"main\".") + quoted(loc.rows);
    // Records whether a transaction was already running before the savepoint; this is passed to
    // abandonSavepoint on failure.
    const bool outermost = !loc.store->inTransaction();
    if (!loc.store->exec(QStringLiteral("SAVEPOINT empty_table; DELETE FROM %1;").arg(ref), &why)
        || !writeInfo(loc.store->db(), QStringLiteral("main"), loc.rows, kInfoAutoInc, 1, &why)
        || !loc.store->exec(QStringLiteral("RELEASE empty_table;"), &why)) {
        abandonSavepoint(loc.store->db(), QStringLiteral("empty_table"), outermost);
        // touch() runs on both the failure and the success path.
        loc.store->touch();
        return fail(error, QStringLiteral("Impossibile svuotare la tabella %1: %2").arg(name, why));
    }
    loc.store->touch();
    return true;
}

bool readTableDef(const QString& database, const QString& name, TableDef* def, QString* error)
{
    auto data = TableData::open(database, name, error);
    if (!data)
        return false;
    *def = data->def();
    return true;
}

} // namespace tables
