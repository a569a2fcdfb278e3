// Editing rows through a cursor: append, edit, post, cancel, delete.

#include "Table.h"

#include "Catalogue.h"
#include "Store.h"
#include "TableData.h"

#include <sqlite3.h>

namespace tables {

namespace {

// Builds the message for a failed insert or update. The low byte of a result code is its primary
// code, so every extended constraint result reads as a duplicate key. Any other failure carries
// the engine's own message.
QString postFailure(const QString& table, sqlite3* db, int rc)
{
    if ((rc & 0xff) == SQLITE_CONSTRAINT)
        return QStringLiteral("Chiave duplicata nella tabella %1").arg(table);
    return QStringLiteral("Impossibile registrare il record nella tabella %1: %2").arg(table, engineMessage(db));
}

// The largest value of the table's auto-increment fields, 0 when none.
qint64 largestAutoInc(sqlite3* db, const QString& rowsRef, const TableDef& def)
{
    // Starts at 0, so a table with no auto-increment field gives 0. So does an empty table, where
    // max() is NULL and sqlite3_column_int64 reads it as 0.
    qint64 largest = 0;
    for (const FieldDef& f : def.fields) {
        if (f.type != FieldType::AutoInc)
            continue;
        // One query is run per auto-increment field. A statement that does not prepare is skipped,
        // not reported.
        Statement top(db, QStringLiteral("SELECT max(%1) FROM %2").arg(quoted(f.name), rowsRef));
        if (top.ok() && top.step() == SQLITE_ROW)
            largest = qMax(largest, sqlite3_column_int64(top.get(), 0));
    }
    return largest;
}

} // namespace

// The buffer gets one null Value per column and no column is marked changed, so post() inserts
// nulls for every field left untouched.
bool Table::append()
{
    if (!checkBrowseMode())
        return false;
    m_buffer.assign(m_row.size(), Value());
    m_changed.assign(m_row.size(), false);
    m_state = DataSetState::Insert;
    notify(Change::RecordChanged);
    return true;
}

// When the cursor is already editing or inserting this succeeds without reloading anything. With
// no current row, ensureList is tried once before failing, since the list may not have been read
// yet.
bool Table::edit()
{
    if (!m_data)
        return fail(QStringLiteral("La tabella %1 non è aperta").arg(m_tableName));
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return true;
    if (m_current == 0)
        ensureList();
    if (m_current == 0)
        return fail(QStringLiteral("La tabella %1 non ha un record corrente").arg(m_tableName));
    // Clearing m_rowLoaded makes loadRow read the row again, so the buffer starts from the stored
    // values and not from an older copy.
    m_rowLoaded = false;
    loadRow();
    m_buffer = m_row;
    m_changed.assign(m_row.size(), false);
    m_state = DataSetState::Edit;
    return true;
}

// Outside edit or insert this does nothing, and sends no notification either.
void Table::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    m_state = DataSetState::Browse;
    m_buffer.clear();
    m_changed.clear();
    m_rowLoaded = false;
    notify(Change::RecordChanged);
}

