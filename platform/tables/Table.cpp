/*
 * Implements the table cursor on top of a shared TableData and its Store. Opening builds the Field
 * objects and two name lookups. The visible rows live only as a list of rowids, selected in index
 * order under the range and filter conditions and read again lazily whenever m_listDirty is set.
 * Navigation moves a position in that list, and loadRow reads the values of the current row on
 * demand through a read-ahead cache keyed by rowid. That cache is dropped whenever the store's
 * generation changes. While in Edit or Insert, field reads and writes go to m_buffer, and every
 * move first posts the pending edit through checkBrowseMode.
 */
#include "Table.h"

#include "Catalogue.h"
#include "Database.h"
#include "Filter.h"
#include "Store.h"
#include "TableData.h"

#include <sqlite3.h>

namespace tables {

namespace {

// A single default Value, so valueAt can hand out a reference for an out-of-range index without
// returning a temporary.
const Value& nullValue()
{
    static const Value v;
    return v;
}

} // namespace

Table::Table() = default;

Table::~Table()
{
    // Observers are dropped before close(), so its Reset notification reaches none of them while
    // the cursor is being destroyed.
    m_observers.clear();
    close();
}

const TableDef& Table::definition() const
{
    // Gives a valid reference to an empty definition while the cursor is closed.
    static const TableDef empty;
    return m_data ? m_data->def() : empty;
}

const IndexDef* Table::currentIndex() const
{
    return m_data ? m_data->def().index(m_indexName) : nullptr;
}

bool Table::exists() const
{
    return tableExists(m_database, m_tableName);
}

bool Table::fail(const QString& text, QString* error)
{
    m_error = text;
    if (error)
        *error = text;
    return false;
}

bool Table::open(QString* error)
{
    // Calling open() again on an open cursor changes nothing and succeeds.
    if (m_data)
        return true;
    QString why;
    auto data = TableData::open(m_database, m_tableName, &why);
    if (!data)
        return fail(why, error);
    // The index is checked before anything is stored, so a bad index name leaves the cursor
    // closed.
    if (!m_indexName.isEmpty() && !data->def().index(m_indexName))
        return fail(QStringLiteral("Impossibile aprire la tabella %1: l'indice %2 non esiste").arg(m_tableName, m_indexName),
                    error);
    m_data = data;
    const TableDef& def = m_data->def();
    // Each field is registered under its name as defined and its upper-case name; findField tries
    // them in that order. m_fields is a deque, so emplace_back keeps earlier Field references
    // valid.
    for (int i = 0; i < def.fields.size(); ++i) {
        m_fields.emplace_back(this, i, def.fields[i]);
        m_fieldIndex.insert(def.fields[i].name.toUpper(), i);
        m_fieldExact.insert(def.fields[i].name, i);
    }
    m_invalidField = std::make_unique<Field>(this, -1, FieldDef());
    m_row.assign(def.fields.size(), Value());
    m_state = DataSetState::Browse;
    // The key is kept so close() reports the same key to noteTableClosed even if the names change
    // meanwhile.
    m_openKey = openKey(m_database, m_tableName);
    noteTableOpened(m_openKey);
    // A filter set while closed is translated only now. On failure the cursor is closed again, so
    // it is never open with an untranslated filter. The text is copied because fail() assigns it
    // to m_error.
    if (!m_filterText.isEmpty() && !translateCurrentFilter()) {
        const QString text = m_error;
        close();
        return fail(text, error);
    }
    // With no current rowid and a dirty list, first() reads the list and lands on position 0.
    m_listDirty = true;
    m_current = 0;
    m_error.clear();
    first();
    return true;
}

void Table::close()
{
    if (!m_data)
        return;
    // Nothing below runs for a closed cursor, so observers get Reset only when an open cursor
    // closes.
    noteTableClosed(m_openKey);
    m_data.reset();
    m_fields.clear();
    m_fieldIndex.clear();
    m_fieldExact.clear();
    m_ahead.clear();
    m_rowids.clear();
    m_positions.clear();
    m_positionsValid = false;
    m_row.clear();
    m_buffer.clear();
    m_changed.clear();
    m_rowLoaded = false;
    m_current = 0;
    m_pos = -1;
    m_eof = m_bof = true;
    m_state = DataSetState::Inactive;
    m_rangeSql.clear();
    m_rangeParams.clear();
    m_rangeFields.clear();
    m_filterSql.clear();
    m_filterParams.clear();
    m_filterFields.clear();
    notify(Change::Reset);
}

bool Table::setIndexName(const QString& name)
{
    // While closed, the name is only stored, and open() checks it.
    if (m_data && !m_data->def().index(name))
        return fail(QStringLiteral("L'indice %1 non esiste nella tabella %2").arg(name, m_tableName));
    m_indexName = name;
    if (m_data) {
        // A pending edit is posted first. The range is dropped because its conditions were built
        // on the old index's fields. ensureList keeps the current rowid, now at its position in
        // the new order.
        if (!checkBrowseMode())
            return false;
        m_rangeSql.clear();
        m_rangeParams.clear();
        m_rangeFields.clear();
        m_listDirty = true;
        ensureList();
        scrolled();
    }
    return true;
}

// ---- the list of rows -------------------------------------------------

QString Table::whereClause(std::vector<Value>* params) const
{
    // Range and filter conditions are joined with AND. Their values are appended in the same order
    // as their "?" marks, so they bind 1-based in sequence. The filter counts only while
    // m_filtered is on.
    QStringList parts;
    if (!m_rangeSql.isEmpty()) {
        parts << m_rangeSql;
        params->insert(params->end(), m_rangeParams.begin(), m_rangeParams.end());
    }
    if (m_filtered && !m_filterSql.isEmpty()) {
        parts << m_filterSql;
        params->insert(params->end(), m_filterParams.begin(), m_filterParams.end());
    }
    return parts.join(QStringLiteral(" AND "));
}

bool Table::reloadList()
{
    std::vector<Value> params;
    const QString where = whereClause(&params);
    const QString sql = QStringLiteral("SELECT rowid FROM %1%2 ORDER BY %3")
                            .arg(m_data->rowsRef(), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where,
                                 orderTerms(currentIndex()));
    QString why;
    // The prepared statement is cached under its SQL text, so each distinct where/order
    // combination keeps its own statement in the store.
    sqlite3_stmt* st = m_data->store().cached(sql, &why);
    // The old list is cleared before the prepare result is checked, so a failure leaves an empty
    // list rather than a stale one. The list is marked clean either way, so the read is not
    // retried on every move.
    m_rowids.clear();
    m_positions.clear();
    m_positionsValid = false;
    m_listDirty = false;
    if (!st)
        return fail(QStringLiteral("Errore di lettura della tabella %1: %2").arg(m_tableName, why));
    for (size_t i = 0; i < params.size(); ++i)
        bindValue(st, int(i) + 1, params[i]);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        m_rowids.push_back(sqlite3_column_int64(st, 0));
    // The reset lets the cached statement be stepped again on the next reload.
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        return fail(QStringLiteral("Errore di lettura della tabella %1: %2").arg(m_tableName, m_data->store().message()));
    return true;
}

bool Table::ensureList()
{
    if (!m_data)
        return false;
    if (!m_listDirty)
        return true;
    // The current rowid keeps its new position. If that row is gone, the old position is clamped:
    // with old position 9 and 5 rows left, the cursor goes to position 4. An empty list gives
    // position -1 and rowid 0.
    const int oldPos = m_pos;
    const bool ok = reloadList();
    int p = m_current ? positionOf(m_current) : -1;
    if (p < 0 && !m_rowids.empty())
        p = qBound(0, oldPos, int(m_rowids.size()) - 1);
    m_pos = p;
    const qint64 now = p >= 0 ? m_rowids[size_t(p)] : 0;
    // The row values are read again only when the current rowid actually changed.
    if (now != m_current)
        m_rowLoaded = false;
    m_current = now;
    if (m_rowids.empty())
        m_eof = m_bof = true;
    return ok;
}

int Table::positionOf(qint64 rowid)
{
    // The rowid-to-position map is built on the first lookup after the list is read, so plain
    // walks never pay for it.
    if (!m_positionsValid) {
        m_positions.clear();
        m_positions.reserve(int(m_rowids.size()));
        for (size_t i = 0; i < m_rowids.size(); ++i)
            m_positions.insert(m_rowids[i], int(i));
        m_positionsValid = true;
    }
    return m_positions.value(rowid, -1);
}

void Table::moveTo(int pos)
{
    m_pos = pos;
    // A position outside the list means no row (rowid 0). Rowid 0 always forces loadRow, which
    // then blanks the row.
    const qint64 rowid = pos >= 0 && pos < int(m_rowids.size()) ? m_rowids[size_t(pos)] : 0;
    if (rowid != m_current || rowid == 0)
        m_rowLoaded = false;
    m_current = rowid;
}

void Table::loadRow() const
{
    if (m_rowLoaded)
        return;
    m_rowLoaded = true;
    if (m_current == 0) {
        m_row.assign(m_row.size(), Value());
        return;
    }
    const Store& store = m_data->store();
    // Every change posted through this process bumps the store's generation, so rows read ahead
    // before it are discarded here.
    if (m_aheadGeneration != store.generation()) {
        m_ahead.clear();
        m_aheadGeneration = store.generation();
    }
    auto it = m_ahead.find(m_current);
    if (it == m_ahead.end()) {
        // A walk in either direction reads a block of rows at once; any
        // other move reads its one row.
        const bool listed = m_pos >= 0 && m_pos < int(m_rowids.size()) && m_rowids[size_t(m_pos)] == m_current;
        std::vector<qint64> ids;
        // A walk is detected from the last loaded position. With last 4 and now 5, rows are read
        // forward from position 5, up to kBlockRows of them. With last 6 and now 5, they are read
        // backward from 5. Position 0 also counts as a walk start, as after first(). Any other
        // move reads just its one row.
        if (listed && (m_pos == 0 || m_lastLoadedPos == m_pos - 1 || m_lastLoadedPos == m_pos + 1)) {
            const int step = m_lastLoadedPos == m_pos + 1 ? -1 : 1;
            for (int k = 0, p = m_pos; k < TableData::kBlockRows && p >= 0 && p < int(m_rowids.size()); ++k, p += step)
                ids.push_back(m_rowids[size_t(p)]);
        } else {
            ids.push_back(m_current);
        }
        readRows(ids);
        it = m_ahead.find(m_current);
    }
    m_lastLoadedPos = m_pos;
    // A row the read did not return, for example one deleted elsewhere, reads as all null.
    if (it == m_ahead.end())
        m_row.assign(m_row.size(), Value());
    else
        m_row = it->second;
}

void Table::readRows(const std::vector<qint64>& rowids) const
{
    // The whole read-ahead cache is replaced, so it holds only the last block read.
    m_ahead.clear();
    const size_t n = m_row.size();
    QString why;
    const bool block = rowids.size() > 1;
    sqlite3_stmt* st = m_data->store().cached(block ? m_data->selectBlockSql() : m_data->selectRowSql(), &why);
    // A prepare failure leaves the cache empty, and the caller then treats the row as missing.
    if (!st)
        return;
    if (block) {
        // The block statement has exactly kBlockRows marks. Marks left unbound for a shorter block
        // stay NULL, and in SQL "rowid IN (NULL)" matches nothing.
        for (int i = 0; i < TableData::kBlockRows; ++i) {
            if (size_t(i) < rowids.size())
                sqlite3_bind_int64(st, i + 1, rowids[size_t(i)]);
        }
    } else {
        sqlite3_bind_int64(st, 1, rowids.front());
    }
    // The block statement returns the rowid in column 0, so its values start at column 1. The
    // single-row statement has no rowid column.
    const int first = block ? 1 : 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Value> row(n);
        for (size_t i = 0; i < n; ++i)
            row[i] = columnValue(st, int(i) + first);
        m_ahead.emplace(block ? sqlite3_column_int64(st, 0) : rowids.front(), std::move(row));
    }
    sqlite3_reset(st);
}

