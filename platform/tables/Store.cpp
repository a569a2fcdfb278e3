/*
 * Keeps the engine connections behind table files: one Store per file, shared through a registry
 * of weak pointers keyed by the cleaned absolute path, plus one in-memory connection created on
 * first use. Both kinds of connection go through configure, which sets a busy timeout, registers
 * tb_fold and tb_match and checks that the file really is a database. The free helpers run SQL or
 * prepared statements and turn engine failures into Italian messages through engineMessage.
 * Prepared statements are either cached in a Store until it is destroyed, or owned by a Statement
 * that finalizes them.
 */
#include "Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace tables {

namespace {

// Weak pointers stop the registry from keeping a Store alive; an entry is reused only while some
// caller still owns the store.
QHash<QString, std::weak_ptr<Store>>& openStores()
{
    static QHash<QString, std::weak_ptr<Store>> stores;
    return stores;
}

QString canonicalKey(const QString& path)
{
    // Only makes the path absolute and removes ".", ".." and doubled separators; links and letter
    // case are not resolved, so such spellings of one file get different keys.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString utf8Arg(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    // A null text pointer gives an empty string; the byte count from the engine is used instead of
    // scanning for a terminator.
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// tb_fold(x): x folded for case-insensitive comparison.
void foldFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQLITE_TRANSIENT makes the engine copy the bytes, since b is freed when the function
    // returns.
    const QByteArray b = utf8Arg(argv[0]).toCaseFolded().toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// tb_match(value, pattern, mode): 0 prefix, 1 anywhere; bit 2 ignores case.
void matchFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A NULL value or pattern gives 0 rather than NULL, so the result is always a plain 0 or 1.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const int mode = sqlite3_value_int(argv[2]);
    const Qt::CaseSensitivity cs = (mode & 2) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString value = utf8Arg(argv[0]);
    const QString pattern = utf8Arg(argv[1]);
    // Mode 3 searches anywhere, ignoring case; mode 0 is a case-sensitive prefix test. An empty
    // pattern matches every non-null value.
    const bool hit = (mode & 1) ? value.contains(pattern, cs) : value.startsWith(pattern, cs);
    sqlite3_result_int(ctx, hit ? 1 : 0);
}

} // namespace

void registerFunctions(sqlite3* db)
{
    // Marking both deterministic lets the engine use them in index expressions; the registration
    // results are not checked.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "tb_fold", 1, flags, nullptr, foldFunction, nullptr, nullptr);
    sqlite3_create_function(db, "tb_match", 3, flags, nullptr, matchFunction, nullptr, nullptr);
}

QString engineMessage(sqlite3* db)
{
    if (!db)
        return QStringLiteral("tabella non aperta");
    // sqlite3_extended_errcode gives the extended code even though configure leaves extended
    // result codes off, so the constraint kinds can be told apart; the low byte is the primary
    // code.
    const int code = sqlite3_extended_errcode(db);
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return QStringLiteral("valore già presente in un campo che non ammette doppioni");
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("un campo obbligatorio è vuoto");
    default:
        break;
    }
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return QString(); // nothing went wrong in the engine: the caller says what did
    case SQLITE_NOTADB:
        return QStringLiteral("il file non è una tabella o è danneggiato");
    case SQLITE_CORRUPT:
        return QStringLiteral("il file della tabella è danneggiato");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("la tabella è in uso da parte di un altro programma");
    case SQLITE_READONLY:
        return QStringLiteral("la tabella è di sola lettura");
    case SQLITE_CANTOPEN:
        return QStringLiteral("impossibile aprire il file della tabella");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("accesso alla tabella negato");
    case SQLITE_FULL:
        return QStringLiteral("spazio su disco esaurito");
    case SQLITE_IOERR:
        return QStringLiteral("errore di lettura o scrittura del disco");
    case SQLITE_NOMEM:
        return QStringLiteral("memoria esaurita");
    case SQLITE_TOOBIG:
        return QStringLiteral("valore troppo grande");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("valore non consentito");
    case SQLITE_MISMATCH:
        return QStringLiteral("tipo di valore non consentito");
    case SQLITE_INTERRUPT:
        return QStringLiteral("operazione interrotta");
    default:
        break;
    }
    // A statement the table does not fit (a field or table that is missing).
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    // The engine's text after the prefix is kept, so "no such table: T" becomes "tabella mancante:
    // T".
    if (text.startsWith(QLatin1String("no such table")))
        return QStringLiteral("tabella mancante") + text.mid(13);
    if (text.startsWith(QLatin1String("no such column")))
        return QStringLiteral("campo mancante") + text.mid(14);
    return QStringLiteral("errore del motore delle tabelle (codice %1)").arg(code);
}

// Cached statements are finalized first, since otherwise sqlite3_close_v2 keeps the connection
// alive until they are gone. The registry entry is removed only when it has expired, so an entry
// put there by a newer Store for the same path stays. The memory store has no path and is never
// listed.
Store::~Store()
{
    finalizeCached();
    if (m_db)
        sqlite3_close_v2(m_db);
    if (!m_path.isEmpty() && openStores().value(m_path).expired())
        openStores().remove(m_path);
}

