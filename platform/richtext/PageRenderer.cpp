#include "PageRenderer.h"

#include "ChunkedLayout.h"
#include "ControlFormat.h"
#include "PageField.h"
#include "PageKeeps.h"
#include "PageLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QImage>
#include <QTextBlock>
#include <QTextLayout>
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

// Top of a line in the document: the layout's rectangle of a block starts at
// the block's position, its lines are placed from there.
double lineTop(QTextDocument* doc, const QTextBlock& block, int line)
{
    return doc->documentLayout()->blockBoundingRect(block).top() + block.layout()->lineAt(line).y();
}

// Paragraphs running over from the previous page onto the one between top
// and bottom; a line's page is counted to the half twip as
// PageLayout::pageOfPosition does.
QList<QTextBlock> runningOver(QTextDocument* doc, double top, double bottom)
{
    auto lastLineOnPage = [&](const QTextBlock& b) {
        const QTextLayout* tl = b.layout();
        return !tl || tl->lineCount() == 0 || lineTop(doc, b, tl->lineCount() - 1) + 0.5 >= top;
    };
    // From the text at the top of the page back to the first paragraph that
    // ends on an earlier page, then on to the first one of the main text
    // (not in a table) that starts on this page, or to the page's bottom.
    QTextBlock b = doc->findBlock(std::max(0, doc->documentLayout()->hitTest(QPointF(0, top), Qt::FuzzyHit)));
    while (b.previous().isValid() && lastLineOnPage(b.previous()))
        b = b.previous();
    QList<QTextBlock> blocks;
    for (; b.isValid(); b = b.next()) {
        const QTextLayout* tl = b.layout();
        if (!tl || tl->lineCount() == 0)
            continue;
        const double firstTop = lineTop(doc, b, 0);
        if (firstTop + 0.5 >= bottom)
            break;
        const bool startsBefore = firstTop + 0.5 < top;
        if (!startsBefore && doc->frameAt(b.position()) == doc->rootFrame())
            break;
        if (startsBefore && b.isVisible() && tl->lineCount() > 1 && lastLineOnPage(b))
            blocks.append(b);
    }
    return blocks;
}

// The lines of block whose top lies in [top, bottom).
void drawLines(QPainter* p, QTextDocument* doc, const QTextBlock& block, double top, double bottom)
{
    const QTextLayout* tl = block.layout();
    const QPointF origin = doc->documentLayout()->blockBoundingRect(block).topLeft();
    const QBrush background = block.blockFormat().background();
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        const double y = origin.y() + line.y();
        if (y + 0.5 < top || y + 0.5 >= bottom)
            continue;
        if (background.style() != Qt::NoBrush)
            p->fillRect(QRectF(origin.x() + line.x(), y, line.width(), line.height()), background);
        line.draw(p, origin);
    }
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
    PageLayout::apply(doc.body(), PageLayout::bodyPage(doc));
}

PageRenderer::~PageRenderer() = default;

// Whether the document needs pieces is only known once all of it is laid
// out: the first pages are drawn without waiting for that, the page count and
// pages far down ask for it.
void PageRenderer::decideLayout() const
{
    if (m_decided)
        return;
    m_decided = true;
    if (ChunkedLayout::overflows(m_doc))
        m_chunked = std::make_unique<ChunkedLayout>(m_doc);
}

const ChunkedLayout* PageRenderer::piecesFor(double y) const
{
    if (y < 0 || y > kSafeLayoutHeight)
        decideLayout();
    return m_chunked.get();
}

int PageRenderer::pageCount() const
{
    decideLayout();
    return m_chunked ? m_chunked->pageCount() : PageLayout::pageCount(m_doc);
}

void PageRenderer::drawPage(QPainter* painter, int page)
{
    if (!m_decided && double(page) * PageLayout::contentHeight(PageLayout::bodyPage(m_doc)) > kSafeLayoutHeight)
        decideLayout();
    if (m_chunked)
        m_chunked->drawBody(painter, page);
    else
        drawBody(painter, page);
    drawPageText(painter, page, true);
    drawPageText(painter, page, false);
}