void Table::scrolled()
{
    // The callback runs before the observers.
    if (afterScroll)
        afterScroll(*this);
    notify(Change::Scrolled);
}

bool Table::checkBrowseMode()
{
    // Any move first posts a pending edit. It fails if that post fails or the cursor is closed.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return post();
    return m_data != nullptr;
}

// ---- navigation -------------------------------------------------------

void Table::first()
{
    moveToEnd(false);
}

void Table::last()
{
    moveToEnd(true);
}

void Table::moveToEnd(bool toLast)
{
    // Rowids are listed in order, so position 0 sets only bof and the last position sets only eof.
    // An empty list sets both.
    if (!checkBrowseMode())
        return;
    ensureList();
    if (m_rowids.empty()) {
        moveTo(-1);
        m_bof = m_eof = true;
    } else {
        moveTo(toLast ? int(m_rowids.size()) - 1 : 0);
        m_bof = !toLast;
        m_eof = toLast;
    }
    scrolled();
}

void Table::next()
{
    if (!checkBrowseMode())
        return;
    ensureList();
    // At the last row, only eof is set, with no move and no notification. This way "for (first();
    // !eof(); next())" visits the last row once and then stops.
    if (m_pos + 1 < int(m_rowids.size())) {
        moveTo(m_pos + 1);
        m_bof = m_eof = false;
        scrolled();
    } else {
        m_eof = true;
    }
}

