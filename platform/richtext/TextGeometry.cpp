#include "TextGeometry.h"

#include "PageKeeps.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace richtext {

namespace {

// Top-left of the block layout's own coordinates in the document: the
// layout's rectangle starts there, its lines are placed from there (an
// indent, a line taller than its text put them further in or down).
QPointF layoutOrigin(QTextDocument* doc, const QTextBlock& block)
{
    return doc->documentLayout()->blockBoundingRect(block).topLeft();
}

QTextLine lineOf(const QTextBlock& block, int pos)
{
    const QTextLayout* tl = block.layout();
    if (!tl || tl->lineCount() == 0)
        return {};
    QTextLine line = tl->lineForTextPosition(pos - block.position());
    return line.isValid() ? line : tl->lineAt(tl->lineCount() - 1);
}

} // namespace

QRectF caretRectAt(QTextDocument* doc, int pos)
{
    pos = std::clamp(pos, 0, std::max(0, doc->characterCount() - 1));
    settleKeeps(doc, pos);
    const QTextBlock block = doc->findBlock(pos);
    if (!block.isValid())
        return {};
    const QPointF origin = layoutOrigin(doc, block);
    const QTextLine line = lineOf(block, pos);
    if (!line.isValid()) {
        const QRectF r = doc->documentLayout()->blockBoundingRect(block);
        return QRectF(r.left(), r.top(), 0, std::max(200.0, r.height()));
    }
    const double x = line.cursorToX(pos - block.position());
    return QRectF(origin.x() + x, origin.y() + line.y(), 0, line.height());
}

QList<QRectF> selectionRects(QTextDocument* doc, int from, int to)
{
    QList<QRectF> rects;
    if (from >= to)
        return rects;
    settleKeeps(doc, to);
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        const QTextLayout* tl = b.layout();
        if (!tl)
            continue;
        const QPointF origin = layoutOrigin(doc, b);
        const int start = b.position();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const int ls = start + line.textStart();
            const int le = ls + line.textLength();
            const int a = std::max(from, ls);
            const int e = std::min(to, le);
            const bool blockEnd = i == tl->lineCount() - 1 && to > start + b.length() - 1;
            if (a > e || (a == e && !blockEnd))
                continue;
            const double x1 = line.cursorToX(a - start);
            double x2 = line.cursorToX(e - start);
            if (blockEnd)
                x2 += line.height() / 3;
            rects.append(QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y(), std::abs(x2 - x1), line.height()));
        }
    }
    return rects;
}

int lineAt(QTextDocument* doc, int pos)
{
    const QTextBlock target = doc->findBlock(pos);
    int lines = 0;
    for (QTextBlock b = doc->begin(); b.isValid() && b != target; b = b.next())
        lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    const QTextLine line = lineOf(target, pos);
    return lines + (line.isValid() ? line.lineNumber() : 0) + 1;
}

int columnAt(QTextDocument* doc, int pos)
{
    const QTextBlock block = doc->findBlock(pos);
    const QTextLine line = lineOf(block, pos);
    const int start = block.position() + (line.isValid() ? line.textStart() : 0);
    return pos - start + 1;
}

} // namespace richtext
