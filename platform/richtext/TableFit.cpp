#include "TableFit.h"

#include "PageLayout.h"
#include "RichFormat.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace richtext {

namespace {

// Twips of a cell that hold no text: its padding and borders left and right.
int cellEdges(const QTextTable* table, const QTextTableCell& cell)
{
    const QTextFormat f = cell.format();
    const QTextTableFormat tf = table->format();
    return lengthToTwips(cellPadding(f, tf, QTextFormat::TableCellLeftPadding)
                         + cellPadding(f, tf, QTextFormat::TableCellRightPadding)
                         + cellBorder(f, tf, QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle)
                         + cellBorder(f, tf, QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle));
}

// The columns' widths in twips as the table gives them, 0 for a column
// without one; false when a width is a share of the room (the layout fits
// those itself).
bool givenWidths(const QTextTable* table, QList<int>* widths)
{
    const QList<QTextLength> given = table->format().columnWidthConstraints();
    for (int c = 0; c < table->columns(); ++c) {
        const QTextLength length = c < given.size() ? given[c] : QTextLength();
        if (length.type() == QTextLength::PercentageLength)
            return false;
        widths->append(length.type() == QTextLength::FixedLength ? lengthToTwips(length.rawValue()) : 0);
    }
    return true;
}

// Twips of the widest word of the paragraph (a picture counts as a letter),
// with the paragraph's indents.
int longestWord(const QTextBlock& block)
{
    double longest = 0, word = 0;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat f = fragment.charFormat();
        if (f.isImageFormat()) {
            word += lengthToTwips(f.toImageFormat().width()) * fragment.length();
            longest = std::max(longest, word);
            continue;
        }
        const QFontMetricsF metrics(f.font(), PageLayout::device());
        const QString text = fragment.text();
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !text[i].isSpace())
                continue;
            if (i > start)
                word += metrics.horizontalAdvance(text.mid(start, i - start));
            longest = std::max(longest, word);
            if (i < text.size())
                word = 0;
            start = i + 1;
        }
    }
    const QTextBlockFormat f = block.blockFormat();
    const double indents = f.leftMargin() + f.rightMargin() + std::max(0.0, f.textIndent());
    return int(std::ceil(longest)) + indentToTwips(indents);
}

int narrowest(const QTextTable* table);

// The narrowest the cell can be without breaking a word of its own
// paragraphs or of the tables in it.
int cellMinimum(const QTextTable* table, const QTextTableCell& cell)
{
    int least = 0;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (const auto* nested = qobject_cast<const QTextTable*>(it.currentFrame()))
            least = std::max(least, narrowest(nested));
        else if (it.currentBlock().isValid())
            least = std::max(least, longestWord(it.currentBlock()));
    }
    return least + cellEdges(table, cell);
}

// Per column, the narrowest its cells (those of one column) can be.
QList<int> columnMinimums(const QTextTable* table)
{
    QList<int> least(table->columns(), 0);
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c && cell.columnSpan() == 1)
                least[c] = std::max(least[c], cellMinimum(table, cell));
        }
    }
    return least;
}

int narrowest(const QTextTable* table)
{
    const QList<int> least = columnMinimums(table);
    return std::accumulate(least.begin(), least.end(), 0);
}

// Widths within the room: each column gets its longest word where the room
// allows, and the rest of the room goes in proportion to what each column
// asked for beyond that; where not even the words fit, all in proportion.
QList<int> fitted(const QList<int>& wanted, const QList<int>& least, int room)
{
    const qsizetype n = wanted.size();
    QList<int> keep(n), asked(n);
    for (qsizetype c = 0; c < n; ++c) {
        keep[c] = std::max(1, least[c]);
        asked[c] = std::max(wanted[c], keep[c]);
    }
    const qint64 kept = std::accumulate(keep.begin(), keep.end(), qint64(0));
    const qint64 total = std::accumulate(asked.begin(), asked.end(), qint64(0));
    QList<int> out(n);
    for (qsizetype c = 0; c < n; ++c) {
        if (kept <= room && total > kept)
            out[c] = keep[c] + int((room - kept) * (asked[c] - keep[c]) / (total - kept));
        else
            out[c] = std::max(1, int(asked[c] * room / std::max<qint64>(1, total)));
    }
    // Columns of a twip at least may overrun the room: the widest give it back,
    // so that what was fitted fits when it is read again.
    qint64 over = std::accumulate(out.begin(), out.end(), qint64(0)) - room;
    while (over > 0) {
        const auto widest = std::max_element(out.begin(), out.end());
        if (*widest <= 1)
            break;
        const int take = int(std::min<qint64>(over, *widest - 1));
        *widest -= take;
        over -= take;
    }
    return out;
}

} // namespace

double cellBorder(const QTextFormat& f, const QTextTableFormat& tf, QTextFormat::Property width,
                  QTextFormat::Property style)
{
    if (f.hasProperty(width))
        return f.intProperty(style) == QTextFrameFormat::BorderStyle_None ? 0 : f.doubleProperty(width);
    const bool tableBorder = tf.borderStyle() != QTextFrameFormat::BorderStyle_None && tf.border() > 0;
    return tableBorder ? tf.border() : 0;
}

