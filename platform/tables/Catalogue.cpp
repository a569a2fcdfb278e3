/*
 * Keeps each table's definition as ordered rows in three catalogue tables, keyed by table name,
 * beside its rows in a SQLite database, and builds the SQL for the rows table and its indexes.
 * Definitions are written with 1-based positions and read back in position order into a TableDef,
 * which must validate. Small per-table numbers live in the info table, reached either through
 * one-off statements or through a Store's cached ones. Every SQL name is quoted and prefixed with
 * the schema, so the same code serves "main" and attached databases. Failures return false and
 * fill the optional error string.
 */
#include "Catalogue.h"

#include "Store.h"

#include <QSet>

#include <sqlite3.h>

namespace tables {

namespace {

// Both parts are quoted separately and joined by a dot, giving a schema-qualified name.
QString table(const QString& schema, const QString& name)
{
    return quoted(schema) + QLatin1Char('.') + quoted(name);
}

// Prepares once and runs the statement for each row in order. It stops at the first failing row
// and leaves earlier rows written, so all-or-nothing depends on an enclosing savepoint. An empty
// row list succeeds.
bool insertAll(sqlite3* db, const QString& sql, const std::vector<std::vector<Value>>& rows, QString* error)
{
    Statement st(db, sql);
    if (!st.ok()) {
        if (error)
            *error = st.error();
        return false;
    }
    for (const auto& row : rows) {
        if (!runStatement(db, st.get(), row, error))
            return false;
    }
    return true;
}

} // namespace

QString sqlType(FieldType type)
{
    // The SQLite column type follows the storage class, not the field type. Integer storage, and
    // any value that leaves the switch, gives INTEGER.
    switch (storageOf(type)) {
    case Storage::Text:
        return QStringLiteral("TEXT");
    case Storage::Real:
        return QStringLiteral("REAL");
    case Storage::Blob:
        return QStringLiteral("BLOB");
    case Storage::Integer:
        break;
    }
    return QStringLiteral("INTEGER");
}

bool createCatalogue(sqlite3* db, const QString& schema, QString* error)
{
    // IF NOT EXISTS lets this run on a database that already has the catalogue. NOCASE on tbl
    // makes a table name match in any case. PRIMARY KEY(tbl, pos) allows one row per position.
    const QString sql =
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1(tbl TEXT NOT NULL COLLATE NOCASE, pos INTEGER NOT NULL, "
                       "name TEXT NOT NULL, type TEXT NOT NULL, size INTEGER NOT NULL DEFAULT 0, "
                       "decimals INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(tbl, pos));"
                       "CREATE TABLE IF NOT EXISTS %2(tbl TEXT NOT NULL COLLATE NOCASE, pos INTEGER NOT NULL, "
                       "name TEXT NOT NULL, fields TEXT NOT NULL, options INTEGER NOT NULL DEFAULT 0, "
                       "PRIMARY KEY(tbl, pos));"
                       "CREATE TABLE IF NOT EXISTS %3(tbl TEXT NOT NULL COLLATE NOCASE, key TEXT NOT NULL, "
                       "value INTEGER, PRIMARY KEY(tbl, key));")
            .arg(table(schema, QStringLiteral("_fields")), table(schema, QStringLiteral("_indexes")),
                 table(schema, QStringLiteral("_info")));
    return execSql(db, sql, error);
}

bool hasCatalogue(sqlite3* db, const QString& schema)
{
    // The result is true only when both _fields and _indexes exist (a count of 2); _info is not
    // checked. A failed prepare gives false.
    Statement st(db, QStringLiteral("SELECT count(*) FROM %1 WHERE type='table' AND name IN ('_fields','_indexes')")
                         .arg(table(schema, QStringLiteral("sqlite_schema"))));
    return st.ok() && st.step() == SQLITE_ROW && sqlite3_column_int(st.get(), 0) == 2;
}

bool readDefinition(sqlite3* db, const QString& schema, const QString& rows, TableDef* def, QString* error)
{
    *def = TableDef();
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!hasCatalogue(db, schema)) {
        // The engine's last message, when there is one, is appended to explain why the catalogue
        // could not be found.
        const QString reason = engineMessage(db);
        return fail(reason.isEmpty() ? QStringLiteral("il file non contiene una tabella")
                                     : QStringLiteral("il file non contiene una tabella (%1)").arg(reason));
    }
    Statement fields(db, QStringLiteral("SELECT name, type, size, decimals FROM %1 WHERE tbl = ? ORDER BY pos")
                             .arg(table(schema, QStringLiteral("_fields"))));
    if (!fields.ok() || !fields.bind({Value::text(rows)}))
        return fail(fields.error());
    int rc;
    // Rows arrive in pos order, so def->fields keeps the order they were written in. Any step
    // result other than ROW or DONE ends the loop and is reported as an error.
    while ((rc = fields.step()) == SQLITE_ROW) {
        FieldDef f;
        f.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(fields.get(), 0)));
        // The type is stored by the name fieldTypeName gave it on write, and it is mapped back
        // here.
        f.type = fieldTypeFromName(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(fields.get(), 1))));
        f.size = sqlite3_column_int(fields.get(), 2);
        f.decimals = sqlite3_column_int(fields.get(), 3);
        def->fields << f;
    }
    if (rc != SQLITE_DONE)
        return fail(fields.error());
    Statement idx(db, QStringLiteral("SELECT name, fields, options FROM %1 WHERE tbl = ? ORDER BY pos")
                          .arg(table(schema, QStringLiteral("_indexes"))));
    if (!idx.ok() || !idx.bind({Value::text(rows)}))
        return fail(idx.error());
    while ((rc = idx.step()) == SQLITE_ROW) {
        // The fields column holds the index's field names joined with ';' by writeDefinition.
        // makeIndex rebuilds the IndexDef from the name, that text and the option bits.
        def->indexes << makeIndex(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(idx.get(), 0))),
                                  QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(idx.get(), 1))),
                                  sqlite3_column_int(idx.get(), 2));
    }
    if (rc != SQLITE_DONE)
        return fail(idx.error());
    // This is checked only after both reads, so a catalogue with indexes but no fields is still
    // rejected. validate then judges the whole definition.
    if (def->fields.isEmpty())
        return fail(QStringLiteral("la tabella non ha campi definiti"));
    QString why;
    if (!def->validate(&why))
        return fail(QStringLiteral("definizione della tabella non valida: %1").arg(why));
    return true;
}

