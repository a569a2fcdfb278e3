#include "TextControl.h"

#include "ChunkedLayout.h"
#include "PageLayout.h"
#include "PageRenderer.h"
#include "RichPrint.h"
#include "TableOutlines.h"
#include "TableSpacing.h"
#include "TextGeometry.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <QTextBlock>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace richtext {

namespace {

constexpr double kGap = 16; // pixels around and between pages
// Texts longer than this are counted after their first pages are shown.
constexpr int kCountLaterChars = 200000;

} // namespace

TTXTextControl::TTXTextControl(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setScrollBars(m_model.scrollBars);
    for (QTextDocument* doc : {m_model.document().body(), m_model.document().footer()})
        connect(doc, &QTextDocument::contentsChanged, this, [this] {
            documentChanged();
            updateScrollBars();
            viewport()->update();
            emit OnChange();
        });
    connect(m_model.document().body(), &QTextDocument::contentsChange, this, [this](int pos, int, int added) {
        m_editedFrom = m_editedFrom < 0 ? pos : std::min(m_editedFrom, pos);
        m_editedTo = std::max(m_editedTo, pos + added);
    });
    updateScrollBars();
}

TTXTextControl::~TTXTextControl() = default;

void TTXTextControl::setViewMode(int mode)
{
    m_model.viewMode = mode;
    refresh();
}

void TTXTextControl::setZoomFactor(int percent)
{
    m_model.zoomFactor = std::clamp(percent, 10, 400);
    refresh();
}

void TTXTextControl::setEditMode(int mode)
{
    m_model.editMode = mode;
    viewport()->update();
    notifyCaret();
}

void TTXTextControl::setControlChars(int on)
{
    m_model.controlChars = on;
    viewport()->update();
}

