/*
 * Sets a QTextDocument up for layout on a 1440 dpi device, so layout units are twips, and answers
 * page questions about a RichDocument body. prepare changes the device, document margin, tab step
 * and page size only where they differ, so repeated calls leave an incremental layout alone.
 * bodyPage grows the body's margins for tall headers and footers; pageCount and pageOfPosition
 * apply that page, settle keep breaks as far as they need, then read the layout. Documents that
 * ChunkedLayout says overflow are counted there instead.
 */
#include "PageLayout.h"

#include "ChunkedLayout.h"
#include "PageKeeps.h"
#include "RichFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <climits>
#include <cmath>

namespace richtext {

namespace {

QImage* makeDevice()
{
    static QImage image(1, 1, QImage::Format_ARGB32);
    // 1440 dots per inch over 0.0254 metres per inch, since QImage stores its resolution per
    // metre.
    const int dotsPerMeter = int(std::lround(1440 / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return &image;
}

void prepare(QTextDocument* doc, const PageSetup& page, bool paged)
{
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // Compared with the shared device, so the dirtying relayout runs once per new layout.
    if (layout->paintDevice() != PageLayout::device()) {
        // A new layout (the document's layout was dropped) has already
        // measured text at screen resolution, and a new device alone does
        // not lay it out again: every line would stay a fifteenth of its size.
        layout->setPaintDevice(PageLayout::device());
        doc->markContentsDirty(0, doc->characterCount());
    }
    if (doc->documentMargin() != 0) {
        // A layout setting, not an edit: no undo step, no modified flag.
        const bool modified = doc->isModified();
        const bool hadUndo = doc->isUndoAvailable();
        doc->setDocumentMargin(0);
        // The undo stack is cleared only when it held nothing before, so earlier steps survive;
        // the modified flag is restored either way.
        if (!hadUndo)
            doc->clearUndoRedoStacks(QTextDocument::UndoStack);
        doc->setModified(modified);
    }
    const double tabStep = twipsToLength(page.defaultTab);
    if (doc->defaultTextOption().tabStopDistance() != tabStep) {
        QTextOption option = doc->defaultTextOption();
        option.setTabStopDistance(tabStep);
        doc->setDefaultTextOption(option);
    }
    // A height of -1 leaves the layout unpaginated, as headers and footers need.
    const QSizeF size(PageLayout::contentWidth(page), paged ? PageLayout::contentHeight(page) : -1);
    if (doc->pageSize() != size)
        doc->setPageSize(size);
}

} // namespace

QPaintDevice* PageLayout::device()
{
    static QImage* image = makeDevice();
    return image;
}

void PageLayout::apply(QTextDocument* doc, const PageSetup& page) { prepare(doc, page, true); }

void PageLayout::applyUnpaged(QTextDocument* doc, const PageSetup& page) { prepare(doc, page, false); }

int PageLayout::contentWidth(const PageSetup& page)
{
    // At least 1440 twips, even when the margins take up the whole paper.
    return std::max(1440, page.paperWidth - page.marginLeft - page.marginRight);
}

int PageLayout::contentHeight(const PageSetup& page)
{
    return std::max(1440, page.paperHeight - page.marginTop - page.marginBottom);
}

double PageLayout::pageTextHeight(QTextDocument* text, const PageSetup& page)
{
    if (text->isEmpty())
        return 0;
    applyUnpaged(text, page);
    return text->documentLayout()->documentSize().height();
}

double PageLayout::pageTextTop(const PageSetup& page, double height, bool header)
{
    // With marginTop 1440 and height 400 the header starts at 520; a header taller than its margin
    // starts at 0.
    if (header)
        return std::max(0.0, (page.marginTop - height) / 2);
    // With paperHeight 15840, marginBottom 1440 and height 400 this gives 14920, centring the
    // footer in its margin; a 2000-high footer starts at 13840 and ends at the paper's edge.
    return page.paperHeight - std::max(double(page.marginBottom), height)
         + std::max(0.0, (page.marginBottom - height) / 2);
}

PageSetup PageLayout::bodyPage(const RichDocument& doc)
{
    PageSetup body = doc.page;
    doc.forEachShownPageText([&](QTextDocument* text, bool header) {
        // Rounded up, so the integer margin still clears the text.
        const int height = int(std::ceil(pageTextHeight(text, doc.page)));
        int& margin = header ? body.marginTop : body.marginBottom;
        margin = std::max(margin, height);
    });
    return body;
}

int PageLayout::pageCount(const RichDocument& doc)
{
    apply(doc.body(), bodyPage(doc));
    if (ChunkedLayout::overflows(doc))
        return ChunkedLayout(doc).pageCount();
    // Keep breaks can move later pages, so all of them are settled before counting.
    settleKeeps(doc.body(), INT_MAX);
    return std::max(1, doc.body()->documentLayout()->pageCount());
}

int PageLayout::pageOfPosition(const RichDocument& doc, int pos)
{
    QTextDocument* body = doc.body();
    const PageSetup page = bodyPage(doc);
    apply(body, page);
    // characterCount() - 1 is the last valid cursor position.
    pos = std::clamp(pos, 0, body->characterCount() - 1);
    // Settled first: a keep break before the block can move it to a later page.
    settleKeeps(body, pos);
    const QTextBlock block = body->findBlock(pos);
    if (!block.isValid())
        return 1;
    const QRectF rect = body->documentLayout()->blockBoundingRect(block);
    double y = rect.top();
    if (const QTextLayout* tl = block.layout(); tl && tl->lineCount() > 0) {
        const QTextLine line = tl->lineForTextPosition(pos - block.position());
        if (line.isValid())
            y += line.y();
        else
            y += tl->lineAt(0).y();
    }
    const int height = contentHeight(page);
    // The same half-twip rounding as the keep settling: with height 12960, y 12959.6 gives
    // floor(12960.1 / 12960) = 1, so page 2.
    return int(std::floor((y + 0.5) / height)) + 1;
}

} // namespace richtext