bool deleteDefinition(sqlite3* db, const QString& schema, const QString& rows, QString* error)
{
    // Clears all three catalogue tables, including the table's _info numbers, and stops at the
    // first failure.
    for (const char* name : {"_fields", "_indexes", "_info"}) {
        Statement st(db, QStringLiteral("DELETE FROM %1 WHERE tbl = ?").arg(table(schema, QString::fromLatin1(name))));
        if (!st.ok() || !st.bind({Value::text(rows)}) || st.step() != SQLITE_DONE) {
            if (error)
                *error = st.error();
            return false;
        }
    }
    return true;
}

bool writeDefinition(sqlite3* db, const QString& schema, const QString& rows, const TableDef& def, QString* error)
{
    // Only _fields and _indexes are cleared before rewriting. The _info rows are kept, so counters
    // such as autoinc survive a new definition.
    for (const char* name : {"_fields", "_indexes"}) {
        Statement st(db, QStringLiteral("DELETE FROM %1 WHERE tbl = ?").arg(table(schema, QString::fromLatin1(name))));
        if (!st.ok() || !st.bind({Value::text(rows)}) || st.step() != SQLITE_DONE) {
            if (error)
                *error = st.error();
            return false;
        }
    }
    std::vector<std::vector<Value>> fieldRows;
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef& fd = def.fields[i];
        // Positions start at 1, so the first field is written with pos 1 and comes first under
        // ORDER BY pos.
        fieldRows.push_back({Value::text(rows), Value::integer(i + 1), Value::text(fd.name),
                             Value::text(fieldTypeName(fd.type)), Value::integer(fd.size), Value::integer(fd.decimals)});
    }
    std::vector<std::vector<Value>> indexRows;
    for (int i = 0; i < def.indexes.size(); ++i) {
        const IndexDef& ix = def.indexes[i];
        indexRows.push_back({Value::text(rows), Value::integer(i + 1), Value::text(ix.name),
                             Value::text(ix.fields.join(QLatin1Char(';'))), Value::integer(ix.options)});
    }
    // Fields are inserted before indexes. The && stops at the first failure, and the deletes
    // already done are undone only by an enclosing savepoint.
    return insertAll(db, QStringLiteral("INSERT INTO %1(tbl, pos, name, type, size, decimals) VALUES(?,?,?,?,?,?)")
                             .arg(table(schema, QStringLiteral("_fields"))),
                     fieldRows, error)
           && insertAll(db, QStringLiteral("INSERT INTO %1(tbl, pos, name, fields, options) VALUES(?,?,?,?,?)")
                                .arg(table(schema, QStringLiteral("_indexes"))),
                        indexRows, error);
}