void TTXTextControl::setScrollBars(int bars)
{
    m_model.scrollBars = bars;
    setHorizontalScrollBarPolicy(bars & 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(bars & 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TTXTextControl::setMousePointer(int pointer)
{
    m_model.mousePointer = pointer;
    viewport()->setCursor(pointer == 11 ? Qt::WaitCursor : Qt::IBeamCursor);
}

void TTXTextControl::setOverwrite(bool on)
{
    m_overwrite = on;
    viewport()->update();
    notifyCaret();
}

void TTXTextControl::refresh()
{
    documentChanged();
    updateScrollBars();
    viewport()->update();
    emit viewChanged();
    notifyCaret();
}

void TTXTextControl::notifyCaret() { emit caretChanged(); }

void TTXTextControl::headerFooterSelect(int part)
{
    if ((part != 0 && part != 4) || (part == 4) == m_model.editingFooter())
        return;
    if (part == 4)
        m_footerPage = caretPage();
    m_model.headerFooterSelect(part);
    PageLayout::applyUnpaged(m_model.document().footer(), m_model.document().page);
    afterEdit();
    emit OnHeaderFooterActivated(part);
}

void TTXTextControl::respaceTables()
{
    if (m_editedFrom < 0)
        return;
    QTextDocument* body = m_model.document().body();
    const QList<QTextTable*> tables = tablesToRespace(body, m_editedFrom, m_editedTo);
    m_editedFrom = m_editedTo = -1;
    if (tables.isEmpty())
        return;
    QTextCursor edit(body);
    edit.joinPreviousEditBlock();
    keepEmptyLinesAfter(tables);
    edit.endEditBlock();
    m_editedFrom = m_editedTo = -1; // the spacing just set
}

void TTXTextControl::documentChanged()
{
    m_renderer.reset();
    m_pagesStale = true;
}

PageRenderer& TTXTextControl::renderer() const
{
    if (!m_renderer)
        m_renderer = std::make_unique<PageRenderer>(m_model.document());
    return *m_renderer;
}

void TTXTextControl::countPages() const
{
    m_viewPages = renderer().pageCount();
    m_pagesStale = false;
}

int TTXTextControl::viewPages() const
{
    if (!m_pagesStale)
        return m_viewPages;
    if (m_model.document().body()->characterCount() < kCountLaterChars) {
        countPages();
        return m_viewPages;
    }
    // Counted once the pages in view are drawn, after the next paint.
    m_countWanted = true;
    return m_viewPages;
}

void TTXTextControl::queueCount() const
{
    if (!m_countWanted || m_countQueued)
        return;
    m_countWanted = false;
    m_countQueued = true;
    // Counting is no change to the control: only the view follows it.
    auto* self = const_cast<TTXTextControl*>(this);
    QTimer::singleShot(0, self, [self] {
        self->m_countQueued = false;
        if (!self->m_pagesStale)
            return;
        self->countPages();
        self->updateScrollBars();
        self->viewport()->update();
        emit self->viewChanged();
    });
}

// --- geometry

double TTXTextControl::scale() const { return m_model.zoomFactor / 100.0 * logicalDpiX() / 1440.0; }

double TTXTextControl::pageStride() const
{
    const PageSetup ps = PageLayout::bodyPage(m_model.document());
    return pageView() ? ps.paperHeight * scale() + kGap : PageLayout::contentHeight(ps) * scale();
}

double TTXTextControl::pageTop(int page) const
{
    return kGap + (page - 1) * pageStride() - verticalScrollBar()->value();
}

double TTXTextControl::pageLeft() const
{
    const PageSetup& ps = m_model.document().page;
    const double width = (pageView() ? ps.paperWidth : PageLayout::contentWidth(ps)) * scale();
    return std::max(kGap, (viewport()->width() - width) / 2) - horizontalScrollBar()->value();
}

double TTXTextControl::textLeft() const
{
    return pageLeft() + (pageView() ? m_model.document().page.marginLeft * scale() : 0);
}

QSizeF TTXTextControl::canvasSize() const
{
    const PageSetup& ps = m_model.document().page;
    const double width = (pageView() ? ps.paperWidth : PageLayout::contentWidth(ps)) * scale();
    return {width + 2 * kGap, viewPages() * pageStride() + 2 * kGap};
}

QPointF TTXTextControl::bodyToView(const QPointF& twips) const
{
    const PageSetup ps = PageLayout::bodyPage(m_model.document());
    const int height = PageLayout::contentHeight(ps);
    const int page = std::max(1, int(std::floor(twips.y() / height)) + 1);
    const double s = scale();
    const QPointF text = pageView() ? QPointF(ps.marginLeft, ps.marginTop) * s : QPointF();
    return QPointF(pageLeft(), pageTop(page)) + text + QPointF(twips.x(), twips.y() - (page - 1) * height) * s;
}

QPointF TTXTextControl::footerOrigin(int page) const
{
    const PageSetup& ps = m_model.document().page;
    QTextDocument* footer = m_model.document().footer();
    PageLayout::applyUnpaged(footer, ps);
    const double y = PageLayout::pageTextTop(ps, footer->documentLayout()->documentSize().height(), false);
    return QPointF(pageLeft() + ps.marginLeft * scale(), pageTop(page) + y * scale());
}

TTXTextControl::Hit TTXTextControl::hitAt(const QPointF& pos) const
{
    const PageSetup ps = PageLayout::bodyPage(m_model.document());
    const double s = scale();
    const int pages = viewPages();
    const int page = std::clamp(int(std::floor((pos.y() - pageTop(1)) / pageStride())) + 1, 1, pages);
    const double height = PageLayout::contentHeight(ps);
    double within = (pos.y() - pageTop(page)) / s;
    double x = (pos.x() - pageLeft()) / s;
    Hit hit;
    if (pageView()) {
        if (within >= ps.paperHeight - ps.marginBottom) {
            const QPointF origin = footerOrigin(page);
            hit.footer = true;
            hit.point = QPointF((pos.x() - origin.x()) / s, (pos.y() - origin.y()) / s);
            return hit;
        }
        within -= ps.marginTop;
        x -= ps.marginLeft;
    }
    hit.point = QPointF(x, std::clamp(within, 0.0, height - 1) + (page - 1) * height);
    return hit;
}

int TTXTextControl::positionAt(const Hit& hit) const
{
    QTextDocument* doc = hit.footer ? m_model.document().footer() : m_model.document().body();
    if (hit.footer)
        PageLayout::applyUnpaged(doc, m_model.document().page);
    else if (const ChunkedLayout* pieces = bodyPieces(hit.point.y()))
        return pieces->positionAt(hit.point);
    const int pos = doc->documentLayout()->hitTest(hit.point, Qt::FuzzyHit);
    return std::clamp(pos, 0, doc->characterCount() - 1);
}

// Once a body was counted longer than one layout holds, it is drawn from
// pieces until its next count: the caret follows them from the first edit on.
const ChunkedLayout* TTXTextControl::bodyPieces(double y) const
{
    const double counted = m_viewPages * double(PageLayout::contentHeight(PageLayout::bodyPage(m_model.document())));
    return renderer().piecesFor(y < 0 ? y : std::max(y, counted));
}

QRectF TTXTextControl::caretRect(int pos) const
{
    return m_model.editingFooter() ? caretRectAt(m_model.current(), pos) : bodyCaretRect(pos);
}

QRectF TTXTextControl::bodyCaretRect(int pos) const
{
    if (const ChunkedLayout* pieces = bodyPieces(0))
        return pieces->caretRect(pos);
    const QRectF rect = caretRectAt(m_model.document().body(), pos);
    if (const ChunkedLayout* pieces = bodyPieces(rect.top()))
        return pieces->caretRect(pos);
    return rect;
}

QList<QRectF> TTXTextControl::selectionRectsOf(int from, int to) const
{
    if (!m_model.editingFooter() && from < to) {
        caretRect(to); // settles whether the body is drawn from pieces
        if (const ChunkedLayout* pieces = bodyPieces(0))
            return pieces->selectionRects(from, to);
    }
    return selectionRects(m_model.current(), from, to);
}

void TTXTextControl::updateScrollBars()
{
    const QSizeF size = canvasSize();
    const QSize view = viewport()->size();
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(size.height())) - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(size.width())) - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(20);
}

void TTXTextControl::ensureCaretVisible()
{
    if (m_model.editingFooter() && !pageView())
        return; // the footer is not shown in normal view
    const QRectF caret = caretRect(m_model.cursor().position());
    const double s = scale();
    const QPointF topLeft = m_model.editingFooter() ? footerOrigin(m_footerPage) + caret.topLeft() * s
                                                    : bodyToView(caret.topLeft());
    const QRectF r(topLeft, QSizeF(2, caret.height() * s));
    const QSize view = viewport()->size();
    QScrollBar* v = verticalScrollBar();
    if (r.top() < 0)
        v->setValue(v->value() + int(std::floor(r.top())) - 8);
    else if (r.bottom() > view.height())
        v->setValue(v->value() + int(std::ceil(r.bottom() - view.height())) + 8);
    QScrollBar* h = horizontalScrollBar();
    if (r.left() < 0)
        h->setValue(h->value() + int(std::floor(r.left())) - 8);
    else if (r.right() > view.width())
        h->setValue(h->value() + int(std::ceil(r.right() - view.width())) + 8);
}

int TTXTextControl::caretPage() const
{
    if (m_model.editingFooter())
        return m_footerPage;
    if (const ChunkedLayout* pieces = bodyPieces(0))
        return pieces->pageOfPosition(m_model.selStart());
    return m_model.pageOfInputPosition();
}

int TTXTextControl::caretLine() const
{
    m_model.pageOfPosition(m_model.selStart()); // lays the body out as far as the caret
    return lineAt(m_model.current(), m_model.selStart());
}

int TTXTextControl::caretColumn() const
{
    m_model.pageOfPosition(m_model.selStart());
    return columnAt(m_model.current(), m_model.selStart());
}

// --- painting

void TTXTextControl::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(event->rect(), pageView() ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white));
    const int pages = viewPages();
    queueCount(); // a long text is counted after this paint
    int first = 0, last = 0;
    for (int page = 1; page <= pages; ++page) {
        const double top = pageTop(page);
        if (top > viewport()->height() || top + pageStride() < 0)
            continue;
        if (first == 0)
            first = page;
        last = page;
        drawPage(p, page, renderer());
    }
    if (first == 0)
        return;
    drawCellOutlines(p, first, last);
    if (m_model.controlChars)
        drawControlChars(p, first, last);
    drawOverlay(p, first, last);
    if (!isEnabled())
        p.fillRect(viewport()->rect(), QColor(0xc0, 0xc0, 0xc0, 0x50));
}

