#include "IconaProgramma.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor Blu(0x1f, 0x4e, 0x79);
const QColor BluChiaro(0x5b, 0x9b, 0xd5);
const QColor Grigio(0x8a, 0x96, 0xa3);

// Drawn on a 64-unit square, scaled to the side asked for.
QPixmap Disegna(int lato)
{
    QPixmap pix(lato, lato);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lato / 64.0, lato / 64.0);

    // The ground.
    p.setPen(Qt::NoPen);
    p.setBrush(Blu);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // The sheet with its folded corner.
    QPainterPath foglio;
    foglio.moveTo(15, 9);
    foglio.lineTo(41, 9);
    foglio.lineTo(50, 18);
    foglio.lineTo(50, 55);
    foglio.lineTo(15, 55);
    foglio.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(foglio);
    QPainterPath piega;
    piega.moveTo(41, 9);
    piega.lineTo(41, 18);
    piega.lineTo(50, 18);
    piega.closeSubpath();
    p.setBrush(QColor(0xd6, 0xe4, 0xf0));
    p.drawPath(piega);

    // The outline: a chapter and its articles, twice.
    const auto riga = [&p](qreal x, qreal y, qreal fine, const QColor& colore, qreal spessore) {
        p.setBrush(colore);
        p.drawRect(QRectF(x, y, spessore, spessore));
        p.drawRoundedRect(QRectF(x + spessore + 2, y, fine - x - spessore - 2, spessore), spessore / 2, spessore / 2);
    };
    riga(19, 15, 37, Blu, 4);
    riga(24, 23, 45, BluChiaro, 3);
    riga(24, 29, 42, BluChiaro, 3);
    riga(19, 36, 44, Blu, 4);
    riga(24, 44, 45, BluChiaro, 3);
    p.setBrush(Grigio);
    p.drawRoundedRect(QRectF(29, 50, 16, 2), 1, 1);
    p.end();
    return pix;
}

} // namespace

QIcon IconaProgramma()
{
    static const QIcon icona = [] {
        QIcon i;
        for (int lato : {16, 24, 32, 48, 64, 128, 256})
            i.addPixmap(Disegna(lato));
        return i;
    }();
    return icona;
}

void ImpostaIconaProgramma() { QApplication::setWindowIcon(IconaProgramma()); }
