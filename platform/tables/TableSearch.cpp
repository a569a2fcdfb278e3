// Searching a cursor: locate, findKey, ranges and filters.

#include "Table.h"

#include "Catalogue.h"
#include "Filter.h"
#include "Store.h"
#include "TableData.h"

#include <sqlite3.h>

namespace tables {

namespace {

// The stored form of a searched value; texts are compared whole, never cut.
Value searchValue(const FieldDef& def, const QVariant& value)
{
    // A searched text is not cut to the field's width, so a text longer than the width can never
    // equal a stored value that was cut to it.
    if (isTextType(def.type))
        return Value::text(value.toString());
    bool ok = true;
    Value v = toStorage(def, value, &ok);
    // A value that does not convert is bound as text rather than failing the search.
    if (!ok)
        return Value::text(value.toString());
    return v;
}

} // namespace

// Builds one SQL term for a field and appends its parameters. A null or invalid value gives IS
// NULL with no parameter. Non-text fields ignore the options and compare for equality on the
// stored form.
bool Table::conditionFor(const QString& field, const QVariant& value, int options, QString* sql,
                         std::vector<Value>* params)
{
    const FieldDef* def = m_data->def().field(field);
    if (!def)
        return fail(QStringLiteral("Campo %1 non trovato nella tabella %2").arg(field, m_tableName));
    const QString col = quoted(def->name);
    if (!value.isValid() || value.isNull()) {
        *sql = col + QStringLiteral(" IS NULL");
        return true;
    }
    const bool text = isTextType(def->type);
    if (text && (options & (LocatePartialKey | LocateAnywhere))) {
        // Bit 1 asks for a match anywhere in the text and bit 2 for ignoring case. For example,
        // LocateAnywhere with LocateCaseInsensitive gives mode 3, and LocatePartialKey alone gives
        // 0.
        const int mode = ((options & LocateAnywhere) ? 1 : 0) | ((options & LocateCaseInsensitive) ? 2 : 0);
        *sql = QStringLiteral("tb_match(%1, ?, %2)").arg(col).arg(mode);
        params->push_back(Value::text(value.toString()));
        return true;
    }
    if (text && (options & LocateCaseInsensitive)) {
        *sql = QStringLiteral("tb_fold(%1) = tb_fold(?)").arg(col);
        params->push_back(Value::text(value.toString()));
        return true;
    }
    *sql = col + QStringLiteral(" = ?");
    params->push_back(searchValue(*def, value));
    return true;
}

bool Table::search(const QString& where, const std::vector<Value>& params, bool afterCurrent)
{
    if (!checkBrowseMode())
        return false;
    // The caller's parameters come first, then those of the cursor's own where clause, because the
    // caller's condition comes first in the SQL.
    ensureList();
    std::vector<Value> all = params;
    const QString more = whereClause(&all);
    // The first match comes with its values, saving a second read.
    const QString sql = QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3%4 ORDER BY %5%6")
                            .arg(afterCurrent ? QString() : QLatin1Char(',') + m_data->columnList(), m_data->rowsRef(), where,
                                 more.isEmpty() ? QString() : QStringLiteral(" AND ") + more, orderTerms(currentIndex()),
                                 afterCurrent ? QString() : QStringLiteral(" LIMIT 1"));
    QString why;
    sqlite3_stmt* st = m_data->store().cached(sql, &why);
    if (!st)
        return fail(QStringLiteral("Errore di ricerca nella tabella %1: %2").arg(m_tableName, why));
    for (size_t i = 0; i < all.size(); ++i)
        bindValue(st, int(i) + 1, all[i]);
    std::vector<qint64> found;
    std::vector<Value> values;
    int rc;
    // With LIMIT 1 at most one row fills values. In the afterCurrent mode every matching rowid is
    // gathered in index order and the first one past the current position is chosen.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        found.push_back(sqlite3_column_int64(st, 0));
        if (!afterCurrent) {
            values.resize(m_row.size());
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = columnValue(st, int(i) + 1);
        }
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        return fail(QStringLiteral("Errore di ricerca nella tabella %1: %2").arg(m_tableName, m_data->store().message()));
    // A match missing from the list makes the list be read again, once. The current row is found
    // again by its rowid, and later misses are skipped.
    bool reloaded = false;
    for (qint64 rowid : found) {
        int p = positionOf(rowid);
        if (p < 0 && !reloaded) {
            // Posted through another cursor since the list was read.
            reloaded = true;
            const qint64 keep = m_current;
            reloadList();
            m_pos = positionOf(keep);
            p = positionOf(rowid);
        }
        // Matches at or before the current list position are passed over, so the next match is
        // after the current row.
        if (p < 0 || (afterCurrent && p <= m_pos))
            continue;
        moveTo(p);
        // m_ahead is left holding only this row's values, tagged with the store's generation.
        if (!values.empty()) {
            m_ahead.clear();
            m_ahead.emplace(rowid, std::move(values));
            m_aheadGeneration = m_data->store().generation();
            m_rowLoaded = false;
        }
        m_bof = m_eof = false;
        scrolled();
        return true;
    }
    // With no match this returns false without setting an error or moving the cursor.
    return false;
}

bool Table::locate(const QStringList& fields, const QVariantList& values, int options)
{
    return locateRow(fields, values, options, false);
}

bool Table::locateNext(const QStringList& fields, const QVariantList& values, int options)
{
    return locateRow(fields, values, options, true);
}

// Fields and values pair by position and their terms are joined with AND. The first field that
// fails returns false with its error.
bool Table::locateRow(const QStringList& fields, const QVariantList& values, int options, bool afterCurrent)
{
    if (!m_data)
        return fail(QStringLiteral("La tabella %1 non è aperta").arg(m_tableName));
    if (fields.isEmpty() || fields.size() != values.size())
        return fail(QStringLiteral("Ricerca non valida nella tabella %1").arg(m_tableName));
    QStringList terms;
    std::vector<Value> params;
    for (int i = 0; i < fields.size(); ++i) {
        QString term;
        if (!conditionFor(fields[i], values[i], options, &term, &params))
            return false;
        terms << term;
    }
    return search(terms.join(QStringLiteral(" AND ")), params, afterCurrent);
}

bool Table::findKey(const QVariantList& values)
{
    if (!m_data)
        return fail(QStringLiteral("La tabella %1 non è aperta").arg(m_tableName));
    const IndexDef* ix = currentIndex();
    if (!ix)
        return fail(QStringLiteral("La tabella %1 non ha un indice attivo").arg(m_tableName));
    // The values match the current index's leading fields in order, so fewer values search on a
    // prefix of the key. For example, index (A,B) with one value gives "A" = ?.
    if (values.isEmpty() || values.size() > ix->fields.size())
        return fail(QStringLiteral("Chiave non valida per la tabella %1").arg(m_tableName));
    QStringList terms;
    std::vector<Value> params;
    const bool ci = ix->options & IndexCaseInsensitive;
    for (int i = 0; i < values.size(); ++i) {
        const FieldDef* def = m_data->def().field(ix->fields[i]);
        if (!values[i].isValid() || values[i].isNull()) {
            terms << quoted(def->name) + QStringLiteral(" IS NULL");
            continue;
        }
        terms << quoted(def->name) + (ci ? QStringLiteral(" = ? COLLATE NOCASE") : QStringLiteral(" = ?"));
        params.push_back(searchValue(*def, values[i]));
    }
    return search(terms.join(QStringLiteral(" AND ")), params, false);
}

// Bounds are row-value comparisons on the leading index fields, with case ignored when the index
// ignores it. For example, index (A,B) with start {1} and end {5,"z"} gives ("A") >= (?) AND
// ("A","B") <= (?,?). A descending index swaps the operators. The range's fields are kept for
// orderDependsOn, and first() moves to the first row in the range.
bool Table::setRange(const QVariantList& start, const QVariantList& end)
{
    if (!m_data)
        return fail(QStringLiteral("La tabella %1 non è aperta").arg(m_tableName));
    const IndexDef* ix = currentIndex();
    if (!ix)
        return fail(QStringLiteral("La tabella %1 non ha un indice attivo").arg(m_tableName));
    if (start.size() > ix->fields.size() || end.size() > ix->fields.size() || (start.isEmpty() && end.isEmpty()))
        return fail(QStringLiteral("Intervallo non valido per la tabella %1").arg(m_tableName));
    if (!checkBrowseMode())
        return false;
    const bool ci = ix->options & IndexCaseInsensitive;
    const bool desc = ix->options & IndexDescending;
    QStringList parts;
    std::vector<Value> params;
    QStringList used;
    auto bound = [&](const QVariantList& values, const char* op) {
        if (values.isEmpty())
            return;
        QStringList cols;
        QStringList marks;
        for (int i = 0; i < values.size(); ++i) {
            const FieldDef* def = m_data->def().field(ix->fields[i]);
            cols << quoted(def->name) + (ci ? QStringLiteral(" COLLATE NOCASE") : QString());
            marks << QStringLiteral("?");
            params.push_back(values[i].isNull() ? Value() : searchValue(*def, values[i]));
            if (!used.contains(def->name))
                used << def->name;
        }
        parts << QStringLiteral("(%1) %2 (%3)").arg(cols.join(QLatin1Char(',')), QLatin1String(op), marks.join(QLatin1Char(',')));
    };
    bound(start, desc ? "<=" : ">=");
    bound(end, desc ? ">=" : "<=");
    m_rangeSql = QStringLiteral("(%1)").arg(parts.join(QStringLiteral(" AND ")));
    m_rangeParams = params;
    m_rangeFields = used;
    m_listDirty = true;
    first();
    return true;
}

void Table::cancelRange()
{
    // With no range, or when the cursor is not browsing, nothing happens. Unlike setRange, the
    // list is read again at once and the cursor is not moved to the first row.
    if (m_rangeSql.isEmpty() || !checkBrowseMode())
        return;
    m_rangeSql.clear();
    m_rangeParams.clear();
    m_rangeFields.clear();
    m_listDirty = true;
    ensureList();
    notify(Change::Reset);
}

// On failure the previous filter SQL, parameters and fields stay in force.
bool Table::translateCurrentFilter()
{
    FilterSql out;
    QString why;
    if (!translateFilter(m_filterText, m_data->def(), m_filterPlaceholders, &out, &why))
        return fail(why);
    m_filterSql = out.sql;
    m_filterParams = out.params;
    m_filterFields = out.fields;
    return true;
}

bool Table::setFilter(const QString& expression, const QVariantList& params)
{
    // Before the table is open, the text and parameters are only stored and nothing is translated
    // here.
    if (m_data && !checkBrowseMode())
        return false;
    const QString oldText = m_filterText;
    const QVariantList oldParams = m_filterPlaceholders;
    m_filterText = expression.trimmed();
    m_filterPlaceholders = params;
    if (!m_data)
        return true;
    if (m_filterText.isEmpty()) {
        m_filterSql.clear();
        m_filterParams.clear();
        m_filterFields.clear();
    } else if (!translateCurrentFilter()) {
        // The old text and parameters are restored so they match the filter SQL still in force.
        m_filterText = oldText;
        m_filterPlaceholders = oldParams;
        return false;
    }
    // The list is read again only while filtering is on.
    if (m_filtered) {
        m_listDirty = true;
        first();
    }
    return true;
}

void Table::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    // Once the table is open, a cursor that is not browsing refuses the change silently.
    if (m_data && !checkBrowseMode())
        return;
    m_filtered = on;
    if (m_data) {
        m_listDirty = true;
        first();
    }
}

} // namespace tables