void TTXTextControl::drawPage(QPainter& p, int page, PageRenderer& renderer) const
{
    const PageSetup ps = PageLayout::bodyPage(m_model.document());
    const double s = scale();
    const QPointF corner(pageLeft(), pageTop(page));
    p.save();
    if (pageView()) {
        const QRectF paper(corner, QSizeF(ps.paperWidth * s, ps.paperHeight * s));
        p.fillRect(paper.translated(4, 4), QColor(0x40, 0x40, 0x40));
        p.fillRect(paper, Qt::white);
        p.translate(corner);
        p.scale(s, s);
    } else {
        const QRectF area(corner, QSizeF(PageLayout::contentWidth(ps) * s, PageLayout::contentHeight(ps) * s));
        if (page > 1) {
            p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            p.drawLine(area.topLeft(), area.topRight());
        }
        p.setClipRect(area);
        p.translate(corner - QPointF(ps.marginLeft, ps.marginTop) * s);
        p.scale(s, s);
    }
    renderer.drawPage(&p, page);
    p.restore();
    if (pageView() && m_model.editingFooter()) {
        const QPointF origin = footerOrigin(page);
        const QRectF zone(QPointF(pageLeft(), origin.y() - 4), QSizeF(ps.paperWidth * s, 1));
        p.setPen(QPen(QColor(0x30, 0x60, 0xc0), 1, Qt::DashLine));
        p.drawLine(zone.topLeft(), zone.topRight());
    }
}

