/*
 * Implements a table view kept in step with a TableModel's cursor. followCursor moves the view's
 * current row when the cursor moves, and currentChanged moves the cursor when the user changes
 * row. The flag m_following stops each side from echoing the other. Enter moves to the next
 * visible, focusable cell. GridDelegate edits cells with a combo box when the column has choices
 * and with a line edit otherwise.
 */
#include "DbGrid.h"

#include "AmountText.h"
#include "TestiComponenti.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace ui {

DbGrid::DbGrid(QWidget* parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setItemDelegate(new GridDelegate(this));
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    setWordWrap(true);
}

void DbGrid::setTableModel(TableModel* model)
{
    m_model = model;
    setModel(model);
    connect(model, &TableModel::currentRowChanged, this, &DbGrid::followCursor);
    // After a reset, the view is moved back onto the cursor's current row.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { followCursor(m_model->currentRow()); });
    followCursor(model->currentRow());
}

void DbGrid::setEmptyText(const QString& text)
{
    m_emptyText = text;
    m_emptyTextSet = true;
    viewport()->update();
}

QString DbGrid::emptyText() const
{
    return m_emptyTextSet ? m_emptyText : testoComponente(QStringLiteral("<No data to display>"));
}

void DbGrid::followCursor(int row)
{
    // Ignored while a move is already being passed on, for rows outside the model, or when the
    // view is already on the row.
    if (m_following || row < 0 || !m_model || row >= m_model->rowCount())
        return;
    if (currentIndex().row() == row)
        return;
    m_following = true;
    // Keeps the current column, or column 0 when there is no current index.
    const int column = std::max(0, currentIndex().column());
    setCurrentIndex(m_model->index(row, column));
    m_following = false;
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Only a change of row is passed to the model; moving between cells of the same row leaves the
    // cursor alone.
    if (!m_following && m_model && current.isValid() && current.row() != previous.row()) {
        m_following = true;
        m_model->makeCurrent(current.row());
        m_following = false;
    }
}

QList<int> DbGrid::selectedRows() const
{
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex& i : selectionModel()->selectedRows())
            rows << i.row();
    // With nothing selected, the current row counts as the selection.
    if (rows.isEmpty() && currentIndex().isValid())
        rows << currentIndex().row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int DbGrid::deleteSelectedRows()
{
    if (!m_model)
        return 0;
    tables::Table* t = m_model->table();
    // Bookmarks are taken first because deleting shifts row numbers. With rows 2 and 5 selected,
    // the record at row 5 is at row 4 once row 2 is gone.
    QList<tables::Bookmark> marks;
    for (int row : selectedRows())
        if (const tables::Bookmark b = t->bookmarkAt(row))
            marks << b;
    int deleted = 0;
    // Counts only the deletions that succeed.
    for (tables::Bookmark b : marks)
        if (t->gotoBookmark(b) && t->deleteRecord())
            ++deleted;
    return deleted;
}

void DbGrid::moveToNextCell()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    QModelIndex at = currentIndex();
    int row = at.isValid() ? at.row() : 0;
    // Starting from column -1 when there is no current cell makes the first step land on column 0
    // of row 0.
    int column = at.isValid() ? at.column() : -1;
    // The scan is bounded at twice the column count. It wraps to column 0 of the next row and
    // stops at the end of the last row. For example, with three columns, (0,2) is followed by
    // (1,0).
    for (int step = 0; step < 2 * m_model->columnCount(); ++step) {
        if (++column >= m_model->columnCount()) {
            column = 0;
            if (row + 1 >= m_model->rowCount())
                return;
            ++row;
        }
        if (!isColumnHidden(column) && m_model->column(column).focusable) {
            setCurrentIndex(m_model->index(row, column));
            return;
        }
    }
}

void DbGrid::commitEditor()
{
    if (state() != EditingState)
        return;
    // A refused value is shown by the model's error box.
    if (QWidget* editor = indexWidget(currentIndex()))
        commitData(editor);
}

void DbGrid::keyPressEvent(QKeyEvent* event)
{
    // Outside editing, Enter moves to the next cell; while editing, the key goes to the editor.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        moveToNextCell();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base handler receives NoHint in place of SubmitModelCache, and the view then moves to
    // the next cell itself.
    QTableView::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveToNextCell();
}

void DbGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The empty text is drawn over the viewport when there is no model or the model has no rows.
    if (m_model && m_model->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    QString testo = emptyText();
    testo.replace(QLatin1String("\r\n"), QLatin1String("\n")); // a CR would show as a box
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     testo);
}

GridDelegate::GridDelegate(DbGrid* grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TableModel* model = m_grid->tableModel();
    if (!model)
        return QStyledItemDelegate::createEditor(parent, option, index);
    // The choices of a row may follow the cursor's current row.
    model->makeCurrent(index.row());
    const GridColumn& column = model->column(index.column());
    QWidget* editor = nullptr;
    // A column with a non-empty choice list gets a combo box holding text and value pairs; every
    // other column gets a plain line edit.
    const Choices choices = column.choices ? column.choices() : Choices();
    if (!choices.isEmpty()) {
        auto* combo = new QComboBox(parent);
        for (const auto& [text, value] : choices)
            combo->addItem(text, value);
        editor = combo;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        line->setAlignment(column.alignment);
        if (const tables::FieldDef* def = model->fieldDef(index.column())) {
            if (def->type == tables::FieldType::BCD) {
                // BCD editors carry the same decimalField marker that DbEdit sets, and text
                // columns with a size are limited to that many characters.
                line->setProperty("decimalField", true);
            } else if (def->type == tables::FieldType::String && def->size > 0) {
                line->setMaxLength(def->size);
            }
        }
        editor = line;
    }
    // Emitted for every editor, combo box or line edit, before it is returned.
    emit m_grid->editorCreated(editor);
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A value that is not among the choices stays the cell's value
        // until another one is chosen; an empty cell stays empty.
        int at = value.isNull() ? -1 : combo->findData(value);
        if (at < 0 && !value.isNull() && !value.toString().isEmpty()) {
            combo->insertItem(0, index.data(Qt::DisplayRole).toString(), value);
            at = 0;
        }
        combo->setCurrentIndex(at);
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value.toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // When nothing is chosen, for example for an empty cell, the cell is left unchanged.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData(), Qt::EditRole);
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Every line edit goes through typedAmountText, which changes the text only while the
        // comma-from-dot marker is set.
        model->setData(index, typedAmountText(line), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace ui
