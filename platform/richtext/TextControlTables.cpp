// Tables of the text control, addressed by id, and pictures.
#include "TextControlModel.h"

#include "ControlFormat.h"
#include "PageLayout.h"
#include "RtfTableDepth.h"
#include "TableFit.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace richtext {


namespace {

template<class F> void forTables(QTextFrame* frame, F visit)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(child))
            visit(t);
        forTables(child, visit);
    }
}

int idOf(const QTextTable* t) { return t->format().intProperty(control::TableId); }

QString cellPlain(const QTextTableCell& cell)
{
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QString s = c.selectedText();
    for (QChar& ch : s)
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = QLatin1Char('\n');
    return s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// `points` wide borders on the sides `attribute` names.
void setBorder(QTextTableCellFormat& f, int attribute, int points)
{
    const double width = twipsToLength(points * 20);
    const QBrush brush(Qt::black);
    const auto style = QTextFrameFormat::BorderStyle_Solid;
    if (attribute == CellBorders || attribute == CellBorderBottom) {
        f.setBottomBorder(width);
        f.setBottomBorderStyle(style);
        f.setBottomBorderBrush(brush);
    }
    if (attribute == CellBorders || attribute == CellBorderLeft) {
        f.setLeftBorder(width);
        f.setLeftBorderStyle(style);
        f.setLeftBorderBrush(brush);
    }
    if (attribute == CellBorders || attribute == CellBorderTop) {
        f.setTopBorder(width);
        f.setTopBorderStyle(style);
        f.setTopBorderBrush(brush);
    }
    if (attribute == CellBorders || attribute == CellBorderRight) {
        f.setRightBorder(width);
        f.setRightBorderStyle(style);
        f.setRightBorderBrush(brush);
    }
}

// A border width read back in points.
int borderPoints(double width) { return int(std::lround(lengthToTwips(width) / 20.0)); }

} // namespace

QTextTable* TextControlModel::table(int id) const
{
    if (id <= 0)
        return nullptr;
    // A removed table is deleted with its text, and a table given another id
    // no longer holds this one: both are looked for again.
    if (QTextTable* t = m_tables.value(id); t && t->parentFrame() && idOf(t) == id)
        return t;
    if (QTextTable* t = m_givenIds.value(id); t && t->parentFrame() && idOf(t) == 0)
        return t;
    QTextTable* found = nullptr;
    m_tables.clear();
    for (QTextDocument* doc : {m_doc.body(), m_doc.footer()})
        forTables(doc->rootFrame(), [&](QTextTable* t) {
            const int tid = idOf(t);
            if (!m_tables.contains(tid))
                m_tables.insert(tid, t);
            if (!found && tid == id)
                found = t;
        });
    return found;
}

int TextControlModel::tableId(QTextTable* t) const
{
    if (const int id = idOf(t))
        return id;
    for (auto it = m_givenIds.cbegin(); it != m_givenIds.cend(); ++it)
        if (it.value() == t)
            return it.key();
    const int id = freeTableId();
    m_givenIds.insert(id, t);
    return id;
}

int TextControlModel::freeTableId() const
{
    int top = 0;
    for (QTextDocument* doc : {m_doc.body(), m_doc.footer()})
        forTables(doc->rootFrame(), [&](QTextTable* t) { top = std::max(top, idOf(t)); });
    m_givenIds.removeIf([](const auto& given) { return given.value().isNull(); });
    for (auto it = m_givenIds.cbegin(); it != m_givenIds.cend(); ++it)
        top = std::max(top, it.key());
    return top + 1;
}