void TTXTextControl::drawOverlay(QPainter& p, int firstPage, int lastPage) const
{
    const QTextCursor& c = const_cast<TextControlModel&>(m_model).cursor();
    const double s = scale();
    const bool footer = m_model.editingFooter();
    if (footer && !pageView())
        return;
    auto toView = [&](const QRectF& r, int page) {
        const QPointF topLeft = footer ? footerOrigin(page) + r.topLeft() * s : bodyToView(r.topLeft());
        return QRectF(topLeft, r.size() * s);
    };
    const int from = footer ? firstPage : 1;
    const int to = footer ? lastPage : 1;
    for (int page = from; page <= to; ++page) {
        for (const QRectF& r : selectionRectsOf(c.selectionStart(), c.selectionEnd()))
            p.fillRect(toView(r, page), QColor(0x33, 0x77, 0xdd, 0x60));
        if (hasFocus() && m_caretOn && (!footer || page == m_footerPage)) {
            const QRectF caret = toView(caretRect(c.position()), page);
            p.fillRect(QRectF(caret.left(), caret.top(), m_overwrite ? 3 : 1.5, caret.height()), Qt::black);
        }
    }
}

// Cells without border lines are outlined on the screen only.
void TTXTextControl::drawCellOutlines(QPainter& p, int firstPage, int lastPage) const
{
    if (bodyPieces(0))
        return; // a body drawn from pieces has no single layout to measure
    const PageSetup ps = PageLayout::bodyPage(m_model.document());
    const int height = PageLayout::contentHeight(ps);
    const double s = scale();
    const QPointF text = pageView() ? QPointF(ps.marginLeft, ps.marginTop) * s : QPointF();
    p.save();
    p.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 0, Qt::DotLine));
    for (int page = firstPage; page <= lastPage; ++page) {
        const double top = (page - 1) * double(height);
        const QList<QLineF> lines = cellOutlines(m_model.document().body(), top, top + height);
        if (lines.isEmpty())
            continue;
        const QPointF origin = QPointF(pageLeft(), pageTop(page)) + text;
        // A pixel round the text area: a table's outer lines lie on its edge.
        p.setClipRect(QRectF(origin, QSizeF(PageLayout::contentWidth(ps) + ps.marginRight, height) * s).adjusted(-1, -1, 1, 1));
        p.save();
        p.translate(origin);
        p.scale(s, s);
        p.translate(0, -top);
        p.drawLines(lines);
        p.restore();
    }
    p.restore();
}

void TTXTextControl::drawControlChars(QPainter& p, int firstPage, int lastPage) const
{
    QTextDocument* body = m_model.document().body();
    const double s = scale();
    p.save();
    p.setPen(QColor(0x30, 0x60, 0xc0));
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next()) {
        const QRectF end = bodyCaretRect(b.position() + b.length() - 1);
        const QPointF at = bodyToView(end.topLeft());
        if (at.y() < pageTop(firstPage) || at.y() > pageTop(lastPage) + pageStride())
            continue;
        QFont font = p.font();
        font.setPixelSize(std::max(6, int(end.height() * s * 0.7)));
        p.setFont(font);
        p.drawText(QPointF(at.x() + 1, at.y() + end.height() * s * 0.8), QStringLiteral("\u00b6"));
        const QString text = b.text();
        for (int i = 0; i < text.size(); ++i) {
            if (text.at(i) != QLatin1Char(' ') && text.at(i) != QLatin1Char('\t'))
                continue;
            const QRectF r = bodyCaretRect(b.position() + i);
            const QPointF v = bodyToView(r.topLeft());
            p.drawText(QPointF(v.x(), v.y() + r.height() * s * 0.8),
                       text.at(i) == QLatin1Char(' ') ? QStringLiteral("\u00b7") : QStringLiteral("\u2192"));
        }
    }
    p.restore();
}

void TTXTextControl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    emit viewChanged();
}

void TTXTextControl::scrollContentsBy(int, int)
{
    const Hit top = hitAt(QPointF(0, 0));
    if (!top.footer)
        m_model.setScrollPosY(int(top.point.y()));
    viewport()->update();
    emit viewChanged();
}

void TTXTextControl::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        viewport()->update();
        notifyCaret();
    }
}

// --- printing

void TTXTextControl::printPage(QPainter& painter, int page) const
{
    const double zoom = m_model.printZoom / 100.0;
    painter.save();
    painter.scale(painter.device()->logicalDpiX() / 1440.0 * zoom, painter.device()->logicalDpiY() / 1440.0 * zoom);
    PageRenderer(m_model.document()).drawPage(&painter, page);
    painter.restore();
}

bool TTXTextControl::print(QPrinter& printer, int from, int to) const
{
    return printDocument(m_model.document(), printer, from, to);
}

} // namespace richtext
