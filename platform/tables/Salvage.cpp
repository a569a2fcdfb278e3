#include "Salvage.h"

#include "Catalogue.h"
#include "Store.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_set>
#include <vector>

namespace tables {

namespace {

const QString kMain = QStringLiteral("main");
// The keys looked up one by one past a page that cannot be read go no
// further than this, whatever a damaged counter says.
constexpr qint64 kMaxProbedKey = 1'000'000;

// A value the engine could have written into the field: a damaged cell read
// as a row gives numbers in texts, texts in numbers or a missing key.
bool fits(const FieldDef& field, const Value& v)
{
    if (v.isNull())
        return field.type != FieldType::AutoInc;
    switch (storageOf(field.type)) {
    case Storage::Integer:
        return v.kind == Value::Int;
    case Storage::Real:
        return v.kind == Value::Real || v.kind == Value::Int;
    case Storage::Text:
    case Storage::Blob:
        return v.kind == Value::Text || v.kind == Value::Blob;
    }
    return false;
}

// The rows the old file's indexes list. *whole is true when at least one
// index could be read to its end.
std::unordered_set<qint64> listedRows(sqlite3* old, const TableDef& def, bool* whole)
{
    std::unordered_set<qint64> rows;
    *whole = false;
    for (const IndexDef& ix : def.indexes) {
        Statement st(old, QStringLiteral("SELECT rowid FROM %1.%2 INDEXED BY %3")
                              .arg(quoted(kMain), quoted(kRowsTable), quoted(sqliteIndexName(kRowsTable, ix))));
        if (!st.ok())
            continue; // the index is missing
        int rc;
        while ((rc = st.step()) == SQLITE_ROW)
            rows.insert(sqlite3_column_int64(st.get(), 0));
        if (rc == SQLITE_DONE)
            *whole = true;
    }
    return rows;
}

// Reads rows from the old file and writes them into the new one. Two
// connections: an error met reading the old file must not touch the
// writing of the new one.
class RowCopy {
public:
    RowCopy(sqlite3* old, sqlite3* db, const TableDef& def, const QStringList& undefined, const QSet<QString>& present,
            const std::unordered_set<qint64>* listed)
        : m_db(db)
        , m_def(def)
        , m_undefined(int(undefined.size()))
        , m_listed(listed)
    {
        // A field the old rows table lacks is read as NULL: quoted, its name
        // would be read by the engine as a text, the same in every row.
        QStringList reads;
        QStringList cols;
        QStringList marks;
        for (const FieldDef& f : def.fields) {
            reads << (present.contains(f.name.toUpper()) ? quoted(f.name) : QStringLiteral("NULL"));
            cols << quoted(f.name);
            marks << QStringLiteral("?");
        }
        for (const QString& c : undefined) {
            reads << quoted(c);
            cols << quoted(c);
            marks << QStringLiteral("?");
        }
        const QString read = reads.join(QLatin1Char(','));
        const QString list = cols.join(QLatin1Char(','));
        const QString rows = quoted(kMain) + QLatin1Char('.') + quoted(kRowsTable);
        // The rows in the order of the file's tree, which is rowid order; the
        // rows an OFFSET passes over are not read, only counted.
        m_scan = std::make_unique<Statement>(
            old, QStringLiteral("SELECT rowid,%1 FROM %2 NOT INDEXED LIMIT -1 OFFSET ?").arg(read, rows));
        m_seek = std::make_unique<Statement>(old, QStringLiteral("SELECT rowid,%1 FROM %2 WHERE rowid = ?").arg(read, rows));
        m_insert = std::make_unique<Statement>(
            db, QStringLiteral("INSERT INTO %1(rowid,%2) VALUES(?,%3)").arg(rows, list, marks.join(QLatin1Char(','))));
    }

    // Why the statements could not be prepared; empty when they could.
    QString prepareError() const
    {
        for (const auto* st : {m_scan.get(), m_seek.get(), m_insert.get()})
            if (!st->ok())
                return st->error();
        return {};
    }

