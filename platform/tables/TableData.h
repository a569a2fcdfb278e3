#pragma once
// What the cursors on one table share: the database, the rows table's name,
// the definition read from the catalogue and the prepared statements.

#include "FieldDefs.h"
#include "Store.h"

#include <QHash>

#include <memory>

namespace tables {

class TableData {
public:
    // The shared data of table "name" in the folder or in "MEMORY"; opens
    // the file when no cursor has it open yet.
    static std::shared_ptr<TableData> open(const QString& database, const QString& name, QString* error);

    Store& store() const { return *m_store; }
    const std::shared_ptr<Store>& storePtr() const { return m_store; }
    const QString& rows() const { return m_rows; }   // rows table inside the database
    const QString& name() const { return m_name; }   // table name for messages
    const TableDef& def() const { return m_def; }
    // Column number of a field name (ignores case), -1 when absent.
    int column(const QString& name) const { return m_columns.value(name.toUpper(), -1); }

    QString selectRowSql() const { return m_selectRow; } // all fields by rowid
    const QString& columnList() const { return m_columnList; } // all fields, quoted, comma-separated
    QString insertSql() const { return m_insert; }       // all fields
    QString selectBlockSql() const { return m_selectBlock; } // rowid and all fields of kBlockRows rowids
    static constexpr int kBlockRows = 64;
    QString rowsRef() const;                              // "main"."rows"

private:
    TableData() = default;
    std::shared_ptr<Store> m_store;
    QString m_rows;
    QString m_name;
    TableDef m_def;
    QHash<QString, int> m_columns;
    QString m_selectRow;
    QString m_insert;
    QString m_selectBlock;
    QString m_columnList;
};

// The file of a table in a folder: <folder>/<NAME>.DAT, or an existing file
// whose name matches ignoring case.
QString tableFilePath(const QString& folder, const QString& name);
bool isMemoryDatabase(const QString& database);

// Where a table lives: the store and the rows table name; the store is
// null when the table does not exist (and for a file, when it cannot be opened).
struct TableLocation {
    std::shared_ptr<Store> store;
    QString rows;
    QString path; // file path, empty for MEMORY
};
TableLocation locateTable(const QString& database, const QString& name, QString* error);

} // namespace tables