QString createRowsSql(const QString& schema, const QString& rows, const TableDef& def)
{
    QStringList cols;
    for (const FieldDef& f : def.fields)
        cols << quoted(f.name) + QLatin1Char(' ') + sqlType(f.type);
    // Columns follow the def order, each quoted name followed by its SQLite type. A definition
    // with no fields gives empty parentheses.
    return QStringLiteral("CREATE TABLE %1(%2)").arg(table(schema, rows), cols.join(QStringLiteral(", ")));
}

QString sqliteIndexName(const QString& rows, const IndexDef& index)
{
    // A rows table ORDERS with index byDate gives ORDERS$BYDATE, and the primary index gives
    // ORDERS$PRIMARY.
    return rows + QLatin1Char('$') + (index.isPrimary() ? QStringLiteral("PRIMARY") : index.name.toUpper());
}

QString orderTerms(const IndexDef* index)
{
    QStringList terms;
    if (index) {
        // Every field of the index takes the same collation and direction from the options.
        const bool ci = index->options & IndexCaseInsensitive;
        const bool desc = index->options & IndexDescending;
        for (const QString& f : index->fields)
            terms << quoted(f) + (ci ? QStringLiteral(" COLLATE NOCASE") : QString())
                         + (desc ? QStringLiteral(" DESC") : QString());
    }
    // rowid goes last as a tie-break, so rows with equal keys keep a fixed order, descending when
    // the index is. A null index gives just "rowid".
    terms << ((index && (index->options & IndexDescending)) ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    return terms.join(QStringLiteral(", "));
}

bool createIndexes(sqlite3* db, const QString& schema, const QString& rows, const TableDef& def, QString* error)
{
    for (const IndexDef& ix : def.indexes) {
        QString terms = orderTerms(&ix);
        // Removes the trailing rowid term that orderTerms added: ", rowid DESC" is 12 characters
        // and ", rowid" is 7.
        terms.chop(terms.endsWith(QLatin1String(" DESC")) ? 12 : 7); // drop the rowid
        // Both unique and primary indexes are created UNIQUE.
        const bool unique = (ix.options & (IndexUnique | IndexPrimary));
        // The index name carries the schema while the ON table stays bare, because SQLite creates
        // the index in the table's own schema and rejects a qualified table name there.
        const QString sql = QStringLiteral("CREATE %1INDEX %2.%3 ON %4(%5)")
                                .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoted(schema),
                                     quoted(sqliteIndexName(rows, ix)), quoted(rows), terms);
        if (!execSql(db, sql, error))
            return false;
    }
    return true;
}

namespace {

QString readInfoSql(const QString& schema)
{
    return QStringLiteral("SELECT value FROM %1 WHERE tbl = ? AND key = ?").arg(table(schema, QStringLiteral("_info")));
}

QString writeInfoSql(const QString& schema)
{
    return QStringLiteral("INSERT OR REPLACE INTO %1(tbl, key, value) VALUES(?,?,?)")
        .arg(table(schema, QStringLiteral("_info")));
}

const QString kMainSchema = QStringLiteral("main");

} // namespace

