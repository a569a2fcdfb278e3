/*
 * Draws the 20-pixel toolbar icons by hand with QPainter on transparent pixmaps: letters in a
 * serif font, alignment and indent marks made of horizontal strokes, list marks with bullets or
 * numbers, and a coloured bar under an "A" for colour choices. Each function paints its own pixmap
 * and wraps it in a QIcon.
 */
#include "BarIcons.h"

#include <QPainter>
#include <QPixmap>

namespace richtext::icons {

namespace {

// Every icon is square, 20 by 20 pixels.
constexpr int kSize = 20;

QPixmap blank()
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    return pm;
}

// Lines of text, each as (left, right) in pixels.
void lines(QPainter& p, const QList<QPair<int, int>>& spans, int top = 4)
{
    p.setPen(QPen(Qt::black, 1.5));
    // Strokes sit 4 pixels apart: with top 4 they are drawn at y 4, 8, 12 and 16.
    int y = top;
    for (const auto& s : spans) {
        p.drawLine(s.first, y, s.second, y);
        y += 4;
    }
}

} // namespace

QIcon letter(const QString& text, bool bold, bool italic, bool underline)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("Serif"));
    f.setPixelSize(15);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return QIcon(pm);
}

QIcon alignment(int code)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    switch (code) {
    // Short lines ending at 17 mark right alignment, short lines centred between 6 and 14 mark
    // centring, and equal lines mark justification.
    case 1: lines(p, {{3, 17}, {8, 17}, {3, 17}, {8, 17}}); break;
    case 2: lines(p, {{3, 17}, {6, 14}, {3, 17}, {6, 14}}); break;
    case 3: lines(p, {{3, 17}, {3, 17}, {3, 17}, {3, 17}}); break;
    // Any other code, 0 included, draws the left-aligned mark.
    default: lines(p, {{3, 17}, {3, 12}, {3, 17}, {3, 12}}); break;
    }
    return QIcon(pm);
}

QIcon list(bool numbered)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    // Starting at 5 puts the strokes at y 5, 9 and 13, beside the marks drawn below.
    lines(p, {{8, 18}, {8, 18}, {8, 18}}, 5);
    QFont f;
    f.setPixelSize(6);
    p.setFont(f);
    for (int i = 0; i < 3; ++i) {
        // Numbers go in a 7-pixel column at the left; bullets are 2-pixel squares at y 4, 8 and
        // 12.
        if (numbered)
            p.drawText(QRect(0, 1 + 4 * i, 7, 8), Qt::AlignCenter, QString::number(i + 1));
        else
            p.fillRect(QRect(3, 4 + 4 * i, 2, 2), Qt::black);
    }
    return QIcon(pm);
}

QIcon indent(bool more)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    lines(p, {{3, 17}, {9, 17}, {9, 17}, {3, 17}});
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    // The triangle points right for more indent and left for less.
    const QPolygon arrow = more ? QPolygon({QPoint(2, 7), QPoint(6, 10), QPoint(2, 13)})
                                : QPolygon({QPoint(6, 7), QPoint(2, 10), QPoint(6, 13)});
    p.drawPolygon(arrow);
    return QIcon(pm);
}

QIcon colour(const QColor& colour, bool background)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    if (background)
        p.fillRect(QRect(3, 2, 14, 12), QColor(0xf0, 0xf0, 0xf0));
    QFont f(QStringLiteral("Sans"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, kSize, 15), Qt::AlignCenter, QStringLiteral("A"));
    // An invalid colour draws a black bar.
    p.fillRect(QRect(2, 15, 16, 4), colour.isValid() ? colour : QColor(Qt::black));
    return QIcon(pm);
}

} // namespace richtext::icons