void PageRenderer::drawBody(QPainter* painter, int page) const
{
    const PageSetup ps = PageLayout::bodyPage(m_doc);
    QTextDocument* body = m_doc.body();
    PageLayout::apply(body, ps);
    const double h = PageLayout::contentHeight(ps);
    const double w = PageLayout::contentWidth(ps);
    const double top = (page - 1) * h;
    settleKeepsTo(body, top + h);
    painter->save();
    painter->translate(ps.marginLeft, ps.marginTop - top);
    const QRectF clip(0, top, w, h);
    painter->setClipRect(clip.adjusted(-ps.marginLeft, 0, ps.marginRight, 0));
    // Lines of other pages, drawn clipped, would still put their text in a
    // PDF twice. The layout draws a line that starts exactly at the clip's
    // bottom (the next page's first line), hence a twip less; and of a
    // paragraph running over from the previous page it also draws the last
    // line there: such paragraphs are hidden from it and their lines of this
    // page drawn here.
    // The text is laid out past the page first: the layout must not meet a
    // hidden one. Qt lays out lazily, so the text of later pages waits.
    body->documentLayout()->hitTest(QPointF(0, top + h), Qt::FuzzyHit);
    QList<QTextBlock> over = runningOver(body, top, top + h);
    for (QTextBlock& b : over)
        b.setVisible(false);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(0, top, w, h - 1);
    ctx.palette.setColor(QPalette::Text, Qt::black);
    body->documentLayout()->draw(painter, ctx);
    for (QTextBlock& b : over)
        b.setVisible(true);
    painter->setPen(Qt::black);
    for (const QTextBlock& b : over)
        drawLines(painter, body, b, top, top + h);
    drawFrames(painter, body, top, top + h);
    for (const FixedPicture& pic : m_fixed)
        if (pic.rect.top() >= top && pic.rect.top() < top + h)
            painter->drawImage(pic.rect, pictureOf(body, pic.name));
    painter->restore();
}

int PageRenderer::pageOfBodyPosition(int pos) const
{
    decideLayout();
    return m_chunked ? m_chunked->pageOfPosition(pos) : PageLayout::pageOfPosition(m_doc, pos);
}

// A section takes over the page texts from the page it starts at the top of:
// one starting within a page shows its own from the next page on.
std::pair<int, int> PageRenderer::sectionOf(int page) const
{
    if (!m_sectionPages) {
        m_sectionPages.emplace();
        for (const SectionBegin& begin : m_doc.sectionStarts()) {
            int first = pageOfBodyPosition(begin.position);
            if (begin.position > 0 && pageOfBodyPosition(begin.position - 1) == first)
                ++first;
            m_sectionPages->emplace_back(begin.section, first);
        }
    }
    std::pair<int, int> shown(0, 1);
    for (const auto& [section, first] : *m_sectionPages)
        if (first <= page)
            shown = {section, first};
    return shown;
}

void PageRenderer::drawPageText(QPainter* painter, int page, bool header)
{
    const auto [section, firstPage] = sectionOf(page);
    const QTextDocument* shown = m_doc.pageTextOn(section, firstPage, page, header);
    if (shown->isEmpty())
        return;
    const PageSetup& ps = m_doc.page;
    std::unique_ptr<QTextDocument>& copy = m_pageTexts[shown];
    if (!copy) {
        copy.reset(shown->clone());
        copy->setUndoRedoEnabled(false);
    }
    QTextDocument* text = copy.get();
    substitutePageFields(text, page, [this] { return pageCount(); });
    const double height = PageLayout::pageTextHeight(text, ps);
    painter->save();
    painter->translate(ps.marginLeft, PageLayout::pageTextTop(ps, height, header));
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    text->documentLayout()->draw(painter, ctx);
    drawFrames(painter, text, 0, height + 1);
    painter->restore();
}

} // namespace richtext
