#include "TableSpacing.h"

#include "PageLayout.h"
#include "RichFormat.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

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

void keepEmptyLineAfter(QTextTable* table)
{
        const QTextBlock after = table->document()->findBlock(table->lastPosition() + 1);
        const bool empty = after.isValid() && after.position() == table->lastPosition() + 1 && after.length() == 1;
        const double margin = empty ? emptyLineHeight(after) : 0;
        QTextTableFormat f = table->format();
        if (std::abs(f.bottomMargin() - margin) < 0.01)
            return;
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

} // namespace richtext
