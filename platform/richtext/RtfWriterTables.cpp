// Tables: a row definition (\trowd ... \cellx) before the cells of each row;
// nested tables in Word's form (\itapN, \nestcell, \nesttableprops).
#include "RtfWriter.h"

#include "PageLayout.h"
#include "RichFormat.h"
#include "TableFit.h"

#include <QTextTable>

namespace richtext::rtf {

// Writes a definition for every column position, including those covered by a spanning cell. For
// those positions cellAt returns the spanning cell, so a smaller row() marks a vertical
// continuation and a smaller column() a horizontal one. widths needs one entry per column, and
// each \cellx is the running right edge: widths 2000, 3000 give \cellx2000\cellx5000.
QByteArray Writer::rowDefinition(const QTextTable* t, int row, const QList<int>& widths)
{
    const QTextTableFormat tf = t->format();
    QByteArray out = "\\trowd\\trgaph0";
    int right = 0;
    for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(row, c);
        const QTextTableCellFormat f = cell.format().toTableCellFormat();
        if (cell.row() == row && cell.rowSpan() > 1)
            out += "\\clvmgf";
        if (cell.row() < row)
            out += "\\clvmrg";
        if (cell.row() == row && cell.column() == c && cell.columnSpan() > 1)
            out += "\\clmgf";
        if (cell.column() < c)
            out += "\\clmrg";
        if (f.verticalAlignment() == QTextCharFormat::AlignMiddle)
            out += "\\clvertalc";
        else if (f.verticalAlignment() == QTextCharFormat::AlignBottom)
            out += "\\clvertalb";
        struct Side {
            QTextFormat::Property width;
            QTextFormat::Property style;
            QTextFormat::Property padding;
            const char* border;
            const char* pad;
        };
        static const Side kSides[] = {
            {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopPadding, "\\clbrdrt", "\\clpadt"},
            {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftPadding, "\\clbrdrl", "\\clpadl"},
            {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomPadding, "\\clbrdrb", "\\clpadb"},
            {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightPadding, "\\clbrdrr", "\\clpadr"},
        };
        for (const Side& s : kSides) {
            // A border is written only when it rounds to at least one twip, and always as a single
            // line.
            const int twips = lengthToTwips(cellBorder(f, tf, s.width, s.style));
            if (twips > 0)
                out += s.border + QByteArray("\\brdrs\\brdrw") + QByteArray::number(twips);
        }
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            out += "\\clcbpat" + QByteArray::number(colorIndex(f.background().color()));
        for (const Side& s : kSides) {
            const int twips = lengthToTwips(cellPadding(f, tf, s.padding));
            if (twips > 0) {
                out += s.pad + QByteArray::number(twips);
                // Adds the unit word after each padding value: "\\clpadt" becomes "\clpadft3".
                out += QByteArray(s.pad).replace("\\clpad", "\\clpadf") + '3';
            }
        }
        right += widths[c];
        out += "\\cellx" + QByteArray::number(right);
    }
    return out;
}

// depth is 1 for a table on the page and higher for one inside a cell. room is the width it may
// fill. At depth 1 each row's definition comes before its cells. Nested rows repeat it after their
// cells, inside \nesttableprops, followed by a \nonesttables paragraph.
void Writer::table(const QTextTable* t, int depth, int room)
{
    // A table that starts a page follows a page break.
    if (depth == 1 && (t->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
        m_out += "\\page";
        line();
    }
    // A table in a cell takes the cell's width, one on the page the page's
    // (it may reach into the margin, not past the paper); what the reader
    // would narrow is written narrowed.
    const int limit = depth == 1 ? pageTableLimit(room, m_page.paperWidth - m_page.marginLeft) : room;
    // Columns are first given widths within the room, then fitted against the limit.
    const QList<int> widths = fitColumns(t, widthsInRoom(t, room), room, limit);
    for (int r = 0; r < t->rows(); ++r) {
        if (r > 0)
            line();
        const QByteArray def = rowDefinition(t, r, widths);
        if (depth == 1) {
            m_out += def;
            line();
        }
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            // A covered position still needs a cell mark, so that the cell count matches the row
            // definition.
            if (cell.row() != r || cell.column() != c) {
                // Covered by a spanning cell: an empty cell without formats.
                m_out += "\\pard\\intbl";
                if (depth >= 2)
                    m_out += "\\itap" + QByteArray::number(depth);
                m_out += depth >= 2 ? "\\nestcell" : "\\cell";
            } else {
                this->cell(cell, depth, cellRoom(t, cell, widths));
            }
            line();
        }
        if (depth == 1)
            m_out += "\\row";
        else
            m_out += "{\\*\\nesttableprops" + def + "\\nestrow}{\\nonesttables\\par}";
    }
}

void Writer::cell(const QTextTableCell& c, int depth, int room)
{
    // Nested cells end with \nestcell, which Word's form needs instead of \cell.
    const char* end = depth >= 2 ? "\\nestcell" : "\\cell";
    bool first = true;
    for (QTextFrame::iterator it = c.begin(); !it.atEnd(); ++it) {
        if (!first)
            line();
        first = false;
        if (const auto* t = qobject_cast<const QTextTable*>(it.currentFrame())) {
            table(t, depth + 1, room);
            continue;
        }
        // Frames other than tables are skipped.
        if (it.currentFrame())
            continue;
        QTextFrame::iterator next = it;
        ++next;
        // The last item in the cell ends with the cell's end word, every earlier block with \par.
        // The last argument is true only for the cell's first item.
        block(it.currentBlock(), depth, next.atEnd() ? end : "\\par", it == c.begin());
    }
}

} // namespace richtext::rtf
