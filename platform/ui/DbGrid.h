#pragma once
// Data-aware grid over a TableModel: rows follow the cursor, a text is
// shown while the grid is empty, Enter moves to the next focusable cell,
// fixed-list columns are edited in a drop-down (left without a choice, it
// changes nothing) and a typed amount is refused unless it is exact. The
// grid inserts and deletes nothing by itself.

#include "TableModel.h"

#include <QStyledItemDelegate>
#include <QTableView>

namespace ui {

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);

    void setTableModel(TableModel* model);
    TableModel* tableModel() const { return m_model; }

    // The text shown while the grid has no rows; by default the program's
    // text for "<No data to display>".
    void setEmptyText(const QString& text);
    QString emptyText() const;

    // Rows (0-based, ascending) of the selection; the current row when
    // nothing is selected.
    QList<int> selectedRows() const;
    // Deletes the rows of the selection from the cursor; their number.
    int deleteSelectedRows();

    // Moves to the next focusable cell, to the next row after the last one.
    void moveToNextCell();
    // Writes what the open cell editor holds into its cell (a refused value
    // is shown in the error box); the editor stays open.
    void commitEditor();

signals:
    // A cell editor was made (for handlers that attach to every control).
    void editorCreated(QWidget* editor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void followCursor(int row);

    TableModel* m_model = nullptr;
    QString m_emptyText;
    bool m_emptyTextSet = false;
    bool m_following = false;
};

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DbGrid* grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    DbGrid* m_grid;
};

} // namespace ui