    // Copies the rows from the position-th on, until the end or a row that
    // cannot be read. SQLITE_DONE at the end, the engine's error where the
    // scan stopped (*read rows after position), -1 when a row could not be
    // written.
    int copyFrom(qint64 position, qint64* read)
    {
        sqlite3_stmt* scan = m_scan->get();
        sqlite3_reset(scan);
        sqlite3_bind_int64(scan, 1, position);
        *read = 0;
        int rc;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            ++*read;
            if (!foundByKey(scan)) {
                m_read.insert(sqlite3_column_int64(scan, 0)); // read, and left behind
                continue;
            }
            if (!copyRow(scan)) {
                sqlite3_reset(scan);
                return -1;
            }
        }
        sqlite3_reset(scan);
        return rc;
    }

    // Looks a row up by its key; false only when it could not be written.
    bool copyByKey(qint64 rowid)
    {
        sqlite3_stmt* seek = m_seek->get();
        sqlite3_reset(seek);
        sqlite3_bind_int64(seek, 1, rowid);
        bool ok = true;
        if (sqlite3_step(seek) == SQLITE_ROW && sqlite3_column_int64(seek, 0) == rowid)
            ok = copyRow(seek);
        sqlite3_reset(seek);
        return ok;
    }

    const std::unordered_set<qint64>& copied() const { return m_copied; }
    // Every row of the table read, copied or left behind.
    const std::unordered_set<qint64>& read() const { return m_read; }
    QString writeError() const { return m_writeError; }

private:
    // A row the scan met that the indexes, read whole, do not list is kept
    // when the table's tree leads to it by its key: then it is a row of the
    // table that only the indexes lost, not a damaged cell whose key or
    // values a damage changed.
    bool foundByKey(sqlite3_stmt* scanned)
    {
        const qint64 rowid = sqlite3_column_int64(scanned, 0);
        if (!m_listed || m_listed->count(rowid) || m_copied.count(rowid))
            return true;
        sqlite3_stmt* seek = m_seek->get();
        sqlite3_reset(seek);
        sqlite3_bind_int64(seek, 1, rowid);
        bool same = sqlite3_step(seek) == SQLITE_ROW && sqlite3_column_count(seek) == sqlite3_column_count(scanned);
        for (int i = 0; same && i < sqlite3_column_count(seek); ++i)
            same = columnValue(seek, i) == columnValue(scanned, i);
        sqlite3_reset(seek);
        return same;
    }

    bool copyRow(sqlite3_stmt* read)
    {
        const qint64 rowid = sqlite3_column_int64(read, 0);
        if (m_copied.count(rowid))
            return true; // read twice
        m_read.insert(rowid);
        sqlite3_stmt* insert = m_insert->get();
        sqlite3_reset(insert);
        sqlite3_bind_int64(insert, 1, rowid);
        for (int i = 0; i < m_def.fields.size(); ++i) {
            const Value v = columnValue(read, i + 1);
            if (!fits(m_def.fields[i], v))
                return true;
            bindValue(insert, i + 2, v);
        }
        for (int i = 0; i < m_undefined; ++i) {
            const int column = int(m_def.fields.size()) + i + 1;
            bindValue(insert, column + 1, columnValue(read, column));
        }
        const int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc == SQLITE_DONE) {
            m_copied.insert(rowid);
            return true;
        }
        // A second row with the key of one already copied is left behind.
        if ((rc & 0xff) == SQLITE_CONSTRAINT)
            return true;
        m_writeError = engineMessage(m_db);
        return false;
    }

    sqlite3* m_db;
    const TableDef& m_def;
    int m_undefined; // columns past the fields, copied as they are
    const std::unordered_set<qint64>* m_listed; // null when no index could be read whole
    std::unique_ptr<Statement> m_scan;
    std::unique_ptr<Statement> m_seek;
    std::unique_ptr<Statement> m_insert;
    std::unordered_set<qint64> m_copied;
    std::unordered_set<qint64> m_read;
    QString m_writeError;
};

