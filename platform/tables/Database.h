#pragma once
// Whole-table operations: create from definitions, test, delete, empty,
// read the definitions. "database" is a folder or "MEMORY".

#include "FieldDefs.h"

#include <QString>

namespace tables {

// The database name of the process-wide in-memory database.
inline const QString kMemoryDatabase = QStringLiteral("MEMORY");

// Creates the table; fails when a table of that name already exists.
bool createTable(const QString& database, const QString& name, const TableDef& def, QString* error = nullptr);
bool tableExists(const QString& database, const QString& name);
// Names of the tables of a folder (its *.DAT files, in upper case) or of "MEMORY".
QStringList tableNames(const QString& database);
// Deletes the table (its file, or the in-memory table); refused while open.
bool deleteTable(const QString& database, const QString& name, QString* error = nullptr);
// Removes every row; the auto-increment counter starts again from 1.
bool emptyTable(const QString& database, const QString& name, QString* error = nullptr);
bool readTableDef(const QString& database, const QString& name, TableDef* def, QString* error = nullptr);
// A cursor of this process has the table open, or (for a file) another
// process holds a lock on it.
bool isTableOpen(const QString& database, const QString& name);

// Counting of open cursors, kept by the cursor class.
void noteTableOpened(const QString& key);
void noteTableClosed(const QString& key);
QString openKey(const QString& database, const QString& name);

} // namespace tables