void Table::prior()
{
    if (!checkBrowseMode())
        return;
    ensureList();
    if (m_pos > 0) {
        moveTo(m_pos - 1);
        m_bof = m_eof = false;
        scrolled();
    } else {
        m_bof = true;
    }
}

bool Table::setRecNo(int n)
{
    if (!checkBrowseMode())
        return false;
    ensureList();
    // The number is 1-based, so n = 1 selects position 0.
    if (n < 1 || n > int(m_rowids.size()))
        return fail(QStringLiteral("Il record %1 non esiste nella tabella %2").arg(n).arg(m_tableName));
    moveTo(n - 1);
    m_bof = m_eof = false;
    scrolled();
    return true;
}

Bookmark Table::bookmarkAt(int position)
{
    if (!m_data)
        return 0;
    ensureList();
    // The rowid is the bookmark; a position outside the list gives 0.
    return position >= 0 && position < int(m_rowids.size()) ? m_rowids[size_t(position)] : 0;
}

QVariant Table::peekValue(int position, int fieldIndex)
{
    const qint64 rowid = bookmarkAt(position);
    if (!rowid || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    // The current row goes through its Field, so a value being edited is shown.
    if (rowid == m_current)
        return m_fields[size_t(fieldIndex)].value();
    if (m_aheadGeneration != m_data->store().generation()) {
        m_ahead.clear();
        m_aheadGeneration = m_data->store().generation();
    }
    auto it = m_ahead.find(rowid);
    if (it == m_ahead.end()) {
        std::vector<qint64> ids;
        // Any other row reads a block forward from the requested position. This replaces the
        // read-ahead cache that loadRow also uses.
        for (int p = position; p < int(m_rowids.size()) && int(ids.size()) < TableData::kBlockRows; ++p)
            ids.push_back(m_rowids[size_t(p)]);
        readRows(ids);
        it = m_ahead.find(rowid);
        if (it == m_ahead.end())
            return {};
    }
    // Stored values are converted back with fromStorage for the field's definition.
    return fromStorage(m_data->def().fields[fieldIndex], it->second[size_t(fieldIndex)]);
}

int Table::recordCount()
{
    if (!m_data)
        return 0;
    ensureList();
    return int(m_rowids.size());
}

void Table::refresh()
{
    if (!checkBrowseMode())
        return;
    m_listDirty = true;
    m_rowLoaded = false;
    ensureList();
    if (!m_rowids.empty()) {
        // eof survives only if the cursor is still on the last row, and bof only if it is still on
        // row 0.
        m_eof = m_pos >= int(m_rowids.size()) - 1 && m_eof;
        m_bof = m_pos == 0 && m_bof;
    }
    notify(Change::Reset);
}

bool Table::gotoBookmark(Bookmark bookmark)
{
    if (!checkBrowseMode())
        return false;
    ensureList();
    int p = bookmark ? positionOf(bookmark) : -1;
    // A rowid missing from the list forces one fresh read of the list, in case the row was added
    // since. If it is still missing, the cursor stays where it was.
    if (p < 0 && bookmark) {
        reloadList();
        p = positionOf(bookmark);
    }
    if (p < 0)
        return fail(QStringLiteral("Il record cercato non esiste più nella tabella %1").arg(m_tableName));
    moveTo(p);
    m_bof = m_eof = false;
    scrolled();
    return true;
}

// ---- fields -----------------------------------------------------------

Field* Table::findField(const QString& name)
{
    // An exact name match wins; otherwise the name is matched case-insensitively.
    const auto exact = m_fieldExact.constFind(name);
    if (exact != m_fieldExact.cend())
        return &m_fields[size_t(*exact)];
    const auto it = m_fieldIndex.constFind(name.toUpper());
    return it == m_fieldIndex.cend() ? nullptr : &m_fields[size_t(*it)];
}

Field& Table::fieldByName(const QString& name)
{
    if (Field* f = findField(name))
        return *f;
    m_error = QStringLiteral("Campo %1 non trovato nella tabella %2").arg(name, m_tableName);
    // The invalid field, with index -1, is created lazily here in case the cursor was never
    // opened.
    if (!m_invalidField)
        m_invalidField = std::make_unique<Field>(this, -1, FieldDef());
    return *m_invalidField;
}

Field& Table::field(int index)
{
    if (index >= 0 && index < int(m_fields.size()))
        return m_fields[size_t(index)];
    m_error = QStringLiteral("Campo numero %1 non trovato nella tabella %2").arg(index).arg(m_tableName);
    if (!m_invalidField)
        m_invalidField = std::make_unique<Field>(this, -1, FieldDef());
    return *m_invalidField;
}

const Value& Table::valueAt(int index) const
{
    // m_row is sized only by open(), so a closed cursor reads null for every index.
    if (index < 0 || size_t(index) >= m_row.size())
        return nullValue();
    // During Edit or Insert, reads come from the edit buffer rather than the stored row.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buffer[size_t(index)];
    loadRow();
    return m_row[size_t(index)];
}

bool Table::setValueAt(int index, const Value& value)
{
    if (index < 0 || size_t(index) >= m_row.size())
        return fail(QStringLiteral("Campo non trovato nella tabella %1").arg(m_tableName));
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return fail(QStringLiteral("La tabella %1 non è in modifica").arg(m_tableName));
    m_buffer[size_t(index)] = value;
    // The written index is recorded in m_changed alongside the buffered value.
    m_changed[size_t(index)] = true;
    notify(Change::RecordChanged);
    return true;
}

// ---- observers --------------------------------------------------------

void Table::enableControls()
{
    // Calls nest. Only the call that brings the count back to 0 sends a Reset; extra calls at 0 do
    // nothing.
    if (m_disabled > 0 && --m_disabled == 0)
        notify(Change::Reset);
}

int Table::addObserver(std::function<void(Table&, Change)> observer)
{
    // Ids start at 1 and are never reused, so removing an old id cannot remove a newer observer.
    const int id = m_nextObserver++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void Table::removeObserver(int id)
{
    std::erase_if(m_observers, [id](const auto& o) { return o.first == id; });
}

void Table::notify(Change change)
{
    if (m_disabled > 0 || m_observers.empty())
        return;
    // Observers are called on a copy, so one may add or remove observers during the call.
    const auto observers = m_observers;
    for (const auto& o : observers)
        o.second(*this, change);
}

// ---- transactions -----------------------------------------------------

bool Table::startTransaction()
{
    if (!m_data)
        return fail(QStringLiteral("La tabella %1 non è aperta").arg(m_tableName));
    QString why;
    // The store is shared by every cursor on the database, so a transaction started by another
    // cursor also refuses this one. In that case "why" is empty and the fixed text is used.
    if (m_data->store().inTransaction() || !m_data->store().exec(QStringLiteral("BEGIN"), &why))
        return fail(QStringLiteral("Impossibile avviare la transazione: %1")
                        .arg(why.isEmpty() ? QStringLiteral("transazione già avviata") : why));
    return true;
}

bool Table::commit()
{
    QString why;
    if (!m_data || !m_data->store().exec(QStringLiteral("COMMIT"), &why))
        return fail(QStringLiteral("Impossibile confermare la transazione: %1").arg(why));
    return true;
}

bool Table::rollback()
{
    QString why;
    if (!m_data || !m_data->store().exec(QStringLiteral("ROLLBACK"), &why))
        return fail(QStringLiteral("Impossibile annullare la transazione: %1").arg(why));
    // A rollback can revert any row, so the generation is bumped to drop the read-ahead rows of
    // every cursor on the store. This cursor's list is then read again.
    m_data->store().touch();
    m_listDirty = true;
    m_rowLoaded = false;
    ensureList();
    return true;
}

bool Table::flushBuffers()
{
    // Posts are written at once, so it only reports whether the cursor is open.
    return m_data != nullptr;
}

} // namespace tables