// How many rows a scan of the file's tree passes without reading them;
// *whole is false when it could not go to the end.
qint64 reachableRows(sqlite3* old, bool* whole)
{
    Statement st(old, QStringLiteral("SELECT rowid FROM %1.%2 NOT INDEXED").arg(quoted(kMain), quoted(kRowsTable)));
    qint64 count = 0;
    int rc = SQLITE_ERROR;
    while (st.ok() && (rc = st.step()) == SQLITE_ROW)
        ++count;
    *whole = rc == SQLITE_DONE;
    return count;
}

// Copies the rows of the old file into the new one: a scan in rowid order
// that passes over each row it cannot read; then each row an index lists
// that the scan did not reach is looked up by its key.
bool copyRows(sqlite3* old, sqlite3* db, const TableDef& def, const QStringList& undefined,
              const QSet<QString>& present, RepairReport* report, QString* error)
{
    bool wholeIndex = false;
    const std::unordered_set<qint64> listed = listedRows(old, def, &wholeIndex);
    bool wholeTree = false;
    const qint64 reachable = reachableRows(old, &wholeTree);
    RowCopy copy(old, db, def, undefined, present, wholeIndex ? &listed : nullptr);
    *error = copy.prepareError();
    if (!error->isEmpty())
        return false;
    bool skipped = !wholeTree;
    for (qint64 position = 0; position < reachable;) {
        qint64 read = 0;
        const int rc = copy.copyFrom(position, &read);
        if (rc == -1) {
            *error = copy.writeError();
            return false;
        }
        if (rc == SQLITE_DONE)
            break;
        skipped = true;
        position += read + 1;
    }
    // Past a page that cannot be read, a scan reaches no further row: each
    // key up to the largest the table knows of is looked up on its own, so
    // that every row a seek can still read is kept.
    std::vector<qint64> missing;
    for (qint64 rowid : listed)
        if (!copy.copied().count(rowid))
            missing.push_back(rowid);
    if (skipped) {
        qint64 top = readInfo(old, kMain, kRowsTable, kInfoAutoInc) - 1;
        for (qint64 rowid : listed)
            top = std::max(top, rowid);
        for (qint64 rowid : copy.read())
            top = std::max(top, rowid);
        for (qint64 rowid = 1; rowid <= std::min(top, kMaxProbedKey); ++rowid)
            if (!copy.copied().count(rowid) && !listed.count(rowid))
                missing.push_back(rowid);
    }
    std::sort(missing.begin(), missing.end());
    for (qint64 rowid : missing) {
        if (!copy.copyByKey(rowid)) {
            *error = copy.writeError();
            return false;
        }
    }
    // A row read but not copied (a value no field could hold, a key taken)
    // is lost, whether an index listed it or not.
    std::unordered_set<qint64> all = listed;
    all.insert(copy.read().begin(), copy.read().end());
    report->listed = int(all.size());
    report->recovered = int(copy.copied().size());
    report->unreadable = skipped && !wholeIndex;
    return true;
}

// The counters of the table: versions as they were, the next auto-increment
// value past every key copied even if the old counter was lost.
bool copyInfo(sqlite3* old, sqlite3* db, const TableDef& def, QString* error)
{
    for (const QString& key : {kInfoMajor, kInfoMinor})
        if (!writeInfo(db, kMain, kRowsTable, key, readInfo(old, kMain, kRowsTable, key), error))
            return false;
    qint64 next = std::max<qint64>(1, readInfo(old, kMain, kRowsTable, kInfoAutoInc));
    for (const FieldDef& f : def.fields) {
        if (f.type != FieldType::AutoInc)
            continue;
        Statement top(db, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2.%3").arg(quoted(f.name), quoted(kMain), quoted(kRowsTable)));
        if (top.ok() && top.step() == SQLITE_ROW)
            next = std::max(next, sqlite3_column_int64(top.get(), 0) + 1);
    }
    return writeInfo(db, kMain, kRowsTable, kInfoAutoInc, next, error);
}

// The columns of the old rows table that the definitions do not list (a
// damaged catalogue lost them), each with its declared type: they keep
// their values in the new file.
void undefinedColumns(const QList<DeclaredColumn>& columns, const TableDef& def, QStringList* names, QString* sql)
{
    static const QStringList kTypes{QStringLiteral("INTEGER"), QStringLiteral("REAL"), QStringLiteral("TEXT"),
                                    QStringLiteral("BLOB")};
    for (const DeclaredColumn& c : columns) {
        if (def.field(c.name))
            continue;
        *names << c.name;
        *sql += QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3 %4;")
                    .arg(quoted(kMain), quoted(kRowsTable), quoted(c.name),
                         kTypes.contains(c.type.toUpper()) ? c.type.toUpper() : QString());
    }
}

} // namespace

