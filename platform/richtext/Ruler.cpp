/*
 * Draws a horizontal ruler aligned with the text control's viewport: grey paper, a white band for
 * the content width, millimetre ticks, and the indent triangles and tab stops of the caret's
 * paragraph. xOf and twipsAt convert between ruler pixels and twips from the text's left edge,
 * using the control's textLeft, its scale and the offset between viewport and ruler in window
 * coordinates. Tab stops are read and written through the model's tabCurrent slot, which is always
 * set and then restored. A press picks a part or adds a tab; a move only records x and repaints; a
 * release applies the drag and refreshes the control.
 */
#include "Ruler.h"

#include "PageLayout.h"
#include "ParagraphExtras.h"
#include "TextControl.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace richtext {

namespace {

// About 56.69 twips per millimetre.
constexpr double kTwipsPerMm = 1440 / 25.4;
constexpr int kHeight = 24;
// Tab slots are numbered from 1 up to this count.
constexpr int kMaxTabs = 14;

} // namespace

TTXRuler::TTXRuler(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TXRuler"));
    setMinimumHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TTXRuler::sizeHint() const { return {400, kHeight}; }

void TTXRuler::setTextControl(TTXTextControl* control)
{
    // Removes every connection from the previous control to this ruler before connecting the new
    // one.
    if (m_control)
        disconnect(m_control, nullptr, this, nullptr);
    m_control = control;
    if (control) {
        connect(control, &TTXTextControl::caretChanged, this, qOverload<>(&QWidget::update));
        connect(control, &TTXTextControl::viewChanged, this, qOverload<>(&QWidget::update));
        connect(control, &TTXTextControl::OnChange, this, qOverload<>(&QWidget::update));
    }
    update();
}

double TTXRuler::xOf(int twips) const
{
    if (!m_control)
        return 0;
    // Mapping both widgets to the window yields the viewport's offset even when the ruler and the
    // viewport have different parents.
    const QPoint offset = m_control->viewport()->mapTo(window(), QPoint()) - mapTo(window(), QPoint());
    return offset.x() + m_control->textLeft() + twips * m_control->scale();
}

int TTXRuler::twipsAt(double x) const
{
    if (!m_control)
        return 0;
    const double twips = (x - xOf(0)) / m_control->scale();
    // Snaps to whole millimetres: 1000 twips is 17.64 mm, which rounds to 18 mm, or 1020 twips.
    return int(std::lround(std::lround(twips / kTwipsPerMm) * kTwipsPerMm));
}

// Reads slots from 1 upward and stops at the first one whose position is 0 or less, so a stop
// after a cleared slot is not listed. m_control must be set.
QList<TTXRuler::Tab> TTXRuler::tabs() const
{
    QList<Tab> list;
    TextControlModel& m = m_control->model();
    const int keep = m.tabCurrent();
    for (int i = 1; i <= kMaxTabs; ++i) {
        m.setTabCurrent(i);
        const int pos = m.tabPos();
        if (pos <= 0)
            break;
        list.append({i, pos, m.tabType()});
    }
    m.setTabCurrent(keep);
    return list;
}

void TTXRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_control)
        return;
    TextControlModel& m = m_control->model();
    const PageSetup& ps = m.document().page;
    const int width = PageLayout::contentWidth(ps);
    const double s = m_control->scale();
    const QRectF band(xOf(-ps.marginLeft), 4, (ps.paperWidth) * s, height() - 8);
    p.fillRect(band, QColor(0xa0, 0xa0, 0xa0));
    p.fillRect(QRectF(xOf(0), band.top(), width * s, band.height()), Qt::white);
    p.setPen(Qt::black);
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    // Ticks every millimetre, longer every half centimetre, numbered every centimetre.
    const int mm = int(width / kTwipsPerMm);
    // Runs from the left paper edge to the right one, in millimetres. Numbers replace the tick
    // every 10 mm except at 0, showing absolute centimetres. Each kind of mark is drawn only when
    // those marks would lie far enough apart at the current scale.
    for (int i = -int(ps.marginLeft / kTwipsPerMm); i <= mm + int(ps.marginRight / kTwipsPerMm); ++i) {
        const double x = xOf(int(std::lround(i * kTwipsPerMm)));
        if (i % 10 == 0 && i != 0 && s * kTwipsPerMm * 10 > 14)
            p.drawText(QRectF(x - 10, band.top(), 20, band.height()), Qt::AlignCenter, QString::number(std::abs(i / 10)));
        else if (i % 5 == 0 && s * kTwipsPerMm * 5 > 4)
            p.drawLine(QPointF(x, band.center().y() - 3), QPointF(x, band.center().y() + 3));
        else if (s * kTwipsPerMm > 4)
            p.drawLine(QPointF(x, band.center().y() - 1), QPointF(x, band.center().y() + 1));
    }
    // Indents: first line at the top, left and right at the bottom.
    const ParagraphIndents in = paragraphIndents(m);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xe0, 0xe0, 0xe0));
    p.setPen(Qt::black);
    // Down triangles hang from the top with their tip 7 px lower, and up triangles rise from the
    // bottom.
    auto triangle = [&](double x, bool down) {
        const double y = down ? 0 : height();
        const double tip = down ? 7 : height() - 7;
        p.drawPolygon(QPolygonF({QPointF(x - 5, y), QPointF(x + 5, y), QPointF(x, tip)}));
    };
    triangle(xOf(in.left + in.firstLine), true);
    triangle(xOf(in.left), false);
    triangle(xOf(width - in.right), false);
    // Tab stops.
    p.setPen(QPen(Qt::black, 2));
    const double y = height() - 6;
    for (const Tab& t : tabs()) {
        const double x = xOf(t.pos);
        p.drawLine(QPointF(x, y - 5), QPointF(x, y));
        // The marker's foot depends on the model's tab type code: for 2 or 5 it points left, for 3
        // it is centred, and otherwise it points right.
        if (t.type == 2 || t.type == 5)
            p.drawLine(QPointF(x - 5, y), QPointF(x, y));
        else if (t.type == 3)
            p.drawLine(QPointF(x - 3, y), QPointF(x + 3, y));
        else
            p.drawLine(QPointF(x, y), QPointF(x + 5, y));
    }
}

