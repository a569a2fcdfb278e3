#pragma once
// A database the engine works on: one table file (<TABLE>.DAT) or the
// process-wide in-memory database "MEMORY". A file is opened once per process
// and shared by every cursor on it; while open it holds a shared flock.

#include "Database.h"
#include "FileLock.h"
#include "Value.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tables {

// Name of the rows table inside a table file.
inline const QString kRowsTable = QStringLiteral("records");

class Store {
public:
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The open store of a table file, opening it when needed. A missing file,
    // a file that is not a database or a file in use elsewhere for an
    // exclusive operation gives nullptr and a message.
    static std::shared_ptr<Store> openFile(const QString& path, QString* error);
    // The store of the file when this process has it open.
    static std::shared_ptr<Store> findOpen(const QString& path);
    static std::shared_ptr<Store> memory();

    sqlite3* db() const { return m_db; }
    bool isMemory() const { return m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    bool readOnly() const { return m_readOnly; }

    bool exec(const QString& sql, QString* error);
    // Runs one statement without values through a kept prepared statement:
    // for the ones every post runs.
    bool execCached(const QString& sql, QString* error);
    // A prepared statement kept for the life of the store; reset and
    // unbound before it is handed out. Null with a message on failure.
    sqlite3_stmt* cached(const QString& sql, QString* error);
    QString message() const; // the engine's last message
    void finalizeCached();

    bool inTransaction() const;
    // Counts the changes made to the rows through this process, so cursors
    // know when rows they read ahead may be stale.
    quint64 generation() const { return m_generation; }
    void touch() { ++m_generation; }

private:
    Store() = default;
    static bool configure(sqlite3* db, QString* error);

    sqlite3* m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
    SharedFileLock m_lock;
    QHash<QString, sqlite3_stmt*> m_cache;
    quint64 m_generation = 1;
};

// Steps a statement to its end, binding the values first; resets it after.
bool runStatement(sqlite3* db, sqlite3_stmt* stmt, const std::vector<Value>& params, QString* error);

// A statement prepared for one use.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    QString error() const { return m_error; }
    bool bind(const std::vector<Value>& params);
    // SQLITE_ROW, SQLITE_DONE or an error code (message in error()).
    int step();

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_error;
};

QString engineMessage(sqlite3* db);
// Runs one or more statements without values.
bool execSql(sqlite3* db, const QString& sql, QString* error);
// Undoes what was done since the savepoint name was opened and ends it. A
// savepoint opened outside a transaction (outermost) is the transaction
// itself: it is rolled back whole, also when its release was refused (the
// commit found the file in use), so the connection never keeps it open and
// its lock held.
void abandonSavepoint(sqlite3* db, const QString& name, bool outermost);
void registerFunctions(sqlite3* db);

} // namespace tables
