#include "PageRenderer.h"

#include "ControlFormat.h"
#include "PageField.h"
#include "PageLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QImage>
#include <QTextBlock>
#include <QUrl>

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
        const int style = f.intProperty(ParagraphBorderSides);
        const QRectF r = layout->blockBoundingRect(b);
        if (r.top() >= bottom)
            break;
        if (style == 0 || r.bottom() < top)
            continue;
        const double d = pointsToTwips(f.doubleProperty(ParagraphBorderSpace));
        const double w = std::max(10, pointsToTwips(f.doubleProperty(ParagraphBorderWidth)));
        const QRectF box = r.adjusted(-d, -d, d, d);
        p->save();
        p->setPen(QPen(Qt::black, w));
        if (style & BorderLeft) p->drawLine(box.topLeft(), box.bottomLeft());
        if (style & BorderTop) p->drawLine(box.topLeft(), box.topRight());
        if (style & BorderRight) p->drawLine(box.topRight(), box.bottomRight());
        if (style & BorderBottom) p->drawLine(box.bottomLeft(), box.bottomRight());
        p->restore();
    }
}

QImage pictureOf(QTextDocument* doc, const QString& name)
{
    const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(name));
    if (v.typeId() == QMetaType::QByteArray)
        return QImage::fromData(v.toByteArray());
    return v.value<QImage>();
}

} // namespace

PageRenderer::PageRenderer(const RichDocument& doc)
    : m_doc(doc)
{
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat() && f.hasProperty(control::ImageFixedX))
                m_fixed.append({f.toImageFormat().name(),
                                QRectF(f.intProperty(control::ImageFixedX), f.intProperty(control::ImageFixedY),
                                       f.intProperty(control::ImageFixedWidth),
                                       f.intProperty(control::ImageFixedHeight))});
        }
}

PageRenderer::~PageRenderer() = default;

int PageRenderer::pageCount() const { return PageLayout::pageCount(m_doc); }

void PageRenderer::drawPage(QPainter* painter, int page)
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
    for (const FixedPicture& pic : m_fixed)
        if (pic.rect.top() >= top && pic.rect.top() < top + h)
            painter->drawImage(pic.rect, pictureOf(body, pic.name));
    painter->restore();
}

void PageRenderer::drawFooter(QPainter* painter, int page)
{
    if (m_doc.footer()->isEmpty())
        return;
    const PageSetup& ps = m_doc.page;
    if (!m_footer) {
        m_footer.reset(m_doc.footer()->clone());
        m_footer->setUndoRedoEnabled(false);
    }
    QTextDocument* footer = m_footer.get();
    substitutePageNumber(footer, page);
    PageLayout::applyUnpaged(footer, ps);
    const double height = footer->documentLayout()->documentSize().height();
    const double y = ps.paperHeight - ps.marginBottom + std::max(0.0, (ps.marginBottom - height) / 2);
    painter->save();
    painter->translate(ps.marginLeft, y);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    footer->documentLayout()->draw(painter, ctx);
    drawFrames(painter, footer, 0, height + 1);
    painter->restore();
}

} // namespace richtext
