#include "TableSpacing.h"

#include "PageLayout.h"
#include "RichFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace richtext {

namespace {

// Height the layout gives an empty paragraph of this block's format, as a
// length: one line in the font of its mark with its line spacing, and the
// space before and after.
double emptyLineHeight(const QTextBlock& block)
{
    const QTextBlockFormat f = block.blockFormat();
    QTextLayout layout(QString(), block.charFormat().font(), PageLayout::device());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true); // as the document's layout does
    line.setLineWidth(1000);
    layout.endLayout();
    const double perTwip = twipsToLength(1440) / 1440.0;
    double height = line.height() * perTwip;
    switch (f.lineHeightType()) {
    case QTextBlockFormat::FixedHeight:
        height = f.lineHeight();
        break;
    case QTextBlockFormat::MinimumHeight:
        height = std::max(height, f.lineHeight());
        break;
    case QTextBlockFormat::ProportionalHeight:
        height = height * f.lineHeight() / 100.0;
        break;
    default:
        break;
    }
    return height + f.topMargin() + f.bottomMargin();
}

// The bottom margin the table should have.
double marginAfter(QTextTable* table)
{
    const QTextBlock after = table->document()->findBlock(table->lastPosition() + 1);
    const bool empty = after.isValid() && after.position() == table->lastPosition() + 1 && after.length() == 1;
    return empty ? emptyLineHeight(after) : 0;
}

bool fits(QTextTable* table, double margin) { return std::abs(table->format().bottomMargin() - margin) < 0.01; }

void keepEmptyLineAfter(QTextTable* table)
{
    const double margin = marginAfter(table);
    if (fits(table, margin))
        return;
    QTextTableFormat f = table->format();
    f.setBottomMargin(margin);
    table->setFormat(f);
}

void visit(QTextFrame* frame)
{
    const QList<QTextFrame*> children = frame->childFrames();
    for (QTextFrame* child : children) {
        visit(child);
        if (auto* table = qobject_cast<QTextTable*>(child))
            keepEmptyLineAfter(table);
    }
}

} // namespace

void keepEmptyLinesAfterTables(QTextDocument* doc) { visit(doc->rootFrame()); }

void keepEmptyLinesAfter(const QList<QTextTable*>& tables)
{
    for (QTextTable* table : tables)
        keepEmptyLineAfter(table);
}

QList<QTextTable*> tablesToRespace(QTextDocument* doc, int from, int to)
{
    QList<QTextTable*> tables;
    QTextBlock block = doc->findBlock(std::max(0, from));
    const QTextBlock last = doc->findBlock(std::max(from, to)).next();
    for (; block.isValid(); block = block.next()) {
        // The tables (an inner one and those around it) ending right before the paragraph.
        if (const QTextBlock before = block.previous(); before.isValid())
            for (QTextTable* t = QTextCursor(before).currentTable(); t;
                 t = qobject_cast<QTextTable*>(t->parentFrame()))
                if (t->lastPosition() + 1 == block.position() && !fits(t, marginAfter(t)))
                    tables.append(t);
        if (block == last)
            break;
    }
    return tables;
}

} // namespace richtext
