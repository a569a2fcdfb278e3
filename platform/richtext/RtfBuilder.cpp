#include "RtfBuilder.h"

#include "RichFormat.h"
#include "RtfSink.h"

#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

namespace richtext::rtf {

namespace {

void insertRuns(QTextCursor& cursor, const QList<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.format.isImageFormat())
            cursor.insertImage(run.format.toImageFormat());
        else
            cursor.insertText(run.text, run.format);
    }
}

QTextTableFormat tableFormat(const Table& table, int columns)
{
    QTextTableFormat f;
    f.setBorder(0);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    f.setCellSpacing(0);
    f.setCellPadding(0);
    f.setMargin(0);
    f.setBorderCollapse(true);
    const RowDef& def = table.rows.first().def;
    QList<QTextLength> widths;
    int left = def.left;
    for (int c = 0; c < columns; ++c) {
        if (c < def.cells.size() && def.cells[c].right > left) {
            widths.append(QTextLength(QTextLength::FixedLength, twipsToLength(def.cells[c].right - left)));
            left = def.cells[c].right;
        } else {
            widths.append(QTextLength(QTextLength::VariableLength, 0));
        }
    }
    f.setColumnWidthConstraints(widths);
    if (table.pageBreakBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return f;
}

void applyCellDef(QTextTableCellFormat& f, const RowDef& row, int column)
{
    const CellDef def = column < row.cells.size() ? row.cells[column] : CellDef();
    const int gap = row.gap;
    int padding[4];
    for (int side = 0; side < 4; ++side) {
        padding[side] = def.padding[side] >= 0 ? def.padding[side] : row.padding[side];
        if (padding[side] < 0)
            padding[side] = (side == 0 || side == 2) ? gap : 0;
    }
    f.setLeftPadding(twipsToLength(padding[0]));
    f.setTopPadding(twipsToLength(padding[1]));
    f.setRightPadding(twipsToLength(padding[2]));
    f.setBottomPadding(twipsToLength(padding[3]));
    const double width[4] = {
        twipsToLength(qMax(0, def.border[0])),
        twipsToLength(qMax(0, def.border[1])),
        twipsToLength(qMax(0, def.border[2])),
        twipsToLength(qMax(0, def.border[3])),
    };
    auto style = [](double w) { return w > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None; };
    f.setLeftBorder(width[0]);
    f.setTopBorder(width[1]);
    f.setRightBorder(width[2]);
    f.setBottomBorder(width[3]);
    f.setLeftBorderStyle(style(width[0]));
    f.setTopBorderStyle(style(width[1]));
    f.setRightBorderStyle(style(width[2]));
    f.setBottomBorderStyle(style(width[3]));
    if (def.valign == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (def.valign == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignBottom);
    if (def.background.isValid())
        f.setBackground(def.background);
    else
        f.clearProperty(QTextFormat::BackgroundBrush);
    f.setLeftBorderBrush(Qt::black);
    f.setTopBorderBrush(Qt::black);
    f.setRightBorderBrush(Qt::black);
    f.setBottomBorderBrush(Qt::black);
}

int mergeFlags(const Table& table, int row, int column)
{
    const QList<CellDef>& defs = table.rows[row].def.cells;
    return column < defs.size() ? defs[column].merge : 0;
}

// Merges cells as \clmgf/\clmrg (across) and \clvmgf/\clvmrg (down) say,
// while the cells are still empty so that no blocks are added.
void mergeCells(QTextTable* t, const Table& table)
{
    for (int r = 0; r < t->rows(); ++r) {
        for (int c = 0; c < t->columns(); ++c) {
            const int flags = mergeFlags(table, r, c);
            if (!(flags & (MergeFirst | MergeDownFirst)))
                continue;
            int columns = 1;
            while ((flags & MergeFirst) && c + columns < t->columns() && (mergeFlags(table, r, c + columns) & Merged)
                   && !(mergeFlags(table, r, c + columns) & MergeFirst))
                ++columns;
            int rows = 1;
            while ((flags & MergeDownFirst) && r + rows < t->rows() && (mergeFlags(table, r + rows, c) & MergedDown))
                ++rows;
            const QTextTableCell cell = t->cellAt(r, c);
            if (cell.row() == r && cell.column() == c && cell.rowSpan() == 1 && cell.columnSpan() == 1)
                t->mergeCells(r, c, rows, columns);
        }
    }
}

void insertTable(QTextCursor& cursor, const Table& table, QList<QTextTable*>* made)
{
    int columns = 1;
    for (const Row& row : table.rows)
        columns = qMax(columns, int(row.cells.size()));
    columns = qMin(columns, kMaxCells);
    QTextTable* t = cursor.insertTable(int(table.rows.size()), columns, tableFormat(table, columns));
    if (made)
        made->append(t);
    mergeCells(t, table);
    for (int r = 0; r < table.rows.size(); ++r) {
        const Row& row = table.rows[r];
        for (int c = 0; c < columns; ++c) {
            QTextTableCell cell = t->cellAt(r, c);
            if (cell.row() != r || cell.column() != c) {
                // Covered by a merged cell: what it holds goes to that cell.
                if (c < row.cells.size() && !row.cells[c].items.isEmpty()
                    && !(row.cells[c].items.size() == 1 && !row.cells[c].items[0].table
                         && row.cells[c].items[0].paragraph.runs.isEmpty())) {
                    QTextCursor cc = cell.lastCursorPosition();
                    cc.insertBlock();
                    insertItems(cc, row.cells[c].items, true, made);
                }
                continue;
            }
            if (c < row.cells.size()) {
                QTextCursor cc = cell.firstCursorPosition();
                insertItems(cc, row.cells[c].items, true, made);
            }
            // The cell's format is the first block's character format too: keep what the content set.
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            applyCellDef(f, row.def, c);
            cell.setFormat(f);
        }
    }
    cursor.setPosition(t->lastPosition() + 1);
}

} // namespace

void addPictures(QTextDocument* doc, const Model& model)
{
    for (auto it = model.pictures.cbegin(); it != model.pictures.cend(); ++it)
        doc->addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
}

void insertItems(QTextCursor& cursor, const QList<Item>& items, bool whole, QList<QTextTable*>* tables)
{
    const QTextBlockFormat hostBlock = cursor.blockFormat();
    const QTextCharFormat hostChar = cursor.blockCharFormat();
    bool fresh = true; // the cursor's block takes the next paragraph
    bool endsWithBreak = false;
    for (const Item& item : items) {
        if (item.table) {
            insertTable(cursor, *item.table, tables);
            fresh = true;
            endsWithBreak = false;
            continue;
        }
        const Paragraph& p = item.paragraph;
        if (!fresh) {
            cursor.insertBlock(p.format, p.markFormat);
        } else if (whole) {
            cursor.setBlockFormat(p.format);
            // In a cell the block's character format is the cell's format too: it
            // takes the mark only where the mark counts (an empty paragraph), and
            // merged, not set, to keep the cell's spans.
            if (p.runs.isEmpty())
                cursor.mergeBlockCharFormat(p.markFormat);
        } else if (p.terminated) {
            cursor.setBlockFormat(p.format);
            // An empty paragraph (after a table) is as high as its mark.
            if (p.runs.isEmpty() && cursor.block().length() == 1)
                cursor.mergeBlockCharFormat(p.markFormat);
        }
        insertRuns(cursor, p.runs);
        fresh = false;
        endsWithBreak = p.terminated;
    }
    if (!whole && endsWithBreak)
        cursor.insertBlock(hostBlock, hostChar);
}

} // namespace richtext::rtf
