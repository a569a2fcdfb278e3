#include "TableOutlines.h"

#include "RichFormat.h"
#include "TableFit.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <limits>

namespace richtext {

namespace {

struct Side {
    QTextFormat::Property width, style, padding;
};
constexpr Side kLeft{QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
                     QTextFormat::TableCellLeftPadding};
constexpr Side kTop{QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
                    QTextFormat::TableCellTopPadding};
constexpr Side kRight{QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
                      QTextFormat::TableCellRightPadding};
constexpr Side kBottom{QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
                       QTextFormat::TableCellBottomPadding};

// Twips from the cell's edge to its text: the padding and half the border
// line (the other half lies in the cell beside it).
double inset(const QTextTableCell& cell, const QTextTableFormat& tf, const Side& side)
{
    const QTextFormat f = cell.format();
    return lengthToTwips(cellPadding(f, tf, side.padding) + cellBorder(f, tf, side.width, side.style) / 2);
}

bool hasLine(const QTextTableCell& cell, const QTextTableFormat& tf, const Side& side)
{
    return cellBorder(cell.format(), tf, side.width, side.style) > 0;
}

void outlinesOf(QTextTable* table, QList<QLineF>& lines)
{
    QList<int> widths;
    if (!fixedColumnWidths(table, &widths))
        return;
    QTextDocument* doc = table->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const QTextTableFormat tf = table->format();
    const int rows = table->rows();
    const int columns = table->columns();
    constexpr double kNone = std::numeric_limits<double>::max();
    QList<double> top(rows, kNone), bottom(rows, -kNone);
    double left = kNone;
    // The edges of rows and columns from where the text of their cells stands.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QRectF first = layout->blockBoundingRect(cell.firstCursorPosition().block());
            const QRectF last = layout->blockBoundingRect(cell.lastCursorPosition().block());
            top[r] = std::min(top[r], first.top() - inset(cell, tf, kTop));
            const int end = r + cell.rowSpan() - 1;
            bottom[end] = std::max(bottom[end], last.bottom() + inset(cell, tf, kBottom));
            if (left == kNone) {
                double before = 0;
                for (int k = 0; k < c; ++k)
                    before += widths[k];
                left = first.left() - inset(cell, tf, kLeft) - before;
            }
        }
    }
    QList<double> x{left};
    for (int w : widths)
        x.append(x.last() + w);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            const int end = r + cell.rowSpan() - 1;
            if (cell.row() != r || cell.column() != c || top[r] == kNone || bottom[end] == -kNone)
                continue;
            const QRectF box(QPointF(x[c], top[r]), QPointF(x[c + cell.columnSpan()], bottom[end]));
            if (!hasLine(cell, tf, kLeft))
                lines.append(QLineF(box.topLeft(), box.bottomLeft()));
            if (!hasLine(cell, tf, kTop))
                lines.append(QLineF(box.topLeft(), box.topRight()));
            if (!hasLine(cell, tf, kRight))
                lines.append(QLineF(box.topRight(), box.bottomRight()));
            if (!hasLine(cell, tf, kBottom))
                lines.append(QLineF(box.bottomLeft(), box.bottomRight()));
        }
    }
}

void outlinesIn(QTextFrame* frame, double top, double bottom, QList<QLineF>& lines)
{
    QAbstractTextDocumentLayout* layout = frame->document()->documentLayout();
    for (QTextFrame* child : frame->childFrames()) {
        const QRectF r = layout->frameBoundingRect(child);
        if (r.bottom() < top || r.top() >= bottom)
            continue;
        if (auto* table = qobject_cast<QTextTable*>(child))
            outlinesOf(table, lines);
        outlinesIn(child, top, bottom, lines);
    }
}

} // namespace

QList<QLineF> cellOutlines(QTextDocument* doc, double top, double bottom)
{
    QList<QLineF> lines;
    outlinesIn(doc->rootFrame(), top, bottom, lines);
    return lines;
}

} // namespace richtext
