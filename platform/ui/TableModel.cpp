/*
 * Presents a tables::Table cursor as a Qt table model, one row per record in cursor order and one
 * column per GridColumn naming a field. The model observes the table and turns each notification
 * into a reset, a layout change or a dataChanged. It keeps m_order, the bookmarks of the rows the
 * views know, so that the same rows in a new order move the persistent indexes instead of
 * resetting the views. Cells are read by row through peekValue; setData first moves the cursor to
 * the row with makeCurrent, then parses and writes the field and announces the write with
 * fieldWritten.
 */
#include "TableModel.h"

#include "AmountText.h"
#include "FieldBinding.h"

#include <QColor>
#include <QDate>
#include <QHash>

namespace ui {

QColor readOnlyColor()
{
    return QColor(0xF0, 0xF0, 0xE0);
}

TableModel::TableModel(tables::Table* table, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_columns(std::move(columns))
{
    // The lambda captures this, so the returned id is kept for the destructor to unregister the
    // observer.
    m_observer = m_table->addObserver([this](tables::Table&, tables::Table::Change c) { tableChanged(c); });
    m_order = rowOrder();
}

TableModel::~TableModel()
{
    m_table->removeObserver(m_observer);
}

// A closed table gives an empty order; bookmarkAt takes 0-based row numbers.
std::vector<qint64> TableModel::rowOrder() const
{
    std::vector<qint64> order;
    const int rows = m_table->isOpen() ? m_table->recordCount() : 0;
    order.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row)
        order.push_back(m_table->bookmarkAt(row));
    return order;
}

bool TableModel::reorder(const std::vector<qint64>& order)
{
    // An identical order needs no signals and counts as success. A different size means rows were
    // added or removed, so the caller must reset.
    if (order.size() != m_order.size() || order == m_order)
        return order == m_order;
    // Example: m_order {10, 20, 30} and order {30, 10, 20} map 30 to 0, 10 to 1 and 20 to 2, so a
    // selection on row 0 (bookmark 10) moves to row 1. A duplicate bookmark in order leaves some
    // known bookmark unmapped, which returns false.
    QHash<qint64, int> newRow;
    for (size_t i = 0; i < order.size(); ++i)
        newRow.insert(order[i], int(i));
    for (qint64 rowid : m_order)
        if (!newRow.contains(rowid))
            return false;
    // The views make their persistent indexes (selection) on the signal.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // A persistent index on a row past the known order becomes invalid.
    for (const QModelIndex& i : before)
        after << (i.row() < int(m_order.size()) ? index(newRow.value(m_order[size_t(i.row())]), i.column())
                                                : QModelIndex());
    changePersistentIndexList(before, after);
    m_order = order;
    emit layoutChanged();
    return true;
}

void TableModel::tableChanged(tables::Table::Change change)
{
    const int rows = m_table->isOpen() ? m_table->recordCount() : 0;
    // A Reset, or any change in the number of rows, goes through reorder, falling back to a full
    // reset when the set of rows differs. A RecordChanged with the same count only repaints.
    if (change == tables::Table::Change::Reset || rows != m_rows) {
        // The same rows in another order (a post of a sort key) keep the
        // open editor, the current cell and the selection on their rows.
        std::vector<qint64> order = rowOrder();
        if (!reorder(order)) {
            beginResetModel();
            m_rows = rows;
            m_order = std::move(order);
            endResetModel();
        }
        // Every cell is repainted even after a successful reorder, because a Reset can bring new
        // values under the same bookmarks.
        if (rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    } else if (change == tables::Table::Change::RecordChanged && rows > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
    // Emitted after every notification, even when the current row did not move.
    emit currentRowChanged(currentRow());
}

void TableModel::columnsChanged()
{
    // Refreshes titles and every cell after settings were changed through columnRef.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TableModel::columnOf(const QString& field) const
{
    // The first case-insensitive match wins; -1 when no column shows the field.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const tables::FieldDef* TableModel::fieldDef(int column) const
{
    if (!m_table->isOpen() || column < 0 || column >= m_columns.size())
        return nullptr;
    return m_table->definition().field(m_columns[column].field);
}

bool TableModel::makeCurrent(int row)
{
    if (!m_table->isOpen() || row < 0 || row >= rowCount())
        return false;
    // The cursor counts records from 1 and the grid from 0, so row 2 is recNo 3. No move is made
    // when the cursor is already there.
    return m_table->recNo() == row + 1 || m_table->setRecNo(row + 1);
}

int TableModel::currentRow() const
{
    return m_table->isOpen() && !m_table->isEmpty() ? m_table->recNo() - 1 : -1;
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The count is cached in the mutable m_rows, which tableChanged compares with the next count
    // to detect added or removed rows.
    m_rows = m_table->isOpen() ? m_table->recordCount() : 0;
    return m_rows;
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Precedence: the text of a matching choice, then the column's format (which also receives null
// values), then empty text for null, then amount text for BCD fields, dd/MM/yyyy for dates, and
// plain text otherwise. A null value never matches a choice.
QString TableModel::displayText(int column, const QVariant& value) const
{
    const GridColumn& c = m_columns.at(column);
    if (c.choices) {
        for (const auto& [text, stored] : c.choices())
            if (stored == value && !value.isNull())
                return text;
    }
    if (c.format)
        return c.format(value);
    if (value.isNull())
        return {};
    const tables::FieldDef* def = fieldDef(column);
    if (def && def->type == tables::FieldType::BCD)
        return amountEditText(value.toLongLong());
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_table->isOpen())
        return {};
    const GridColumn& c = m_columns.at(index.column());
    const tables::FieldDef* def = fieldDef(index.column());
    const int fieldIndex = m_table->definition().fieldIndex(c.field);
    const auto value = [&] { return m_table->peekValue(index.row(), fieldIndex); };
    const bool boolean = def && def->type == tables::FieldType::Boolean;
    switch (role) {
    case Qt::DisplayRole:
        // Boolean columns show only a check box, with no text.
        return boolean ? QVariant() : QVariant(displayText(index.column(), value()));
    case Qt::EditRole: {
        const QVariant v = value();
        // Choice columns give the stored value so an editor can match it against the list. BCD
        // fields give the amount edit text, bypassing the column's format.
        if (c.choices)
            return v;
        if (def && def->type == tables::FieldType::BCD)
            return v.isNull() ? QString() : amountEditText(v.toLongLong());
        return displayText(index.column(), v);
    }
    case Qt::CheckStateRole:
        if (boolean)
            return value().toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return int(c.alignment);
    case Qt::BackgroundRole:
        return c.shaded ? QVariant(readOnlyColor()) : QVariant();
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const GridColumn& c = m_columns.at(index.column());
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Read-only columns stay selectable but are neither editable nor checkable. Boolean fields
    // become checkable instead of editable.
    if (c.readOnly)
        return f;
    const tables::FieldDef* def = fieldDef(index.column());
    if (def && def->type == tables::FieldType::Boolean)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn& c = m_columns.at(index.column());
    if (!makeCurrent(index.row()))
        return false;
    tables::Field* f = m_table->findField(c.field);
    if (!f)
        return false;
    QVariant stored;
    if (role == Qt::CheckStateRole) {
        stored = value.toInt() == Qt::Checked;
    } else if (role != Qt::EditRole) {
        return false;
    } else if (c.choices) {
        stored = value;
    } else {
        QString message;
        // An unchanged edit text returns success without parsing or writing, so an editor closed
        // with no change writes nothing.
        if (value.toString() == data(index, Qt::EditRole).toString())
            return true;
        // On a parse failure the message is shown and the field is left as it was.
        if (parseFieldText(*f, value.toString(), &stored, &message) != FieldParse::Ok) {
            showFieldError(message);
            return false;
        }
    }
    // An empty text stands for an empty field.
    const bool empty = stored.isNull() || (stored.typeId() == QMetaType::QString && stored.toString().isEmpty());
    // Example: a null field edited to "" counts as unchanged and is not written; a null field
    // given any non-empty value is written.
    if (f->isNull() ? empty : f->value() == stored)
        return true;
    if (!writeFieldValue(*m_table, c.field, stored))
        return false;
    // Emitted only after writeFieldValue succeeds.
    emit fieldWritten(index.row(), index.column());
    return true;
}

} // namespace ui
