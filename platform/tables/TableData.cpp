/*
 * Resolves a database and table name to a Store plus the name of its rows table, then builds the
 * TableData that every cursor on that table shares. "MEMORY", matched in any case, maps each table
 * to a table named by its upper-case name inside the one in-memory store. A folder maps each table
 * to its own <NAME>.DAT file, whose rows sit in kRowsTable. open() reads and checks the
 * definition, then prepares the SQL texts the cursors run: a column map, a single-row select, a
 * kBlockRows-row select and an insert.
 */
#include "TableData.h"

#include "Catalogue.h"

#include <QDir>
#include <QFileInfo>

namespace tables {

bool isMemoryDatabase(const QString& database)
{
    return database.compare(kMemoryDatabase, Qt::CaseInsensitive) == 0;
}

QString tableFilePath(const QString& folder, const QString& name)
{
    // The exact upper-case file name is tried first, then a case-insensitive match among the
    // folder's files, so "indice.dat" is found for INDICE. With neither, the upper-case path is
    // returned so the open failure names it.
    const QString file = name.toUpper() + QStringLiteral(".DAT");
    const QDir dir(folder);
    if (dir.exists(file))
        return dir.filePath(file);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(file, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(file);
}

TableLocation locateTable(const QString& database, const QString& name, QString* error)
{
    TableLocation loc;
    // An invalid name gives a location with a null store, which TableData::open treats as failure.
    if (!validName(name)) {
        if (error)
            *error = QStringLiteral("Nome di tabella non valido: %1").arg(name);
        return loc;
    }
    if (isMemoryDatabase(database)) {
        loc.store = Store::memory();
        loc.rows = name.toUpper();
        return loc;
    }
    loc.path = tableFilePath(database, name);
    loc.rows = kRowsTable;
    loc.store = Store::openFile(loc.path, error);
    return loc;
}

std::shared_ptr<TableData> TableData::open(const QString& database, const QString& name, QString* error)
{
    QString why;
    TableLocation loc = locateTable(database, name, &why);
    auto fail = [&](const QString& text) -> std::shared_ptr<TableData> {
        if (error)
            *error = QStringLiteral("Impossibile aprire la tabella %1: %2").arg(name, text);
        return nullptr;
    };
    if (!loc.store)
        return fail(why);
    std::shared_ptr<TableData> data(new TableData);
    data->m_store = loc.store;
    data->m_rows = loc.rows;
    data->m_name = name.toUpper();
    if (!readDefinition(loc.store->db(), QStringLiteral("main"), loc.rows, &data->m_def, &why))
        return fail(loc.store->isMemory() ? QStringLiteral("la tabella non esiste in memoria") : why);
    if (!checkColumns(loc.store->db(), QStringLiteral("main"), loc.rows, data->m_def, &why))
        return fail(why);
    QStringList cols;
    QStringList marks;
    for (int i = 0; i < data->m_def.fields.size(); ++i) {
        data->m_columns.insert(data->m_def.fields[i].name.toUpper(), i);
        cols << quoted(data->m_def.fields[i].name);
        marks << QStringLiteral("?");
    }
    const QString ref = data->rowsRef();
    data->m_columnList = cols.join(QLatin1Char(','));
    data->m_selectRow = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(cols.join(QLatin1Char(',')), ref);
    QStringList block;
    // The mark count is fixed, so one prepared statement serves every block; readRows binds as
    // many rowids as it has.
    for (int i = 0; i < kBlockRows; ++i)
        block << QStringLiteral("?");
    data->m_selectBlock = QStringLiteral("SELECT rowid,%1 FROM %2 WHERE rowid IN (%3)")
                              .arg(cols.join(QLatin1Char(',')), ref, block.join(QLatin1Char(',')));
    data->m_insert = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(ref, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return data;
}

QString TableData::rowsRef() const
{
    // The name is always qualified with the "main" schema and quoted.
    return QStringLiteral("\"main\".") + quoted(m_rows);
}

} // namespace tables
