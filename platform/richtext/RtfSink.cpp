#include "RtfSink.h"

#include "RichFormat.h"
#include "RtfTableGrid.h"

namespace richtext::rtf {

Sink::Sink()
{
    m_builders[size_t(Flow::Body)].items = &m_model.body;
    for (int i = 0; i < kPageTexts; ++i)
        builder(flowOf(PageText(i))).items = &m_model.pageTexts[i];
}

void Sink::text(Flow flow, const QString& text, const QTextCharFormat& format)
{
    if (text.isEmpty())
        return;
    QList<Run>& runs = builder(flow).current.runs;
    if (!runs.isEmpty() && !runs.last().format.isImageFormat() && runs.last().format == format)
        runs.last().text += text;
    else
        runs.append(Run{format, text});
}

void Sink::hiddenText(Flow flow, const QString& text, const QTextCharFormat& format)
{
    if (text.isEmpty())
        return;
    QList<Run>& runs = builder(flow).current.runs;
    if (!runs.isEmpty() && isHiddenText(runs.last().format)) {
        QTextCharFormat& last = runs.last().format;
        const QString before = last.stringProperty(HiddenText);
        if (hiddenTextFormat(format, before) == last) {
            last.setProperty(HiddenText, before + text);
            return;
        }
    }
    runs.append(Run{hiddenTextFormat(format, text), QString(QChar::ObjectReplacementCharacter)});
}

void Sink::prependText(Flow flow, const QString& text, const QTextCharFormat& format)
{
    QList<Run>& runs = builder(flow).current.runs;
    runs.prepend(Run{format, text});
}

void Sink::picture(Flow flow, const QTextImageFormat& format, const QByteArray& bytes)
{
    m_model.pictures.insert(format.name(), bytes);
    builder(flow).current.runs.append(Run{format, QString(QChar::ObjectReplacementCharacter)});
}

bool Sink::paragraphHasContent(Flow flow) const
{
    return !builder(flow).current.runs.isEmpty();
}

QList<Item>& Sink::itemsAt(Builder& b)
{
    return b.open.empty() ? *b.items : b.open.back().cell.items;
}

// Makes `level` the innermost open table level: deeper tables are closed into
// their parent cell, missing levels are opened.
void Sink::openLevel(Builder& b, int level)
{
    while (int(b.open.size()) > level) {
        OpenTable t = std::move(b.open.back());
        b.open.pop_back();
        if (!t.row.cells.isEmpty() || !t.cell.items.isEmpty())
            closeRow(t, t.row.def);
        if (!t.table->rows.isEmpty()) {
            alignToGrid(*t.table);
            Item item;
            item.table = t.table;
            itemsAt(b).append(item);
        }
    }
    while (int(b.open.size()) < level)
        b.open.emplace_back();
}

void Sink::addParagraph(Builder& b, int level, const QTextBlockFormat& format, const QTextCharFormat& mark, bool terminated)
{
    openLevel(b, level);
    if (b.sectionPending) {
        b.breakPending = b.breakPending || m_sectionStartsPage;
        b.sectionPending = false;
    }
    Item item;
    item.paragraph = std::move(b.current);
    item.paragraph.format = format;
    if (b.breakPending) {
        // A page break before a table starts the table on a new page (a block
        // of a cell cannot start one).
        if (level == 0)
            item.paragraph.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        else if (OpenTable& outer = b.open.front(); outer.table->rows.isEmpty() && outer.row.cells.isEmpty()
                                                    && outer.cell.items.isEmpty())
            outer.table->pageBreakBefore = true;
    }
    b.breakPending = false;
    if (m_sectionWaiting && level == 0 && &b == &builder(Flow::Body)) {
        item.paragraph.format.setProperty(SectionStart, int(m_model.sections.size()));
        m_sectionWaiting = false;
    }
    item.paragraph.markFormat = mark;
    item.paragraph.terminated = terminated;
    itemsAt(b).append(std::move(item));
    b.current = Paragraph();
}

void Sink::paragraphEnd(Flow flow, int level, const QTextBlockFormat& format, const QTextCharFormat& mark)
{
    addParagraph(builder(flow), level, format, mark, true);
}

void Sink::pageBreak(Flow flow, int level, const QTextBlockFormat& format, const QTextCharFormat& mark)
{
    Builder& b = builder(flow);
    if (!b.current.runs.isEmpty())
        addParagraph(b, level, format, mark, true);
    b.breakPending = true;
}

bool Sink::sectionEnd(Flow flow)
{
    builder(flow).sectionPending = true;
    if (flow != Flow::Body)
        return false;
    // A section holding nothing gives way to the next.
    if (m_sectionWaiting)
        m_model.sections.back() = Section();
    else if (m_model.sections.size() < size_t(kMaxSections))
        m_model.sections.emplace_back();
    else
        return false;
    m_sectionWaiting = true;
    for (int i = 0; i < kPageTexts; ++i)
        builder(flowOf(PageText(i))).items = &m_model.sections.back().pageTexts[i];
    return true;
}

void Sink::dropUnstartedSection()
{
    if (!m_sectionWaiting)
        return;
    m_model.sections.pop_back();
    m_sectionWaiting = false;
    for (int i = 0; i < kPageTexts; ++i)
        builder(flowOf(PageText(i))).items
            = m_model.sections.empty() ? &m_model.pageTexts[i] : &m_model.sections.back().pageTexts[i];
}

void Sink::cellEnd(Flow flow, int level, const QTextBlockFormat& format, const QTextCharFormat& mark)
{
    Builder& b = builder(flow);
    level = qMax(level, 1);
    addParagraph(b, level, format, mark, false);
    OpenTable& t = b.open.back();
    if (t.row.cells.size() >= kMaxCells)
        t.row.cells.last().items.append(t.cell.items);
    else
        t.row.cells.append(std::move(t.cell));
    t.cell = Cell();
}

void Sink::closeRow(OpenTable& t, const RowDef& def)
{
    if (!t.cell.items.isEmpty()) {
        if (t.row.cells.size() >= kMaxCells)
            t.row.cells.last().items.append(t.cell.items);
        else
            t.row.cells.append(std::move(t.cell));
        t.cell = Cell();
    }
    t.row.def = def;
    if (!t.row.cells.isEmpty())
        t.table->rows.append(std::move(t.row));
    t.row = Row();
}

void Sink::rowEnd(Flow flow, int level, const RowDef& def, const QTextBlockFormat& format, const QTextCharFormat& mark)
{
    Builder& b = builder(flow);
    level = qMax(level, 1);
    if (!b.current.runs.isEmpty())
        cellEnd(flow, level, format, mark);
    openLevel(b, level);
    closeRow(b.open.back(), def);
}

void Sink::finish(Flow flow, int level, const QTextBlockFormat& format, const QTextCharFormat& mark)
{
    Builder& b = builder(flow);
    if (!b.current.runs.isEmpty())
        addParagraph(b, level, format, mark, false);
    openLevel(b, 0);
}

} // namespace richtext::rtf
