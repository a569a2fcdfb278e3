/*
 * Runs SQL over a folder's table files or over the in-memory store, always on the one shared
 * memory connection. statementTables reads the text to find the names after FROM and JOIN. Session
 * attaches each named file under a fresh schema and holds a shared lock on it. It shows the file's
 * rows as a temp view under the upper-cased table name, and undoes all of this when it goes out of
 * scope. runRows prepares the statement against those views, works out each output column's field
 * definition from the engine's column metadata, and passes the rows to callbacks. runQuery turns
 * the rows into variants; runSelectInto buffers them, picks field types and writes them into a new
 * memory table.
 */
#include "Sql.h"

#include "Catalogue.h"
#include "Database.h"
#include "FileLock.h"
#include "Store.h"
#include "TableData.h"
#include "Value.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <functional>
#include <optional>

namespace tables {

namespace {

// Stores the text only when the caller asked for a message, and returns false so that a failing
// branch can end with return fail(...).
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

const QRegularExpression& intoMemory()
{
    // Built once and shared. The capture stops at the next double quote, so a name cannot itself
    // contain one; an empty pair of quotes still matches, with an empty capture.
    static const QRegularExpression re(QStringLiteral("\\bINTO\\s+MEMORY\\s+\"([^\"]*)\""),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

struct Token {
    QString text;
    bool word = false;   // identifier or keyword
    bool quoted = false; // "identifier"
};

// Splits SQL into just enough tokens to find table names. Words are runs of letters, digits and
// underscores, so numbers are words too. Double-quoted identifiers lose their quotes, and every
// other character is a token of its own. A single-quoted literal becomes one token whose text is a
// lone quote, so words inside it are never taken for names.
QList<Token> tokens(const QString& sql)
{
    QList<Token> out;
    int i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            int j = i + 1;
            // Stops at a quote that is not followed by another; a doubled quote is an escaped one
            // and is stepped over whole, so 'it''s' ends at its last quote. An unterminated
            // literal runs to the end, and i then passes the size, which ends the loop.
            while (j < sql.size() && !(sql[j] == QLatin1Char('\'') && (j + 1 >= sql.size() || sql[j + 1] != QLatin1Char('\''))))
                j += (sql[j] == QLatin1Char('\'')) ? 2 : 1;
            out.append({QStringLiteral("'"), false, false});
            i = j + 1;
        } else if (c == QLatin1Char('"')) {
            // Doubled double quotes are not treated as an escape; a missing closing quote makes
            // the rest of the text the identifier.
            const int j = sql.indexOf(QLatin1Char('"'), i + 1);
            const int end = j < 0 ? sql.size() : j;
            out.append({sql.mid(i + 1, end - i - 1), true, true});
            i = end + 1;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            int j = i;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            out.append({sql.mid(i, j - i), true, false});
            i = j;
        } else {
            out.append({QString(c), false, false});
            ++i;
        }
    }
    return out;
}

// Words that end a FROM list: when statementTables meets one, it stops collecting names. Quoted
// identifiers never count, so a table called "ORDER" can still be named.
bool isClauseWord(const Token& t)
{
    static const QStringList words{"WHERE", "ORDER", "GROUP", "HAVING", "LIMIT", "UNION", "JOIN", "INNER", "LEFT",
                                   "RIGHT", "FULL", "CROSS", "NATURAL", "OUTER", "ON", "USING", "EXCEPT", "INTERSECT"};
    return t.word && !t.quoted && words.contains(t.text.toUpper());
}

// Runs the statement on the shared memory connection, with the named
// table files attached and seen under their names while it runs.
class Session {
public:
    // Views are dropped before the schemas they select from are detached. The locks in m_locks are
    // released only afterwards, when the members are destroyed. Failures are ignored, since
    // nothing can be reported from here.
    ~Session()
    {
        sqlite3* db = Store::memory()->db();
        for (const QString& v : std::as_const(m_views))
            execSql(db, QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(quoted(v)), nullptr);
        for (const QString& s : std::as_const(m_schemas))
            execSql(db, QStringLiteral("DETACH %1").arg(quoted(s)), nullptr);
    }

