#include "PageKeeps.h"

#include "RichFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextOption>
#include <QTextTable>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace richtext {

namespace {

// How far the breaks of a document are settled: a child of the document that
// hears of its changes.
class KeepState : public QObject {
public:
    static constexpr const char* kName = "richtext-keeps";

    explicit KeepState(QTextDocument* doc)
        : QObject(doc)
    {
        setObjectName(kName);
        connect(doc, &QTextDocument::contentsChange, this,
                [this](int position, int, int) { settledTo = std::min(settledTo, position); });
    }
    int settledTo = 0; // the paragraphs before it are settled
    // What the layout was settled for: page size and tab step.
    QSizeF pageSize;
    double tabStep = 0;
};

KeepState* stateOf(QTextDocument* doc)
{
    // Found by its name: without a meta-object of its own, any child would do as a KeepState.
    if (auto* state = dynamic_cast<KeepState*>(
            doc->findChild<QObject*>(QLatin1String(KeepState::kName), Qt::FindDirectChildrenOnly)))
        return state;
    return new KeepState(doc);
}

bool isBlock(const QTextFrame::iterator& it) { return !it.atEnd() && !it.currentFrame(); }

bool keepsWithNext(const QTextFrame::iterator& it)
{
    return isBlock(it) && it.currentBlock().blockFormat().boolProperty(KeepWithNext);
}

bool keepsTogether(const QTextFrame::iterator& it)
{
    return isBlock(it) && it.currentBlock().blockFormat().boolProperty(KeepTogether);
}

int startOf(const QTextFrame::iterator& it)
{
    return it.currentFrame() ? it.currentFrame()->firstPosition() - 1 : it.currentBlock().position();
}

int endOf(const QTextFrame::iterator& it)
{
    return it.currentFrame() ? it.currentFrame()->lastPosition() + 1
                             : it.currentBlock().position() + it.currentBlock().length();
}

struct Line {
    double top = 0;
    double bottom = 0;
};

// What of a paragraph or table counts for keeping: its lines, or for a table
// its first rows, each as one line.
struct Part {
    std::vector<Line> lines;
    bool whole = false; // all its lines on one page
};

std::vector<Line> linesOf(QAbstractTextDocumentLayout* layout, const QTextBlock& b)
{
    std::vector<Line> lines;
    const QTextLayout* tl = b.layout();
    if (!b.isVisible() || !tl)
        return lines;
    const double top = layout->blockBoundingRect(b).top();
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        lines.push_back({top + line.y(), top + line.y() + line.height()});
    }
    return lines;
}

Line rowOf(QAbstractTextDocumentLayout* layout, QTextTable* table, int r)
{
    Line row{1e300, -1e300};
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() != r || cell.column() != c)
            continue;
        const std::vector<Line> first = linesOf(layout, cell.firstCursorPosition().block());
        const std::vector<Line> last = linesOf(layout, cell.lastCursorPosition().block());
        if (!first.empty())
            row.top = std::min(row.top, first.front().top);
        if (!last.empty())
            row.bottom = std::max(row.bottom, last.back().bottom);
    }
    if (row.bottom < row.top) {
        const QRectF rect = layout->frameBoundingRect(table);
        return {rect.top(), rect.top()};
    }
    return row;
}

// A row keeps with the row after it when a paragraph of its cells keeps with next.
bool rowKeepsWithNext(QTextTable* table, int r)
{
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() != r || cell.column() != c)
            continue;
        for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid() && b.position() <= cell.lastPosition();
             b = b.next())
            if (b.blockFormat().boolProperty(KeepWithNext))
                return true;
    }
    return false;
}

// What a paragraph kept with a table keeps with: its first row, and the rows
// after it that the rows before them keep with (a heading row), all on one page.
Part headOf(QAbstractTextDocumentLayout* layout, QTextTable* table)
{
    Part part;
    int r = 0;
    part.lines.push_back(rowOf(layout, table, r));
    while (r + 1 < table->rows() && rowKeepsWithNext(table, r))
        part.lines.push_back(rowOf(layout, table, ++r));
    part.whole = part.lines.size() > 1;
    return part;
}

