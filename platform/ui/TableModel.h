#pragma once
// A grid model over a table cursor: one row per row of the cursor in its
// order (range and filter included), one column per GridColumn. The grid's
// current row and the cursor's current row are kept in step: making a row
// current moves the cursor, and a move of the cursor is told by
// currentRowChanged. An edit moves the cursor to its row, writes the field
// and posts the row.

#include "tables/Table.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVariant>

#include <functional>
#include <vector>
#include <utility>

namespace ui {

using Choices = QList<std::pair<QString, QVariant>>; // shown text, stored value

struct GridColumn {
    QString field;
    QString title;
    bool readOnly = false;
    bool focusable = true;
    bool shaded = false; // shown on the read-only colour
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The text shown for a value; by default the value's plain text.
    std::function<QString(const QVariant&)> format;
    // A fixed-list choice; an empty list means free editing.
    std::function<Choices()> choices;
};

// The background of read-only cells and editors.
QColor readOnlyColor();

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TableModel(tables::Table* table, QList<GridColumn> columns, QObject* parent = nullptr);
    ~TableModel() override;

    tables::Table* table() const { return m_table; }
    const GridColumn& column(int index) const { return m_columns.at(index); }
    // Change a column's settings, then call columnsChanged().
    GridColumn& columnRef(int index) { return m_columns[index]; }
    void columnsChanged();
    int columnOf(const QString& field) const;
    const tables::FieldDef* fieldDef(int column) const;

    // Moves the cursor to a row (0-based); false when there is no such row.
    bool makeCurrent(int row);
    int currentRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // EditRole takes an edit text (or a choice's value); CheckStateRole a check state.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The shown text of a value of a column.
    QString displayText(int column, const QVariant& value) const;

signals:
    void currentRowChanged(int row);
    // An edit of the grid was written and posted.
    void fieldWritten(int row, int column);

private:
    void tableChanged(tables::Table::Change change);
    // The rows' bookmarks in the cursor's order.
    std::vector<qint64> rowOrder() const;
    // When order holds the shown rows in another order, moves the
    // persistent indexes (editors, current cell, selection) along with
    // their rows; false when the rows themselves changed.
    bool reorder(const std::vector<qint64>& order);

    tables::Table* m_table;
    QList<GridColumn> m_columns;
    int m_observer = 0;
    mutable int m_rows = 0;
    std::vector<qint64> m_order; // bookmarks of the rows the views know
};

} // namespace ui