// Tells whether changing this column can change where the row falls in the cursor's order or
// whether it is in the list. That is true for a column of the current index, of the active range,
// or of the filter while filtering is on. Names are matched ignoring case.
bool Table::orderDependsOn(int column) const
{
    const QString& name = m_data->def().fields[column].name;
    auto has = [&name](const QStringList& list) {
        for (const QString& f : list)
            if (f.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (const IndexDef* ix = currentIndex(); ix && has(ix->fields))
        return true;
    return has(m_rangeFields) || (m_filtered && has(m_filterFields));
}

// Writes the buffer inside the savepoint post_row: an insert of every column, or an update of the
// changed ones. On any failure the savepoint is abandoned and the cursor stays in edit or insert
// state, so the caller can correct the buffer and post again, or cancel.
bool Table::post(QString* error)
{
    if (!m_data)
        return fail(QStringLiteral("La tabella %1 non è aperta").arg(m_tableName), error);
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return true;
    Store& store = m_data->store();
    sqlite3* db = store.db();
    const TableDef& def = m_data->def();
    const bool inserting = m_state == DataSetState::Insert;
    bool moved = false;
    QString why;

    // Outside a transaction of the caller's the savepoint is the transaction:
    // releasing it commits.
    const bool ownTransaction = !store.inTransaction();
    if (!store.execCached(QStringLiteral("SAVEPOINT post_row"), &why))
        return fail(QStringLiteral("Impossibile registrare il record nella tabella %1: %2").arg(m_tableName, why), error);
    // Every failure after the savepoint is opened goes through here, so nothing half-written stays
    // behind.
    auto rollback = [&](const QString& text) {
        abandonSavepoint(db, QStringLiteral("post_row"), ownTransaction);
        return fail(text, error);
    };

    if (inserting) {
        // values is a working copy, so numbering never alters m_buffer. number() restarts from
        // m_buffer, so a second pass drops the first pass's numbers.
        std::vector<Value> values = m_buffer;
        bool numbered = false; // an auto-increment value was given here
        // Gives the auto-increment fields the values from `next` on; the
        // counter is left past them.
        const auto number = [&](qint64 next) {
            values = m_buffer;
            for (int i = 0; i < def.fields.size(); ++i) {
                if (def.fields[i].type != FieldType::AutoInc)
                    continue;
                Value& v = values[size_t(i)];
                // With explicit auto-increment, an integer already in the buffer is kept and the
                // counter is pushed past it. For example, counter 5 with a given 9 makes next 10,
                // while a given 3 leaves next at 5.
                if (m_explicitAutoInc && v.kind == Value::Int) {
                    next = qMax(next, v.i + 1);
                } else {
                    v = Value::integer(next++);
                    numbered = true;
                }
            }
            // The counter is written inside the savepoint, so it rolls back with the row when the
            // insert fails.
            return writeInfo(store, m_data->rows(), kInfoAutoInc, next, &why);
        };
        // Binds every column in order, parameter 1 onwards, then resets the cached statement so it
        // can be reused. It returns SQLITE_ERROR with why set when no statement could be had.
        const auto insert = [&]() {
            sqlite3_stmt* st = store.cached(m_data->insertSql(), &why);
            if (!st)
                return SQLITE_ERROR;
            for (size_t i = 0; i < values.size(); ++i)
                bindValue(st, int(i) + 1, values[i]);
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            return rc;
        };
        // qMax with 1 makes a missing or zero counter start at 1: the first row gets 1 and the
        // counter is stored as 2.
        if (def.hasAutoInc() && !number(qMax<qint64>(1, readInfo(store, m_data->rows(), kInfoAutoInc))))
            return rollback(QStringLiteral("Impossibile registrare il record nella tabella %1: %2").arg(m_tableName, why));
        int rc = insert();
        // A counter below the keys the table holds (a damaged or older file)
        // would fail every append: it is moved past them and the row numbered
        // again.
        if ((rc & 0xff) == SQLITE_CONSTRAINT && numbered) {
            // The retry happens once, and only when this post chose a number. For example, counter
            // 4 with a largest key of 10 gives the row 11 and stores 12.
            const qint64 past = largestAutoInc(db, m_data->rowsRef(), def) + 1;
            if (!number(past))
                return rollback(QStringLiteral("Impossibile registrare il record nella tabella %1: %2").arg(m_tableName, why));
            rc = insert();
        }
        if (rc == SQLITE_ERROR && !why.isEmpty())
            return rollback(QStringLiteral("Impossibile registrare il record nella tabella %1: %2").arg(m_tableName, why));
        if (rc != SQLITE_DONE)
            return rollback(postFailure(m_tableName, db, rc));
        // The new row becomes current. Its place in the cursor's order is unknown, so moved makes
        // the list be read again.
        m_current = sqlite3_last_insert_rowid(db);
        moved = true;
    } else {
        // Only changed columns go into SET, and auto-increment ones only when explicit values are
        // allowed. With columns A and C changed, the statement is UPDATE … SET "A" = ?,"C" = ?
        // WHERE rowid = ?, with the rowid bound last.
        QStringList sets;
        std::vector<Value> params;
        for (size_t i = 0; i < m_changed.size(); ++i) {
            if (!m_changed[i])
                continue;
            if (def.fields[int(i)].type == FieldType::AutoInc && !m_explicitAutoInc)
                continue;
            sets << quoted(def.fields[int(i)].name) + QStringLiteral(" = ?");
            params.push_back(m_buffer[i]);
            if (orderDependsOn(int(i)))
                moved = true;
        }
        // With nothing changed no statement runs, the savepoint is released and the post still
        // succeeds.
        if (!sets.isEmpty()) {
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(m_data->rowsRef(), sets.join(QLatin1Char(',')));
            sqlite3_stmt* st = store.cached(sql, &why);
            if (!st)
                return rollback(QStringLiteral("Impossibile registrare il record nella tabella %1: %2").arg(m_tableName, why));
            params.push_back(Value::integer(m_current));
            for (size_t i = 0; i < params.size(); ++i)
                bindValue(st, int(i) + 1, params[i]);
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE)
                return rollback(postFailure(m_tableName, db, rc));
            // Zero changed rows means the rowid no longer exists in the rows table.
            if (sqlite3_changes(db) == 0)
                return rollback(QStringLiteral("Il record è stato eliminato dalla tabella %1").arg(m_tableName));
        }
    }
    // When the savepoint is the transaction, releasing it commits. Otherwise its changes join the
    // caller's transaction.
    if (!store.execCached(QStringLiteral("RELEASE post_row"), &why))
        return rollback(QStringLiteral("Impossibile registrare il record nella tabella %1: %2").arg(m_tableName, why));

    store.touch();
    m_state = DataSetState::Browse;
    m_buffer.clear();
    m_changed.clear();
    m_rowLoaded = false;
    if (moved) {
        // Read again when next needed, so a run of appends stays cheap.
        m_listDirty = true;
        // After an append the cursor is on the new row, so it is neither before the first row nor
        // past the last.
        if (inserting)
            m_eof = m_bof = false;
    }
    m_error.clear();
    if (afterPost)
        afterPost(*this);
    notify(moved ? Change::Reset : Change::RecordChanged);
    return true;
}

bool Table::deleteRecord(QString* error)
{
    if (!m_data)
        return fail(QStringLiteral("La tabella %1 non è aperta").arg(m_tableName), error);
    // An unposted new row is just discarded and nothing is deleted. Pending edits are dropped by
    // the cancel() below before the current row is deleted.
    if (m_state == DataSetState::Insert) {
        cancel();
        return true;
    }
    cancel();
    ensureList();
    if (m_current == 0)
        return fail(QStringLiteral("La tabella %1 è vuota").arg(m_tableName), error);
    QString why;
    sqlite3_stmt* st = m_data->store().cached(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(m_data->rowsRef()), &why);
    if (!st)
        return fail(QStringLiteral("Impossibile eliminare il record dalla tabella %1: %2").arg(m_tableName, why), error);
    sqlite3_bind_int64(st, 1, m_current);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    m_data->store().touch();
    if (rc != SQLITE_DONE)
        return fail(QStringLiteral("Impossibile eliminare il record dalla tabella %1: %2")
                        .arg(m_tableName, m_data->store().message()),
                    error);
    // When the list still holds the deleted rowid at the cursor's position, it is erased in place
    // and the position map is marked stale. Otherwise the whole list is read again.
    if (m_pos >= 0 && m_pos < int(m_rowids.size()) && m_rowids[size_t(m_pos)] == m_current) {
        m_rowids.erase(m_rowids.begin() + m_pos);
        m_positionsValid = false;
    } else {
        m_listDirty = true;
        reloadList();
    }
    // This is measured before moving. For example, deleting position 2 of 3 rows leaves 2 rows, so
    // wasLast is true, the cursor moves to position 1 and eof is set. Deleting position 0 stays at
    // 0, which now holds the former second row.
    const bool wasLast = m_pos >= int(m_rowids.size());
    if (m_rowids.empty()) {
        moveTo(-1);
        m_eof = m_bof = true;
    } else {
        moveTo(qMin(m_pos, int(m_rowids.size()) - 1));
        m_eof = wasLast;
        m_bof = false;
    }
    m_error.clear();
    if (afterDelete)
        afterDelete(*this);
    scrolled();
    notify(Change::Reset);
    return true;
}

} // namespace tables