class Keeper {
public:
    Keeper(QTextDocument* doc, double pageHeight)
        : m_doc(doc)
        , m_layout(doc->documentLayout())
        , m_height(pageHeight)
        , m_signalsWereBlocked(doc->blockSignals(true))
        , m_modified(doc->isModified())
        , m_hadUndo(doc->isUndoAvailable())
    {
    }
    ~Keeper()
    {
        if (m_changed && !m_hadUndo && m_doc->isUndoRedoEnabled())
            m_doc->clearUndoRedoStacks(QTextDocument::UndoStack);
        m_doc->setModified(m_modified);
        m_doc->blockSignals(m_signalsWereBlocked);
    }

    // Settles from the paragraph at `from` on; returns where it stopped (past
    // upTo), INT_MAX at the end of the text.
    int settle(int from, int upTo);

private:
    int page(double y) const { return int(std::floor((y + 0.5) / m_height)); }
    std::vector<Part> unitAt(QTextFrame::iterator head) const;
    bool parted(const std::vector<Part>& unit) const;
    bool stillNeeded(const QTextFrame::iterator& before, const std::vector<Part>& unit) const;
    double bottomOf(const QTextFrame::iterator& it) const;
    bool startsPage(const QTextFrame::iterator& before, const std::vector<Part>& unit) const;
    void evaluate(const QTextFrame::iterator& before, const QTextFrame::iterator& head);
    static bool hasBreak(const QTextFrame::iterator& it);
    void setBreak(const QTextFrame::iterator& it, bool on);

    QTextDocument* m_doc;
    QAbstractTextDocumentLayout* m_layout;
    double m_height;
    bool m_signalsWereBlocked;
    bool m_modified;
    bool m_hadUndo;
    bool m_changed = false;
};

// The paragraphs kept with the one after them from head on, that one (its
// first line, all of it when it keeps together, a table's first rows), or
// head alone when it only keeps together.
std::vector<Part> Keeper::unitAt(QTextFrame::iterator it) const
{
    std::vector<Part> unit;
    for (;;) {
        Part part;
        part.lines = linesOf(m_layout, it.currentBlock());
        part.whole = keepsTogether(it);
        const bool withNext = keepsWithNext(it);
        if (!part.lines.empty())
            unit.push_back(std::move(part));
        if (!withNext)
            return unit;
        ++it;
        if (it.atEnd())
            return unit;
        if (keepsWithNext(it))
            continue;
        Part next;
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            next = headOf(m_layout, table);
        } else if (isBlock(it)) {
            next.lines = linesOf(m_layout, it.currentBlock());
            next.whole = keepsTogether(it);
            if (!next.whole && next.lines.size() > 1)
                next.lines.resize(1);
        }
        if (!next.lines.empty())
            unit.push_back(std::move(next));
        return unit;
    }
}

// True when the layout parts what the unit keeps together.
bool Keeper::parted(const std::vector<Part>& unit) const
{
    for (size_t i = 0; i < unit.size(); ++i) {
        const Part& part = unit[i];
        if (part.whole && page(part.lines.front().top) != page(part.lines.back().top))
            return true;
        if (i + 1 < unit.size() && page(part.lines.back().top) != page(unit[i + 1].lines.front().top))
            return true;
    }
    return false;
}

double Keeper::bottomOf(const QTextFrame::iterator& it) const
{
    if (it.currentFrame())
        return m_layout->frameBoundingRect(it.currentFrame()).bottom();
    const std::vector<Line> lines = linesOf(m_layout, it.currentBlock());
    return lines.empty() ? m_layout->blockBoundingRect(it.currentBlock()).bottom() : lines.back().bottom;
}

// True when the unit starts a page already: what stands before it ends on an earlier page.
bool Keeper::startsPage(const QTextFrame::iterator& before, const std::vector<Part>& unit) const
{
    return page(bottomOf(before) - 1) < page(unit.front().lines.front().top);
}

// With the break before it, the unit starts the page after the one where the
// item before it ends. Without the break it would follow that item on its
// page, as far as the page goes; the break is needed when the page would end
// where the unit must not be parted.
bool Keeper::stillNeeded(const QTextFrame::iterator& before, const std::vector<Part>& unit) const
{
    const double end = bottomOf(before);
    const double pageEnd = (page(end - 1) + 1) * m_height;
    const double shift = page(unit.front().lines.front().top) * m_height - end;
    for (size_t i = 0; i < unit.size(); ++i) {
        const Part& part = unit[i];
        for (size_t l = 0; l < part.lines.size(); ++l) {
            if (part.lines[l].bottom - shift <= pageEnd + 0.5)
                continue;
            if (l == 0)
                return i > 0;
            return part.whole;
        }
    }
    return false;
}