double cellPadding(const QTextFormat& f, const QTextTableFormat& tf, QTextFormat::Property padding)
{
    return f.hasProperty(padding) ? f.doubleProperty(padding) : tf.cellPadding();
}

int cellRoom(const QTextTable* table, const QTextTableCell& cell, const QList<int>& widths)
{
    int room = 0;
    for (int c = cell.column(); c < cell.column() + cell.columnSpan(); ++c) {
        if (c >= widths.size() || widths[c] <= 0)
            return 0;
        room += widths[c];
    }
    return std::max(1, room - cellEdges(table, cell));
}

QList<int> widthsInRoom(const QTextTable* table, int room)
{
    const int columns = table->columns();
    const QList<QTextLength> constraints = table->format().columnWidthConstraints();
    QList<int> widths(columns, -1);
    int used = 0;
    int open = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength l = c < constraints.size() ? constraints[c] : QTextLength();
        if (l.type() == QTextLength::FixedLength)
            widths[c] = lengthToTwips(l.rawValue());
        else if (l.type() == QTextLength::PercentageLength)
            widths[c] = qRound(room * l.rawValue() / 100.0);
        if (widths[c] >= 0)
            used += widths[c];
        else
            ++open;
    }
    if (open == 0)
        return widths;
    const QList<int> least = columnMinimums(table);
    const int share = std::max(1, (room - used) / open);
    for (int c = 0; c < columns; ++c) {
        if (widths[c] < 0)
            widths[c] = std::max(share, least[c]);
    }
    return widths;
}

QList<int> fitColumns(const QTextTable* table, const QList<int>& wanted, int room, int limit)
{
    const bool open = std::any_of(wanted.begin(), wanted.end(), [](int w) { return w <= 0; });
    if (room <= 0 || (!open && std::accumulate(wanted.begin(), wanted.end(), qint64(0)) <= limit))
        return wanted;
    const QList<int> least = columnMinimums(table);
    // A column without a width asks for what its words need.
    QList<int> asked = wanted;
    for (qsizetype c = 0; c < asked.size(); ++c) {
        if (asked[c] <= 0)
            asked[c] = std::max(c < least.size() ? least[c] : 1, 1);
    }
    if (std::accumulate(asked.begin(), asked.end(), qint64(0)) <= limit)
        return wanted;
    return fitted(asked, least, room);
}

int tableRoomAt(const QTextCursor& cursor, int pageWidth)
{
    const QTextTable* table = cursor.currentTable();
    if (!table)
        return pageWidth;
    QList<int> widths;
    return givenWidths(table, &widths) ? cellRoom(table, table->cellAt(cursor), widths) : 0;
}

bool fixedColumnWidths(const QTextTable* table, QList<int>* widths)
{
    return givenWidths(table, widths) && std::none_of(widths->begin(), widths->end(), [](int w) { return w <= 0; });
}

void setColumnWidths(QTextTable* table, const QList<int>& widths)
{
    QList<QTextLength> lengths;
    for (int w : widths)
        lengths.append(QTextLength(QTextLength::FixedLength, twipsToLength(w)));
    QTextTableFormat f = table->format();
    f.setColumnWidthConstraints(lengths);
    table->setFormat(f);
}

int pageTableLimit(int pageWidth, int paperRoom)
{
    return std::max(pageWidth, paperRoom);
}

void fitTables(const QList<QTextTable*>& tables, int pageWidth, int paperRoom)
{
    // The table a table stands in: the innermost of the list around it (the
    // document may not know yet how new tables nest), else its parent frame.
    const auto outerOf = [&](const QTextTable* table) {
        const QTextTable* outer = nullptr;
        for (const QTextTable* t : tables) {
            if (t != table && t->firstPosition() < table->firstPosition() && t->lastPosition() > table->lastPosition()
                && (!outer || t->firstPosition() > outer->firstPosition()))
                outer = t;
        }
        return outer ? outer : qobject_cast<const QTextTable*>(table->parentFrame());
    };
    for (QTextTable* table : tables) {
        QList<int> given;
        if (!givenWidths(table, &given))
            continue;
        int room = pageWidth, limit = pageTableLimit(pageWidth, paperRoom);
        if (const QTextTable* outer = outerOf(table)) {
            QList<int> outerWidths;
            room = limit = givenWidths(outer, &outerWidths) ? cellRoom(outer, outer->cellAt(table->firstPosition()), outerWidths) : 0;
        }
        // Columns without a width get the width the writer gives them, so
        // that what it writes reads back as wide as it was shown.
        const QList<int> fitted = fitColumns(table, room > 0 ? widthsInRoom(table, room) : given, room, limit);
        if (fitted != given)
            setColumnWidths(table, fitted);
    }
}

} // namespace richtext