namespace {

// Writes the new file beside the old one and puts it in its place. With
// orEmpty, an old file that cannot be read as a table at all gives a table
// without rows instead of a failure.
bool writeSalvage(const QString& path, const TableDef& def, bool orEmpty, RepairReport* report, QString* error)
{
    const QString temp = path + QStringLiteral(".repair");
    QFile::remove(temp);
    QString why;
    RepairReport found;
    sqlite3* old = nullptr;
    sqlite3* db = nullptr;
    bool readable = sqlite3_open_v2(QFile::encodeName(path).constData(), &old, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                    nullptr)
                    == SQLITE_OK;
    if (!readable)
        why = engineMessage(old);
    // A file shorter than its header says is read as far as it goes.
    readable = readable && execSql(old, QStringLiteral("PRAGMA writable_schema=ON"), &why);
    QList<DeclaredColumn> columns;
    readable = readable && declaredColumns(old, kMain, kRowsTable, &columns, &why);
    if (readable && columns.isEmpty()) {
        readable = false;
        why = QStringLiteral("il file non contiene le righe della tabella");
    }
    if (!readable && orEmpty) {
        columns.clear();
        why.clear();
        found.unreadable = true;
    }
    bool ok = (readable || orEmpty)
              && sqlite3_open_v2(QFile::encodeName(temp).constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
                     == SQLITE_OK;
    QSet<QString> present;
    for (const DeclaredColumn& c : columns)
        present.insert(c.name.toUpper());
    QStringList undefined;
    QString addColumns;
    undefinedColumns(columns, def, &undefined, &addColumns);
    // The indexes exist before the rows come: a row whose unique key was
    // already copied is left behind instead of failing the whole copy.
    ok = ok
         && execSql(db, QStringLiteral("PRAGMA journal_mode=DELETE; BEGIN"), &why)
         && createCatalogue(db, kMain, &why) && execSql(db, createRowsSql(kMain, kRowsTable, def), &why)
         && (addColumns.isEmpty() || execSql(db, addColumns, &why))
         && writeDefinition(db, kMain, kRowsTable, def, &why) && createIndexes(db, kMain, kRowsTable, def, &why)
         && (!readable || copyRows(old, db, def, undefined, present, &found, &why))
         && (readable ? copyInfo(old, db, def, &why) : writeInfo(db, kMain, kRowsTable, kInfoAutoInc, 1, &why))
         && execSql(db, QStringLiteral("COMMIT"), &why);
    if (!ok && why.isEmpty())
        why = engineMessage(db);
    sqlite3_close_v2(db);
    sqlite3_close_v2(old);
    if (ok) {
        // A journal left beside the old file must not be played over the new
        // one (the engine has rolled it back into the old file when reading
        // it). One step: the old file stays whole until the new one is in
        // its place.
        QFile::remove(path + QStringLiteral("-journal"));
        std::error_code code;
        std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(path).toStdString(), code);
        ok = !code;
        if (!ok)
            why = QStringLiteral("impossibile sostituire il file %1").arg(QDir::toNativeSeparators(path));
    }
    if (!ok) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        if (error)
            *error = why;
        return false;
    }
    if (report)
        *report = found;
    return true;
}

} // namespace

bool salvageTableFile(const QString& path, const TableDef& def, RepairReport* report, QString* error)
{
    return writeSalvage(path, def, false, report, error);
}

bool rebuildTableFile(const QString& path, const TableDef& def, RepairReport* report, QString* error)
{
    return writeSalvage(path, def, true, report, error);
}

} // namespace tables
