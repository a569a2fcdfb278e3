#include "PageRenderer.h"

#include "ControlFormat.h"
#include "PageField.h"
#include "PageLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>
#include <memory>

namespace richtext {

namespace {

// Lines of paragraph frames in [top, bottom) of the document, shifted by dy.
void drawFrames(QPainter* p, QTextDocument* doc, double top, double bottom)
{
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    int from = layout->hitTest(QPointF(0, top), Qt::FuzzyHit);
    QTextBlock b = doc->findBlock(std::max(0, from));
    if (b.previous().isValid())
        b = b.previous();
    for (; b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        const int style = f.intProperty(control::FrameStyle);
        const QRectF r = layout->blockBoundingRect(b);
        if (r.top() >= bottom)
            break;
        if (style == 0 || r.bottom() < top)
            continue;
        const double d = f.intProperty(control::FrameDistance);
        const double w = std::max(1, f.intProperty(control::FrameLineWidth));
        const QRectF box = r.adjusted(-d, -d, d, d);
        p->save();
        p->setPen(QPen(Qt::black, w));
        if (style & 1) p->drawLine(box.topLeft(), box.bottomLeft());
        if (style & 2) p->drawLine(box.topLeft(), box.topRight());
        if (style & 4) p->drawLine(box.topRight(), box.bottomRight());
        if (style & 8) p->drawLine(box.bottomLeft(), box.bottomRight());
        p->restore();
    }
}

} // namespace

PageRenderer::PageRenderer(const RichDocument& doc)
    : m_doc(doc)
{
}

int PageRenderer::pageCount() const { return PageLayout::pageCount(m_doc); }

void PageRenderer::drawPage(QPainter* painter, int page) const
{
    drawBody(painter, page);
    drawFooter(painter, page);
}

void PageRenderer::drawBody(QPainter* painter, int page) const
{
    const PageSetup& ps = m_doc.page;
    QTextDocument* body = m_doc.body();
    PageLayout::apply(body, ps);
    const double h = PageLayout::contentHeight(ps);
    const double w = PageLayout::contentWidth(ps);
    const double top = (page - 1) * h;
    painter->save();
    painter->translate(ps.marginLeft, ps.marginTop - top);
    const QRectF clip(0, top, w, h);
    painter->setClipRect(clip.adjusted(-ps.marginLeft, 0, ps.marginRight, 0));
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    body->documentLayout()->draw(painter, ctx);
    drawFrames(painter, body, top, top + h);
    painter->restore();
}

void PageRenderer::drawFooter(QPainter* painter, int page) const
{
    if (m_doc.footer()->isEmpty())
        return;
    const PageSetup& ps = m_doc.page;
    std::unique_ptr<QTextDocument> footer(m_doc.footer()->clone());
    substitutePageNumber(footer.get(), page);
    PageLayout::applyUnpaged(footer.get(), ps);
    const double height = footer->documentLayout()->documentSize().height();
    const double y = ps.paperHeight - ps.marginBottom + std::max(0.0, (ps.marginBottom - height) / 2);
    painter->save();
    painter->translate(ps.marginLeft, y);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    footer->documentLayout()->draw(painter, ctx);
    drawFrames(painter, footer.get(), 0, height + 1);
    painter->restore();
}

} // namespace richtext
