#pragma once
// A table wider than the room it stands in (a table nested in a narrower
// cell, a table made for a wider page) pushes its cells off the page, where
// their text is never drawn. Such a table is narrowed to its room: every
// column first keeps its longest word (so that no word is broken letter by
// letter where it fits), the rest of the room is shared in proportion to the
// widths the columns asked for. The reader narrows what it reads and the
// writer what it writes, alike, so what the writer wrote reads back as it was.

#include <QList>
#include <QTextFormat>

class QTextCursor;
class QTextTable;
class QTextTableCell;
class QTextTableFormat;

namespace richtext {

// A side of a cell as written and laid out, as a length: its border line
// (the table's border where the cell sets none; 0 for a line of no style)
// and its padding (the table's where the cell sets none).
double cellBorder(const QTextFormat& cell, const QTextTableFormat& table, QTextFormat::Property width,
                  QTextFormat::Property style);
double cellPadding(const QTextFormat& cell, const QTextTableFormat& table, QTextFormat::Property padding);

// The text width in twips of a cell whose table's columns are `widths`
// twips wide; 0 when a column it spans has no width.
int cellRoom(const QTextTable* table, const QTextTableCell& cell, const QList<int>& widths);

// The widths (twips) of the table's columns in a room of `room` twips:
// fixed widths as given, shares of the room as such; the columns without a
// width share what the others leave, each at least as wide as its longest
// word (or the tables in it) needs.
QList<int> widthsInRoom(const QTextTable* table, int room);

// The widths (twips) the columns of the table should have when they ask for
// `wanted` (0: a column without a width) in a room of `room` twips: `wanted`
// itself while the columns need no more than `limit`, else widths within
// `room`.
QList<int> fitColumns(const QTextTable* table, const QList<int>& wanted, int room, int limit);

// The width in twips a table made at the cursor may take: the text width of
// the cell the cursor is in, or pageWidth outside tables; 0 when unknown.
int tableRoomAt(const QTextCursor& cursor, int pageWidth);

// The columns' widths in twips; false when one of them has no fixed width.
bool fixedColumnWidths(const QTextTable* table, QList<int>* widths);

// Sets the columns of the table to these fixed widths (twips).
void setColumnWidths(QTextTable* table, const QList<int>& widths);

// How wide a table on the page may grow before it is narrowed to the text
// width (pageWidth twips): into the right margin, as word processors allow,
// but not past the paper (paperRoom twips from the left margin).
int pageTableLimit(int pageWidth, int paperRoom);

// Fits each table of the list (a table before those nested in it) to its
// room. Tables in a cell take the cell's text width; the others take
// pageWidth, but only once they would run past the paper (paperRoom twips
// from the left margin): a table reaching into the margin, as word
// processors allow, is left as it is. Tables with widths given as shares of
// the room are left to the layout.
void fitTables(const QList<QTextTable*>& tables, int pageWidth, int paperRoom);

} // namespace richtext