// A part is hit within 5 px. The first-line indent is found only in the upper half, the left and
// right indents only in the lower half. Indents are checked before tabs, so an indent wins where
// both are near. tabIndex is written only when a tab is hit.
TTXRuler::Part TTXRuler::partAt(const QPointF& pos, int* tabIndex) const
{
    TextControlModel& m = m_control->model();
    const ParagraphIndents in = paragraphIndents(m);
    const int width = PageLayout::contentWidth(m.document().page);
    auto near = [&](int twips) { return std::abs(pos.x() - xOf(twips)) <= 5; };
    if (pos.y() < height() / 2.0 && near(in.left + in.firstLine))
        return Part::FirstIndent;
    if (pos.y() >= height() / 2.0 && near(in.left))
        return Part::LeftIndent;
    if (pos.y() >= height() / 2.0 && near(width - in.right))
        return Part::RightIndent;
    for (const Tab& t : tabs())
        if (near(t.pos)) {
            *tabIndex = t.index;
            return Part::Tab;
        }
    return Part::None;
}

void TTXRuler::mousePressEvent(QMouseEvent* event)
{
    if (!m_control || event->button() != Qt::LeftButton || !m_control->isEnabled() || m_control->readOnly())
        return;
    m_drag = partAt(event->position(), &m_dragTab);
    m_dragX = m_pressX = event->position().x();
    if (m_drag != Part::None)
        return;
    // A new left tab stop where the ruler was clicked inside the text area.
    TextControlModel& m = m_control->model();
    const int pos = twipsAt(event->position().x());
    const QList<Tab> list = tabs();
    // A new stop must lie strictly inside the content width and needs a free slot.
    if (pos <= 0 || pos >= PageLayout::contentWidth(m.document().page) || list.size() >= kMaxTabs)
        return;
    const int keep = m.tabCurrent();
    // The new stop goes into the slot right after the listed ones, with type 1. Its index is then
    // looked up by position, and the last match wins.
    m.setTabCurrent(int(list.size()) + 1);
    m.setTabPos(pos);
    m.setTabType(1);
    m.setTabCurrent(keep);
    for (const Tab& t : tabs())
        if (t.pos == pos)
            m_dragTab = t.index;
    m_drag = Part::Tab;
    m_control->refresh();
}

void TTXRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag == Part::None)
        return;
    m_dragX = event->position().x();
    update();
}

void TTXRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_drag == Part::None)
        return;
    const double dy = event->position().y();
    // dy is measured from the ruler's top. A tab released more than one ruler height above, or
    // more than two below, is removed even without horizontal movement. A release within 1 px of
    // the press otherwise changes nothing.
    if (std::abs(event->position().x() - m_pressX) >= 1 || (m_drag == Part::Tab && (dy < -kHeight || dy > 2 * kHeight)))
        applyDrag(event->position().x(), m_drag == Part::Tab && (dy < -kHeight || dy > 2 * kHeight));
    m_drag = Part::None;
    m_control->refresh();
}

// The position is clamped to the content width. The first-line indent is stored relative to the
// left indent. The left and right indents keep at least 567 twips between them: with a width of
// 9000 and no right indent, dragging left to 8800 stops at 8433. A tab position of 0 clears its
// slot, which tabs() then treats as the end of the list.
void TTXRuler::applyDrag(double x, bool removeTab)
{
    TextControlModel& m = m_control->model();
    const int width = PageLayout::contentWidth(m.document().page);
    const int at = std::clamp(twipsAt(x), 0, width);
    ParagraphIndents in = paragraphIndents(m);
    switch (m_drag) {
    case Part::FirstIndent:
        in.firstLine = at - in.left;
        setParagraphIndents(m, in);
        break;
    case Part::LeftIndent:
        in.left = std::min(at, width - in.right - 567);
        setParagraphIndents(m, in);
        break;
    case Part::RightIndent:
        in.right = std::max(0, std::min(width - at, width - in.left - 567));
        setParagraphIndents(m, in);
        break;
    case Part::Tab: {
        const int keep = m.tabCurrent();
        m.setTabCurrent(m_dragTab);
        m.setTabPos(removeTab || at <= 0 ? 0 : at);
        m.setTabCurrent(keep);
        break;
    }
    case Part::None:
        break;
    }
}

} // namespace richtext
