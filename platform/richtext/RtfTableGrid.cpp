#include "RtfTableGrid.h"

#include "RtfSink.h"

#include <algorithm>
#include <vector>

namespace richtext::rtf {

namespace {

// The cell edges of a row: its left edge and each cell's right boundary;
// empty when a boundary is not past the one before (a width left open).
std::vector<int> edgesOf(const RowDef& def)
{
    std::vector<int> edges{def.left};
    for (const CellDef& cell : def.cells) {
        if (cell.right <= edges.back())
            return {};
        edges.push_back(cell.right);
    }
    return edges;
}

bool sameEdges(const Table& table)
{
    const std::vector<int> first = edgesOf(table.rows.first().def);
    for (const Row& row : table.rows) {
        if (edgesOf(row.def) != first)
            return false;
    }
    return true;
}

// Sorted edges of all rows, those within kGridSnapTwips of the one before
// dropped; no column wider than a cell may be (a dropped edge widens one).
std::vector<int> gridOf(const std::vector<std::vector<int>>& rows)
{
    std::vector<int> all;
    for (const std::vector<int>& edges : rows)
        all.insert(all.end(), edges.begin(), edges.end());
    std::sort(all.begin(), all.end());
    std::vector<int> grid;
    for (int e : all) {
        if (grid.empty() || e - grid.back() > kGridSnapTwips)
            grid.push_back(grid.empty() ? e : std::min(e, grid.back() + kMaxTwips));
    }
    return grid;
}

// Index of the grid edge an edge snaps to.
int gridIndex(const std::vector<int>& grid, int edge)
{
    const auto it = std::upper_bound(grid.begin(), grid.end(), edge + kGridSnapTwips);
    return std::max(0, int(it - grid.begin()) - 1);
}

bool isEmpty(const Cell& cell)
{
    for (const Item& item : cell.items) {
        if (item.table || !item.paragraph.runs.isEmpty())
            return false;
    }
    return true;
}

Row rowOnGrid(const Row& row, const std::vector<int>& edges, const std::vector<int>& grid)
{
    Row out;
    out.def = row.def;
    out.def.cells.clear();
    out.def.left = grid.front();
    const int columns = int(grid.size()) - 1;
    // Space before the row's own left edge: empty cells without borders.
    for (int g = 0; g < gridIndex(grid, edges.front()); ++g) {
        CellDef filler;
        filler.right = grid[g + 1];
        out.def.cells.append(filler);
        out.cells.append(Cell());
    }
    // What a cell narrower than the snap holds goes to the next cell.
    QList<Item> carried;
    for (int i = 0; i < row.def.cells.size(); ++i) {
        const CellDef& def = row.def.cells[i];
        Cell cell = i < row.cells.size() ? row.cells[i] : Cell();
        const int from = gridIndex(grid, edges[size_t(i)]);
        const int to = std::min(columns, gridIndex(grid, edges[size_t(i) + 1]));
        if (to <= from) {
            if (!isEmpty(cell))
                carried.append(cell.items);
            continue;
        }
        if (!carried.isEmpty()) {
            cell.items = carried + cell.items;
            carried.clear();
        }
        CellDef first = def;
        first.right = grid[size_t(from) + 1];
        if (to - from > 1 && !(def.merge & Merged))
            first.merge |= MergeFirst;
        out.def.cells.append(first);
        out.cells.append(cell);
        for (int g = from + 1; g < to; ++g) {
            CellDef covered = def;
            covered.right = grid[size_t(g) + 1];
            covered.merge = Merged | (def.merge & MergedDown);
            out.def.cells.append(covered);
            out.cells.append(Cell());
        }
    }
    // Cells past the row's last boundary have no place of their own: what
    // they hold goes after the row's last cell, with what was carried.
    for (qsizetype i = row.def.cells.size(); i < row.cells.size(); ++i) {
        if (!isEmpty(row.cells[i]))
            carried.append(row.cells[i].items);
    }
    // Space after the row's right edge.
    for (int g = int(out.def.cells.size()); g < columns; ++g) {
        CellDef filler;
        filler.right = grid[size_t(g) + 1];
        out.def.cells.append(filler);
        out.cells.append(Cell());
    }
    if (!carried.isEmpty() && !out.cells.isEmpty())
        out.cells.last().items.append(carried);
    return out;
}

} // namespace

void alignToGrid(Table& table)
{
    if (table.rows.size() < 2 || sameEdges(table))
        return;
    std::vector<std::vector<int>> rowEdges;
    for (const Row& row : table.rows) {
        std::vector<int> edges = edgesOf(row.def);
        if (edges.size() < 2)
            return;
        rowEdges.push_back(std::move(edges));
    }
    const std::vector<int> grid = gridOf(rowEdges);
    if (grid.size() < 2 || int(grid.size()) - 1 > kMaxCells)
        return;
    for (int r = 0; r < table.rows.size(); ++r)
        table.rows[r] = rowOnGrid(table.rows[r], rowEdges[size_t(r)], grid);
}

} // namespace richtext::rtf