bool Store::configure(sqlite3* db, QString* error)
{
    // Waits up to two seconds for another connection's lock before an operation fails with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_extended_result_codes(db, 0);
    registerFunctions(db);
    // Reading the schema proves the file is a database.
    char* msg = nullptr;
    // Opening does not read the file, so this query is what makes a non-database fail here rather
    // than at its first use. The engine's msg is only freed; engineMessage builds the text.
    const int rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL; SELECT count(*) FROM sqlite_schema;", nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        if (error)
            *error = engineMessage(db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

std::shared_ptr<Store> Store::findOpen(const QString& path)
{
    // Never opens a file: returns the live Store for the path, or null.
    return openStores().value(canonicalKey(path)).lock();
}

std::shared_ptr<Store> Store::openFile(const QString& path, QString* error)
{
    const QString key = canonicalKey(path);
    if (auto open = openStores().value(key).lock())
        return open;
    // A missing file is refused with its own message before the engine is asked.
    if (!QFileInfo(key).isFile()) {
        if (error)
            *error = QStringLiteral("Il file %1 non esiste").arg(QDir::toNativeSeparators(key));
        return nullptr;
    }
    std::shared_ptr<Store> store(new Store);
    store->m_path = key;
    const QByteArray name = QFile::encodeName(key);
    int rc = sqlite3_open_v2(name.constData(), &store->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open can still leave a handle, which must be closed. The file is then tried
    // read-only and the Store marked so; if that open fails too, the whole call fails.
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(store->m_db);
        store->m_db = nullptr;
        rc = sqlite3_open_v2(name.constData(), &store->m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        store->m_readOnly = true;
    }
    QString why;
    // configure's message is preferred, else the engine handle's. On return the unlisted Store is
    // released, which closes its handle.
    if (rc != SQLITE_OK || !configure(store->m_db, &why)) {
        if (error)
            *error = QStringLiteral("Impossibile aprire il file %1: %2")
                         .arg(QDir::toNativeSeparators(key), why.isEmpty() ? engineMessage(store->m_db) : why);
        return nullptr;
    }
    // The file lock is taken and the store listed only after the file has opened as a database.
    store->m_lock.acquire(key);
    openStores().insert(key, store);
    return store;
}

std::shared_ptr<Store> Store::memory()
{
    // Created on the first call and kept until the program ends; it is never listed, and its open
    // and configure results are not checked.
    static std::shared_ptr<Store> store = [] {
        std::shared_ptr<Store> s(new Store);
        sqlite3_open_v2(":memory:", &s->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        configure(s->m_db, nullptr);
        return s;
    }();
    return store;
}

bool execSql(sqlite3* db, const QString& sql, QString* error)
{
    char* msg = nullptr;
    // Can run several statements separated by semicolons; the error comes from engineMessage, not
    // from msg.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        if (error)
            *error = engineMessage(db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

void abandonSavepoint(sqlite3* db, const QString& name, bool outermost)
{
    // At the outermost level the whole transaction is rolled back. Otherwise ROLLBACK TO undoes
    // the work since the savepoint and RELEASE then removes the savepoint, which ROLLBACK TO alone
    // leaves in place. name goes into the text unquoted.
    if (outermost)
        execSql(db, QStringLiteral("ROLLBACK"), nullptr);
    else
        execSql(db, QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(name), nullptr);
}

bool Store::exec(const QString& sql, QString* error)
{
    return execSql(m_db, sql, error);
}

bool Store::execCached(const QString& sql, QString* error)
{
    // Prepares once per distinct text and steps to the end with no parameters.
    sqlite3_stmt* stmt = cached(sql, error);
    return stmt && runStatement(m_db, stmt, {}, error);
}

sqlite3_stmt* Store::cached(const QString& sql, QString* error)
{
    // Lookup is by exact text. A reused statement is reset and unbound so nothing from its earlier
    // run carries over. The Store keeps ownership until finalizeCached or its destruction.
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT tells the engine the statement will be kept and reused.
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
        != SQLITE_OK) {
        if (error)
            *error = engineMessage(m_db);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    m_cache.insert(sql, stmt);
    return stmt;
}

void Store::finalizeCached()
{
    for (sqlite3_stmt* s : std::as_const(m_cache))
        sqlite3_finalize(s);
    m_cache.clear();
}

QString Store::message() const
{
    return engineMessage(m_db);
}

bool Store::inTransaction() const
{
    // Autocommit is off between BEGIN and COMMIT or ROLLBACK, and while a savepoint opened outside
    // one is active.
    return sqlite3_get_autocommit(m_db) == 0;
}

bool runStatement(sqlite3* db, sqlite3_stmt* stmt, const std::vector<Value>& params, QString* error)
{
    // Parameters bind to positions 1, 2, … in order, and bind results are not checked; any rows
    // are stepped past and dropped.
    for (size_t i = 0; i < params.size(); ++i)
        bindValue(stmt, int(i) + 1, params[i]);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    // The message is taken before the reset. The statement is reset and unbound on success and on
    // failure, so it can run again, as cached statements do.
    const bool ok = rc == SQLITE_DONE;
    if (!ok && error)
        *error = engineMessage(db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

Statement::Statement(sqlite3* db, const QString& sql)
    : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    // On failure the message is kept and the handle set to null, so ok() reports false and the
    // destructor finalizes only a null.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        m_error = engineMessage(db);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

bool Statement::bind(const std::vector<Value>& params)
{
    // Binding stops at the first failure and leaves the earlier values bound.
    for (size_t i = 0; i < params.size(); ++i)
        if (bindValue(m_stmt, int(i) + 1, params[i]) != SQLITE_OK) {
            m_error = engineMessage(m_db);
            return false;
        }
    return true;
}

int Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    // Only real failures set the message; SQLITE_ROW and SQLITE_DONE leave any earlier message as
    // it was.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_error = engineMessage(m_db);
    return rc;
}

} // namespace tables