    // For MEMORY the statement already sees its tables on the memory connection, so nothing is
    // attached. Otherwise each name gets a schema srcN, numbered from 1 within this session. A
    // schema is recorded as soon as it is attached, so the destructor still detaches it if a later
    // step fails.
    bool open(const QString& database, const QString& sql, QString* error)
    {
        sqlite3* db = Store::memory()->db();
        if (isMemoryDatabase(database))
            return true;
        int n = 0;
        for (const QString& name : statementTables(sql)) {
            if (m_views.contains(name.toUpper()))
                continue;
            if (!validName(name) || !tableExists(database, name))
                return fail(error, QStringLiteral("La tabella %1 non esiste").arg(name));
            const QString path = tableFilePath(database, name);
            const QString schema = QStringLiteral("src%1").arg(++n);
            Statement attach(db, QStringLiteral("ATTACH ? AS %1").arg(quoted(schema)));
            if (!attach.ok() || !attach.bind({Value::text(path)}) || attach.step() != SQLITE_DONE)
                return fail(error, QStringLiteral("Impossibile aprire la tabella %1: %2").arg(name, attach.error()));
            m_schemas << schema;
            m_locks.emplace_back(std::make_unique<SharedFileLock>(path));
            // The file attached but holds no table when the catalogue is missing; the schema stays
            // recorded and is detached on destruction.
            if (!hasCatalogue(db, schema))
                return fail(error, QStringLiteral("Impossibile aprire la tabella %1: il file non contiene una tabella").arg(name));
            QString why;
            // The view takes the upper-cased table name, so the statement's spelling in any case
            // resolves to it. Because it selects * from the attached kRowsTable, runRows can trace
            // each column back to the file.
            if (!execSql(db, QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%3").arg(quoted(name.toUpper()), quoted(schema), quoted(kRowsTable)), &why))
                return fail(error, QStringLiteral("Impossibile aprire la tabella %1: %2").arg(name, why));
            m_views << name.toUpper();
        }
        return true;
    }

private:
    QStringList m_views;
    QStringList m_schemas;
    std::vector<std::unique_ptr<SharedFileLock>> m_locks;
};

// def is set only when runRows traced the column to a field of a table file; it then carries the
// output column's name.
struct Column {
    QString name;
    std::optional<FieldDef> def; // when the column is a table's field
};

// Prepares and binds the statement, describes its columns, and hands each
// row to the caller.
bool runRows(const QString& database, const QString& sql, const QVariantList& params, QString* error,
             const std::function<void(const QList<Column>&)>& onColumns,
             const std::function<void(sqlite3_stmt*)>& onRow)
{
    // The session comes first so that the temp views exist when the statement is prepared. st is
    // declared after it, so st is finalized before the files are detached.
    Session session;
    if (!session.open(database, sql, error))
        return false;
    sqlite3* db = Store::memory()->db();
    Statement st(db, sql);
    if (!st.ok())
        return fail(error, QStringLiteral("Errore nell'istruzione SQL: %1").arg(st.error()));
    std::vector<Value> values;
    for (const QVariant& p : params)
        values.push_back(plainValue(p));
    if (!st.bind(values))
        return fail(error, QStringLiteral("Errore nell'istruzione SQL: %1").arg(st.error()));
    QList<Column> columns;
    QHash<QString, TableDef> defs;
    QStringList used;
    for (int i = 0; i < sqlite3_column_count(st.get()); ++i) {
        Column c;
        c.name = QString::fromUtf8(sqlite3_column_name(st.get(), i));
        const QString base = c.name;
        // Output names are made unique, ignoring case, by adding _1, _2 and so on: columns ID, id,
        // ID come out as ID, id_1, ID_2, so runSelectInto can use them as field names.
        for (int k = 1; used.contains(c.name.toUpper()); ++k)
            c.name = base + QStringLiteral("_%1").arg(k);
        used << c.name.toUpper();
        const char* schema = sqlite3_column_database_name(st.get(), i);
        const char* table = sqlite3_column_table_name(st.get(), i);
        const char* origin = sqlite3_column_origin_name(st.get(), i);
        // The engine gives all three only for a column read from a table; expressions and literals
        // get null and stay computed. Each schema.table definition is read once and its result is
        // not checked; a column whose origin is not among the fields also stays computed.
        if (schema && table && origin) {
            const QString key = QString::fromUtf8(schema) + QLatin1Char('.') + QString::fromUtf8(table);
            if (!defs.contains(key)) {
                TableDef def;
                readDefinition(db, QString::fromUtf8(schema), QString::fromUtf8(table), &def, nullptr);
                defs.insert(key, def);
            }
            if (const FieldDef* f = defs[key].field(QString::fromUtf8(origin))) {
                c.def = *f;
                // The copy takes the output name, so a field renamed by AS or by the loop above is
                // described under the name the result uses.
                c.def->name = c.name;
            }
        }
        columns << c;
    }
    onColumns(columns);
    int rc;
    // Rows are handed over one at a time during stepping; any end other than SQLITE_DONE is an
    // engine failure.
    while ((rc = st.step()) == SQLITE_ROW)
        onRow(st.get());
    if (rc != SQLITE_DONE)
        return fail(error, QStringLiteral("Errore nell'istruzione SQL: %1").arg(st.error()));
    return true;
}

// A type that holds the values of a computed column.
FieldDef inferredField(const QString& name, const std::vector<std::vector<Value>>& rows, int column)
{
    // Folds the kinds of the non-null values. The first sets the kind, Int widens to Real, and an
    // Int after any other kind changes nothing. Any other mix becomes Text. For 3, 2.5, NULL the
    // type is Float; for "abc", 7 it is a String of width 3. Width is the longest text in
    // characters, at least 1, and above 255 the type becomes Memo. A column holding only nulls
    // becomes a String of width 1.
    int width = 1;
    Value::Kind kind = Value::Null;
    for (const auto& row : rows) {
        const Value& v = row[size_t(column)];
        if (v.kind == Value::Null)
            continue;
        if (kind == Value::Null || (kind == Value::Int && v.kind == Value::Real))
            kind = v.kind;
        else if (kind != v.kind && v.kind != Value::Int)
            kind = Value::Text;
        if (v.kind == Value::Text)
            width = qMax(width, int(QString::fromUtf8(v.bytes).size()));
    }
    switch (kind) {
    case Value::Int:
        return makeField(name, FieldType::Integer);
    case Value::Real:
        return makeField(name, FieldType::Float);
    case Value::Blob:
        return makeField(name, FieldType::Blob);
    case Value::Text:
        return width > 255 ? makeField(name, FieldType::Memo) : makeField(name, FieldType::String, width);
    default:
        return makeField(name, FieldType::String, 1);
    }
}

} // namespace

QString memoryTableName(const QString& sql)
{
    const auto m = intoMemory().match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// After each unquoted FROM or JOIN it reads names separated by commas, each with an optional AS
// and alias. It stops at a clause word or at any token that is not a word, so "FROM A x, B AS y
// JOIN C ON" gives A, B, C, and FROM (SELECT ... FROM T) yields only T. Each name is kept once,
// ignoring case, in the spelling first seen.
QStringList statementTables(const QString& sql)
{
    const QList<Token> t = tokens(sql);
    QStringList names;
    for (int i = 0; i < t.size(); ++i) {
        if (!t[i].word || t[i].quoted)
            continue;
        const QString w = t[i].text.toUpper();
        if (w != QLatin1String("FROM") && w != QLatin1String("JOIN"))
            continue;
        int j = i + 1;
        while (j < t.size() && t[j].word && !isClauseWord(t[j])) {
            if (!names.contains(t[j].text, Qt::CaseInsensitive))
                names << t[j].text;
            ++j;
            // alias, with or without AS
            if (j < t.size() && t[j].word && !t[j].quoted && t[j].text.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
                ++j;
            // The alias may be any word that is not a clause word; without a comma after it the
            // list ends, so FROM A B C takes only A.
            if (j < t.size() && t[j].word && !isClauseWord(t[j]))
                ++j;
            if (j < t.size() && t[j].text == QLatin1String(","))
                ++j;
            else
                break;
        }
    }
    return names;
}

bool runQuery(const QString& database, const QString& sql, const QVariantList& params, QueryResult* result,
              QString* error)
{
    *result = QueryResult();
    // columns is filled by the first callback before any row arrives, so the row callback can
    // convert each value through its field definition.
    QList<Column> columns;
    return runRows(
        database, sql, params, error,
        [&](const QList<Column>& cols) {
            columns = cols;
            for (const Column& c : cols)
                result->columns << c.name;
        },
        [&](sqlite3_stmt* st) {
            QVariantList row;
            for (int i = 0; i < columns.size(); ++i) {
                const Value v = columnValue(st, i);
                row << (columns[i].def ? fromStorage(*columns[i].def, v) : plainVariant(v));
            }
            result->rows << row;
        });
}

bool runSelectInto(const QString& database, const QString& sql, const QVariantList& params, QString* memoryTable,
                   QString* error, const QHash<QString, FieldType>& computedTypes)
{
    const auto m = intoMemory().match(sql);
    // Names that start with an underscore are refused along with missing or invalid ones.
    if (!m.hasMatch() || !validName(m.captured(1)) || m.captured(1).startsWith(QLatin1Char('_')))
        return fail(error, QStringLiteral("Errore nell'istruzione SQL: manca INTO MEMORY \"nome\""));
    const QString name = m.captured(1);
    QString select = sql;
    // The clause is replaced by a space rather than removed, so the words on either side stay
    // apart.
    select.replace(m.capturedStart(), m.capturedLength(), QStringLiteral(" "));

    QList<Column> columns;
    // All rows are read, and the session closed, before any memory table is deleted or created, so
    // the select may read the very memory table it replaces.
    std::vector<std::vector<Value>> rows;
    if (!runRows(
            database, select, params, error, [&](const QList<Column>& cols) { columns = cols; },
            [&](sqlite3_stmt* st) {
                std::vector<Value> row;
                for (int i = 0; i < columns.size(); ++i)
                    row.push_back(columnValue(st, i));
                rows.push_back(std::move(row));
            }))
        return false;

    TableDef def;
    for (int i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        FieldDef f;
        if (c.def) {
            f = *c.def;
            if (f.type == FieldType::AutoInc)
                f.type = FieldType::Integer; // values are kept as they are
        } else if (computedTypes.contains(c.name.toUpper()) || computedTypes.contains(c.name)) {
            // The upper-cased name is tried first, then the name as written. A String type keeps
            // the inferred width when the values are text too. Otherwise the given type is used,
            // with width 255 for String and 0 for the rest, so a column given as Boolean is a
            // Boolean field whatever its values were.
            const FieldType type = computedTypes.value(c.name.toUpper(), computedTypes.value(c.name));
            f = inferredField(c.name, rows, i);
            if (type != FieldType::String || f.type != FieldType::String)
                f = makeField(c.name, type, type == FieldType::String ? 255 : 0);
        } else {
            f = inferredField(c.name, rows, i);
        }
        def.fields << f;
    }
    // If deleteTable refuses to remove the old table, its error is passed on and nothing is
    // created.
    if (tableExists(kMemoryDatabase, name) && !deleteTable(kMemoryDatabase, name, error))
        return false;
    QString why;
    if (!createTable(kMemoryDatabase, name, def, &why))
        return fail(error, why);
    auto store = Store::memory();
    QStringList cols;
    QStringList marks;
    for (const FieldDef& f : def.fields) {
        cols << quoted(f.name);
        marks << QStringLiteral("?");
    }
    // A transaction is opened only when none is running. Inside a caller's transaction the inserts
    // join it and the outcome is left to the caller; on their own, either all rows go in or none
    // do.
    const bool outer = !store->inTransaction();
    if (outer)
        store->exec(QStringLiteral("BEGIN"), nullptr);
    Statement insert(store->db(), QStringLiteral("INSERT INTO \"main\".%1(%2) VALUES(%3)")
                                      .arg(quoted(name.toUpper()), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    bool ok = insert.ok();
    for (size_t r = 0; ok && r < rows.size(); ++r) {
        std::vector<Value> row = rows[r];
        for (int i = 0; i < def.fields.size(); ++i) {
            // Computed values follow the type chosen for their column.
            if (!columns[i].def && !row[size_t(i)].isNull())
                row[size_t(i)] = toStorage(def.fields[i], plainVariant(row[size_t(i)]));
        }
        // Values of columns taken from tables are inserted unchanged; the loop stops at the first
        // row that fails.
        ok = runStatement(store->db(), insert.get(), row, &why);
    }
    if (outer)
        store->exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), nullptr);
    // The half-filled table is removed. why holds the insert's engine message, and when it is
    // empty the statement's prepare error is used instead.
    if (!ok) {
        deleteTable(kMemoryDatabase, name, nullptr);
        return fail(error, QStringLiteral("Errore nell'istruzione SQL: %1").arg(why.isEmpty() ? insert.error() : why));
    }
    if (memoryTable)
        *memoryTable = name;
    return true;
}

} // namespace tables