int TextControlModel::insertTable(int rows, int columns, int pos, int id)
{
    if (rows < 1 || columns < 1 || id < 0)
        return 0;
    // No table deeper than the layout nests them.
    QTextCursor at = *m_cur;
    if (pos >= 0)
        at.setPosition(std::min(pos, textLength()));
    if (tableDepthAt(at) >= kMaxLayoutNesting)
        return 0;
    // An id given again names the new table from now on.
    m_givenIds.remove(id);
    if (QTextTable* old = table(id)) {
        QTextTableFormat f = old->format();
        f.clearProperty(control::TableId);
        old->setFormat(f);
    }
    if (id == 0)
        id = freeTableId();
    if (pos >= 0)
        setSelStart(pos);
    QTextCharFormat cellFormat = inputFormat();
    cellFormat.clearProperty(control::FieldId);
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setBorderCollapse(true);
    tf.setCellSpacing(0);
    tf.setCellPadding(twipsToLength(60));
    tf.setMargin(0);
    tf.setAlignment(Qt::AlignLeft);
    tf.setProperty(control::TableId, id);
    // A table in a cell takes that cell's width: a wider one would push the
    // cells beside it off the page.
    int room = tableRoomAt(*m_cur, PageLayout::contentWidth(m_doc.page));
    if (room <= 0)
        room = PageLayout::contentWidth(m_doc.page);
    const double width = twipsToLength(room / columns);
    tf.setColumnWidthConstraints(QList<QTextLength>(columns, QTextLength(QTextLength::FixedLength, width)));

    QTextCursor& c = *m_cur;
    c.beginEditBlock();
    c.removeSelectedText();
    // The paragraph the table goes into keeps its format on both sides of
    // it; its page break stays before its first part.
    QTextBlockFormat paragraph = c.blockFormat();
    const QTextCharFormat mark = c.blockCharFormat();
    if (paragraph.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        paragraph.setPageBreakPolicy(paragraph.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
    QTextTable* t = c.insertTable(rows, columns, tf);
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < columns; ++col) {
            QTextCursor cc = t->cellAt(r, col).firstCursorPosition();
            cc.setBlockCharFormat(cellFormat);
        }
    QTextCursor after(t->document());
    after.setPosition(t->lastPosition() + 1);
    after.setBlockFormat(paragraph);
    after.setBlockCharFormat(mark);
    c.endEditBlock();
    c.setPosition(t->lastPosition() + 1);
    m_pending.reset();
    return id;
}

int TextControlModel::tableColumns(int id) const
{
    const QTextTable* t = table(id);
    return t ? t->columns() : 0;
}

int TextControlModel::tableRows(int id) const
{
    const QTextTable* t = table(id);
    return t ? t->rows() : 0;
}

QString TextControlModel::cellText(int id, int row, int column) const
{
    const QTextTable* t = table(id);
    if (!t)
        return {};
    const QTextTableCell cell = t->cellAt(row - 1, column - 1);
    return cell.isValid() ? cellPlain(cell) : QString();
}

bool TextControlModel::setCellText(int id, int row, int column, const QString& text)
{
    QTextTable* t = table(id);
    if (!t)
        return false;
    const QTextTableCell cell = t->cellAt(row - 1, column - 1);
    if (!cell.isValid())
        return false;
    const int first = cell.firstPosition();
    const int last = cell.lastPosition();
    QTextCharFormat f;
    const int caret = m_cur->position();
    if (m_pending && !m_cur->hasSelection() && m_pendingAt == caret && caret >= first && caret <= last
        && m_cur->document() == t->document()) {
        f = *m_pending;
    } else {
        QTextCursor probe = cell.firstCursorPosition();
        if (last > first)
            probe.setPosition(first + 1);
        f = last > first ? probe.charFormat() : probe.blockCharFormat();
    }
    QTextCursor c = cell.firstCursorPosition();
    c.beginEditBlock();
    c.setPosition(last, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    insertPlain(c, text, f);
    c.endEditBlock();
    return true;
}

int TextControlModel::cellStart(int id, int row, int column) const
{
    const QTextTable* t = table(id);
    const QTextTableCell cell = t ? t->cellAt(row - 1, column - 1) : QTextTableCell();
    return cell.isValid() ? cell.firstPosition() + 1 : 0;
}

int TextControlModel::cellLength(int id, int row, int column) const
{
    const QTextTable* t = table(id);
    const QTextTableCell cell = t ? t->cellAt(row - 1, column - 1) : QTextTableCell();
    return cell.isValid() ? cell.lastPosition() - cell.firstPosition() : 0;
}

bool TextControlModel::setCellAttribute(int id, int row, int column, int attribute, int value)
{
    QTextTable* t = table(id);
    if (!t || row < 0 || column < 0 || row > t->rows() || column > t->columns())
        return false;
    const int r0 = row == 0 ? 0 : row - 1, r1 = row == 0 ? t->rows() : row;
    const int c0 = column == 0 ? 0 : column - 1, c1 = column == 0 ? t->columns() : column;
    if (attribute == CellWidth) {
        QTextTableFormat tf = t->format();
        auto widths = tf.columnWidthConstraints();
        widths.resize(t->columns(), QTextLength(QTextLength::VariableLength, 0));
        for (int c = c0; c < c1; ++c)
            widths[c] = QTextLength(QTextLength::FixedLength, twipsToLength(value));
        tf.setColumnWidthConstraints(widths);
        t->setFormat(tf);
        return true;
    }
    if (attribute != CellBorders && attribute != CellTextDistance
        && (attribute < CellBorderBottom || attribute > CellBorderRight))
        return false;
    QTextCursor edit(t->document());
    edit.beginEditBlock();
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            QTextTableCell cell = t->cellAt(r, c);
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            if (attribute == CellTextDistance) {
                f.setProperty(control::CellTextDistance, value);
                f.setTopPadding(twipsToLength(value));
                f.setBottomPadding(twipsToLength(value));
            } else {
                setBorder(f, attribute, value);
            }
            cell.setFormat(f);
        }
    edit.endEditBlock();
    return true;
}

int TextControlModel::cellAttribute(int id, int row, int column, int attribute) const
{
    const QTextTable* t = table(id);
    if (!t)
        return 0;
    if (attribute == CellWidth) {
        const auto widths = t->format().columnWidthConstraints();
        const int c = std::max(column, 1) - 1;
        return c < widths.size() ? lengthToTwips(widths.at(c).rawValue()) : 0;
    }
    const QTextTableCell cell = t->cellAt(std::max(row, 1) - 1, std::max(column, 1) - 1);
    if (!cell.isValid())
        return 0;
    const QTextTableCellFormat f = cell.format().toTableCellFormat();
    switch (attribute) {
    case CellTextDistance: return f.intProperty(control::CellTextDistance);
    case CellBorderBottom: return borderPoints(f.bottomBorder());
    case CellBorderLeft: return borderPoints(f.leftBorder());
    case CellBorderTop: return borderPoints(f.topBorder());
    case CellBorderRight: return borderPoints(f.rightBorder());
    case CellBorders:
        return f.bottomBorder() == f.leftBorder() && f.leftBorder() == f.topBorder() && f.topBorder() == f.rightBorder()
            ? borderPoints(f.topBorder())
            : -1;
    default: return 0;
    }
}

int TextControlModel::tableAtInputPosition() const
{
    QTextTable* t = m_cur->currentTable();
    return t ? tableId(t) : 0;
}

bool TextControlModel::tableCanInsertLines() const { return m_cur->currentTable() != nullptr; }
bool TextControlModel::tableCanInsertColumn() const { return m_cur->currentTable() != nullptr; }

bool TextControlModel::tableDeleteLines()
{
    QTextCursor start(current());
    start.setPosition(selStart());
    QTextTable* t = start.currentTable();
    if (!t)
        return false;
    const int r0 = t->cellAt(selStart()).row();
    QTextTableCell endCell = t->cellAt(selStart() + selLength());
    if (!endCell.isValid())
        endCell = t->cellAt(std::max(selStart(), selStart() + selLength() - 1));
    const int r1 = endCell.isValid() ? endCell.row() : r0;
    m_cur->setPosition(selStart());
    t->removeRows(r0, r1 - r0 + 1);
    m_pending.reset();
    return true;
}

bool TextControlModel::tableInsertLines(int where, int count)
{
    QTextTable* t = m_cur->currentTable();
    if (!t || count < 1 || (where != 1 && where != 2))
        return false;
    const int row = t->cellAt(*m_cur).row();
    t->insertRows(where == 1 ? row : row + 1, count);
    return true;
}

bool TextControlModel::tableInsertColumn(int where)
{
    QTextTable* t = m_cur->currentTable();
    if (!t || (where != 1 && where != 2))
        return false;
    const int column = t->cellAt(*m_cur).column();
    QTextTableFormat tf = t->format();
    auto widths = tf.columnWidthConstraints();
    const int at = where == 1 ? column : column + 1;
    t->insertColumns(at, 1);
    if (!widths.isEmpty()) {
        widths.resize(t->columns() - 1, widths.last());
        widths.insert(at, widths.value(column));
        tf.setColumnWidthConstraints(widths);
        t->setFormat(tf);
    }
    return true;
}

bool TextControlModel::insertImage(const QString& file, bool asCharacter, int x, int y, int scaleX, int scaleY)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return false;
    if (pictureKind(bytes) == PictureKind::None) {
        // Pictures are kept as PNG or JPEG; anything else becomes PNG.
        bytes.clear();
        QBuffer png(&bytes);
        png.open(QIODevice::WriteOnly);
        if (!image.save(&png, "PNG"))
            return false;
    }
    const QString name = addPictureResource(current(), bytes);
    const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96.0;
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(twipsToLength(int(std::lround(image.width() * 1440.0 / dpiX * scaleX / 100.0))));
    f.setHeight(twipsToLength(int(std::lround(image.height() * 1440.0 / dpiY * scaleY / 100.0))));
    if (!asCharacter) {
        f.setProperty(control::ImageFixedX, x);
        f.setProperty(control::ImageFixedY, m_scrollPosY + y);
        f.setProperty(control::ImageFixedWidth, lengthToTwips(f.width()));
        f.setProperty(control::ImageFixedHeight, lengthToTwips(f.height()));
        f.setWidth(0);
        f.setHeight(0);
    }
    m_cur->insertImage(f);
    m_pending.reset();
    return true;
}

QString TextControlModel::imageFilters() const { return m_imageFilters; }

} // namespace richtext
