#include "ChunkedLayout.h"

#include "PageKeeps.h"
#include "PageLayout.h"
#include "PageRenderer.h"
#include "RichFormat.h"
#include "TextGeometry.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>

namespace richtext {

namespace {

// Positions where a piece may start: the paragraphs of the main text.
std::vector<int> pieceStarts(QTextDocument* doc)
{
    std::vector<int> starts;
    for (QTextFrame::iterator it = doc->rootFrame()->begin(); !it.atEnd(); ++it)
        if (!it.currentFrame())
            starts.push_back(it.currentBlock().position());
    return starts;
}

std::unique_ptr<RichDocument> copyOf(const RichDocument& doc, int from, int to, double offset)
{
    // A piece has no page texts: it takes the page the document's body is laid out on.
    auto piece = std::make_unique<RichDocument>();
    piece->page = PageLayout::bodyPage(doc);
    QTextDocument* body = piece->body();
    body->setUndoRedoEnabled(false);
    body->setDefaultFont(doc.body()->defaultFont());
    body->setIndentWidth(doc.body()->indentWidth());
    QTextCursor source(doc.body());
    source.setPosition(from);
    source.setPosition(to, QTextCursor::KeepAnchor);
    QTextCursor target(body);
    target.insertFragment(source.selection());
    // The first paragraph's own format (a page break before it) does not come with it.
    QTextCursor(body->begin()).setBlockFormat(doc.body()->findBlock(from).blockFormat());
    copyPictures(doc.body(), body);
    if (offset > 0) {
        // An empty paragraph exactly as high as the part of the page the piece
        // before it filled (a frame margin would repeat on every page).
        QTextCursor start(body->begin());
        const QTextBlockFormat first = start.blockFormat();
        start.insertBlock(first, start.blockCharFormat());
        QTextBlockFormat spacer;
        spacer.setLineHeight(twipsToLength(int(offset)), QTextBlockFormat::FixedHeight);
        QTextCursor(body->begin()).setBlockFormat(spacer);
    }
    PageLayout::apply(body, piece->page);
    body->documentLayout()->documentSize();
    settleKeeps(body, INT_MAX);
    return piece;
}

} // namespace

bool ChunkedLayout::overflows(const RichDocument& doc)
{
    QTextDocument* body = doc.body();
    QAbstractTextDocumentLayout* layout = body->documentLayout();
    if (layout->documentSize().height() < 0)
        return true;
    // A wrapped layout runs backwards somewhere: a few paragraphs spread over
    // the text tell (this is asked often, on every change of the page count).
    constexpr int kSamples = 32;
    const int length = body->characterCount();
    double last = 0;
    for (int i = 0; i <= kSamples; ++i) {
        const QTextBlock b = body->findBlock(int(qint64(length - 1) * i / kSamples));
        const double top = layout->blockBoundingRect(b).top();
        if (top < last)
            return true;
        last = top;
    }
    return false;
}

ChunkedLayout::ChunkedLayout(const RichDocument& doc)
{
    const std::vector<int> starts = pieceStarts(doc.body());
    const int end = doc.body()->characterCount() - 1;
    const double height = PageLayout::contentHeight(PageLayout::bodyPage(doc));
    // Runs of piece starts still to lay out: [first, last) indexes of starts.
    std::deque<std::pair<size_t, size_t>> todo{{0, starts.size()}};
    m_height = height;
    double offset = 0;
    int page = 1;
    m_pages = 0;
    while (!todo.empty()) {
        const auto [first, last] = todo.front();
        todo.pop_front();
        const int from = starts[first];
        const int to = last < starts.size() ? starts[last] - 1 : end;
        std::unique_ptr<RichDocument> piece = copyOf(doc, from, to, offset);
        if (overflows(*piece) && last - first > 1) {
            const size_t middle = first + (last - first) / 2;
            todo.push_front({middle, last});
            todo.push_front({first, middle});
            continue;
        }
        Chunk chunk;
        chunk.from = from;
        chunk.to = to;
        chunk.shift = offset > 0 ? 1 : 0;
        chunk.spacer = offset;
        chunk.pages = std::max(1, piece->body()->documentLayout()->pageCount());
        chunk.firstPage = page;
        chunk.top = (page - 1) * height;
        // The next piece goes on where this one ends on its last page.
        const double used = piece->body()->documentLayout()->documentSize().height() - (chunk.pages - 1) * height;
        const bool shares = used > 0 && used < height - 1;
        offset = shares ? used : 0;
        page += shares ? chunk.pages - 1 : chunk.pages;
        m_pages = chunk.firstPage + chunk.pages - 1;
        chunk.renderer = std::make_unique<PageRenderer>(*piece);
        chunk.doc = std::move(piece);
        m_chunks.push_back(std::move(chunk));
    }
    m_pages = std::max(1, m_pages);
}

ChunkedLayout::~ChunkedLayout() = default;

void ChunkedLayout::drawBody(QPainter* painter, int page) const
{
    for (const Chunk& chunk : m_chunks) {
        const int local = page - chunk.firstPage + 1;
        if (local >= 1 && local <= chunk.pages)
            chunk.renderer->drawBodyOnly(painter, local);
    }
}

} // namespace richtext

namespace richtext {

const ChunkedLayout::Chunk& ChunkedLayout::chunkOf(int pos) const
{
    auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), pos,
                               [](int p, const Chunk& c) { return p < c.from; });
    return it == m_chunks.begin() ? *it : *(it - 1);
}

int ChunkedLayout::toPiece(const Chunk& chunk, int pos) const
{
    return std::clamp(pos, chunk.from, chunk.to) - chunk.from + chunk.shift;
}

QRectF ChunkedLayout::caretRect(int pos) const
{
    const Chunk& chunk = chunkOf(pos);
    return caretRectAt(chunk.doc->body(), toPiece(chunk, pos)).translated(0, chunk.top);
}

QList<QRectF> ChunkedLayout::selectionRects(int from, int to) const
{
    QList<QRectF> rects;
    for (const Chunk& chunk : m_chunks) {
        if (chunk.to < from || chunk.from > to)
            continue;
        // A selection going on into the next piece takes this one's last paragraph end.
        const int a = toPiece(chunk, from);
        const int e = to > chunk.to ? toPiece(chunk, chunk.to) + 1 : toPiece(chunk, to);
        for (const QRectF& r : richtext::selectionRects(chunk.doc->body(), a, e))
            rects.append(r.translated(0, chunk.top));
    }
    return rects;
}

int ChunkedLayout::positionAt(const QPointF& point) const
{
    const int page = std::max(1, int(std::floor(point.y() / m_height)) + 1);
    auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), page,
                               [](int p, const Chunk& c) { return p < c.firstPage; });
    if (it != m_chunks.begin())
        --it;
    // The top of a piece's first page is the text of the piece before it.
    if (it != m_chunks.begin() && point.y() - it->top < it->spacer)
        --it;
    QTextDocument* body = it->doc->body();
    const int hit = body->documentLayout()->hitTest(point - QPointF(0, it->top), Qt::FuzzyHit);
    return std::clamp(hit - it->shift + it->from, it->from, it->to);
}

int ChunkedLayout::pageOfPosition(int pos) const
{
    return int(std::floor((caretRect(pos).top() + 0.5) / m_height)) + 1;
}

} // namespace richtext