bool Keeper::hasBreak(const QTextFrame::iterator& it)
{
    const QTextFormat::PageBreakFlags flags = it.currentFrame() ? it.currentFrame()->frameFormat().pageBreakPolicy()
                                                                : it.currentBlock().blockFormat().pageBreakPolicy();
    return flags & QTextFormat::PageBreak_AlwaysAfter;
}

void Keeper::setBreak(const QTextFrame::iterator& it, bool on)
{
    if (it.atEnd() || hasBreak(it) == on)
        return;
    auto policy = [on](QTextFormat::PageBreakFlags flags) {
        flags.setFlag(QTextFormat::PageBreak_AlwaysAfter, on);
        return flags;
    };
    // Qt lays a long text out lazily, a piece at a time. A change made while
    // such a layout is under way may end it there for good, leaving the rest
    // of the text without lines (and off every page): the layout is finished
    // first, so that the change is laid out again like any edit.
    m_layout->documentSize();
    QTextCursor edit(m_doc);
    if (m_hadUndo)
        edit.joinPreviousEditBlock();
    else
        edit.beginEditBlock();
    if (QTextFrame* frame = it.currentFrame()) {
        QTextFrameFormat f = frame->frameFormat();
        f.setPageBreakPolicy(policy(f.pageBreakPolicy()));
        frame->setFrameFormat(f);
    } else {
        QTextBlockFormat f = it.currentBlock().blockFormat();
        f.setPageBreakPolicy(policy(f.pageBreakPolicy()));
        edit.setPosition(it.currentBlock().position());
        edit.setBlockFormat(f);
    }
    edit.endEditBlock();
    m_changed = true;
}

void Keeper::evaluate(const QTextFrame::iterator& before, const QTextFrame::iterator& head)
{
    // No break between the paragraphs kept together.
    for (QTextFrame::iterator it = head; keepsWithNext(it); ++it)
        setBreak(it, false);
    std::vector<Part> unit = unitAt(head);
    if (unit.empty())
        return;
    if (hasBreak(before)) {
        // A unit taller than a page is broken as usual.
        if (parted(unit) || !stillNeeded(before, unit)) {
            setBreak(before, false);
            unit = unitAt(head);
        } else {
            return;
        }
    }
    if (!parted(unit) || startsPage(before, unit))
        return;
    setBreak(before, true);
    if (parted(unitAt(head)))
        setBreak(before, false);
}

int Keeper::settle(int from, int upTo)
{
    QTextFrame::iterator it = m_doc->rootFrame()->begin();
    while (!it.atEnd() && endOf(it) <= from)
        ++it;
    // A run of kept paragraphs is settled from its start.
    QTextFrame::iterator before = it;
    while (before != m_doc->rootFrame()->begin()) {
        --before;
        if (!keepsWithNext(before))
            break;
        it = before;
    }
    before = it;
    if (it != m_doc->rootFrame()->begin())
        --before;
    for (; !it.atEnd(); ++it) {
        if (startOf(it) > upTo)
            return startOf(it);
        const bool head = (keepsWithNext(it) || keepsTogether(it)) && !keepsWithNext(before);
        if (it == m_doc->rootFrame()->begin()) {
            // nothing stands before the first paragraph
        } else if (head) {
            evaluate(before, it);
        } else {
            setBreak(before, false);
        }
        before = it;
    }
    if (before != it)
        setBreak(before, false);
    return INT_MAX;
}

} // namespace

void settleKeeps(QTextDocument* doc, int upTo)
{
    const double height = doc->pageSize().height();
    if (height <= 0)
        return;
    KeepState* state = stateOf(doc);
    const double tabStep = doc->defaultTextOption().tabStopDistance();
    if (state->pageSize != doc->pageSize() || state->tabStep != tabStep) {
        state->pageSize = doc->pageSize();
        state->tabStep = tabStep;
        state->settledTo = 0;
    }
    if (state->settledTo > upTo)
        return;
    const int from = state->settledTo;
    Keeper keeper(doc, height);
    state->settledTo = keeper.settle(from, upTo);
}

void settleKeepsTo(QTextDocument* doc, double y)
{
    if (doc->pageSize().height() <= 0)
        return;
    settleKeeps(doc, doc->documentLayout()->hitTest(QPointF(0, y), Qt::FuzzyHit));
}

} // namespace richtext