qint64 readInfo(sqlite3* db, const QString& schema, const QString& rows, const QString& key)
{
    Statement st(db, readInfoSql(schema));
    // Returns 0 when the key is absent and also when anything fails, so a 0 result cannot tell the
    // two apart.
    if (!st.ok() || !st.bind({Value::text(rows), Value::text(key)}) || st.step() != SQLITE_ROW)
        return 0;
    return sqlite3_column_int64(st.get(), 0);
}

bool writeInfo(sqlite3* db, const QString& schema, const QString& rows, const QString& key, qint64 value,
               QString* error)
{
    Statement st(db, writeInfoSql(schema));
    // INSERT OR REPLACE creates or overwrites the (tbl, key) row in one statement.
    if (!st.ok() || !st.bind({Value::text(rows), Value::text(key), Value::integer(value)}) || st.step() != SQLITE_DONE) {
        if (error)
            *error = st.error();
        return false;
    }
    return true;
}

qint64 readInfo(Store& store, const QString& rows, const QString& key)
{
    // The SQL text is built once per process, and the store keeps the statement prepared for that
    // text. The reset after stepping leaves the statement ready for the next call.
    static const QString sql = readInfoSql(kMainSchema);
    sqlite3_stmt* st = store.cached(sql, nullptr);
    if (!st)
        return 0;
    bindValue(st, 1, Value::text(rows));
    bindValue(st, 2, Value::text(key));
    const qint64 value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    return value;
}

bool writeInfo(Store& store, const QString& rows, const QString& key, qint64 value, QString* error)
{
    // The number's row is there after the first write: an update of its value
    // leaves the key's index alone.
    static const QString update =
        QStringLiteral("UPDATE %1 SET value = ? WHERE tbl = ? AND key = ?").arg(table(kMainSchema, QStringLiteral("_info")));
    static const QString insert = writeInfoSql(kMainSchema);
    const std::vector<Value> params{Value::integer(value), Value::text(rows), Value::text(key)};
    // Runs the update first. sqlite3_changes shows whether the row existed, and only when nothing
    // changed is the insert run.
    sqlite3_stmt* st = store.cached(update, error);
    if (!st || !runStatement(store.db(), st, params, error))
        return false;
    if (sqlite3_changes(store.db()) > 0)
        return true;
    st = store.cached(insert, error);
    // The parameters are reordered to (tbl, key, value) to match the insert's placeholders.
    return st && runStatement(store.db(), st, {params[1], params[2], params[0]}, error);
}

bool declaredColumns(sqlite3* db, const QString& schema, const QString& rows, QList<DeclaredColumn>* columns,
                     QString* error)
{
    Statement st(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?, ?)"));
    if (!st.ok() || !st.bind({Value::text(rows), Value::text(schema)})) {
        if (error)
            *error = st.error();
        return false;
    }
    columns->clear();
    const auto text = [&](int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), column)));
    };
    int rc;
    while ((rc = st.step()) == SQLITE_ROW)
        columns->append({text(0), text(1)});
    if (rc != SQLITE_DONE) {
        if (error)
            *error = st.error();
        return false;
    }
    return true;
}

bool tableColumns(sqlite3* db, const QString& schema, const QString& rows, QSet<QString>* columns, QString* error)
{
    QList<DeclaredColumn> declared;
    if (!declaredColumns(db, schema, rows, &declared, error))
        return false;
    columns->clear();
    // Upper-casing lets checkColumns compare names without regard to case.
    for (const DeclaredColumn& c : declared)
        columns->insert(c.name.toUpper());
    return true;
}

bool checkColumns(sqlite3* db, const QString& schema, const QString& rows, const TableDef& def, QString* error)
{
    QSet<QString> columns;
    if (!tableColumns(db, schema, rows, &columns, error))
        return false;
    // An empty set means the rows table has no columns at all, which is reported apart from a
    // single missing field.
    if (columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("mancano i dati della tabella");
        return false;
    }
    // Only the catalogue's fields must be present, so extra columns in the rows table are allowed.
    for (const FieldDef& f : def.fields)
        if (!columns.contains(f.name.toUpper())) {
            if (error)
                *error = QStringLiteral("manca il campo %1").arg(f.name);
            return false;
        }
    return true;
}

} // namespace tables
