#include "IconeServizi.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void disegnaDrive(QPainter& p, qreal l)
{
    // Three bands forming a triangle.
    const QPointF alto(l * 0.5, l * 0.12), sinistra(l * 0.06, l * 0.86), destra(l * 0.94, l * 0.86);
    const QColor colori[] = {QColor(0x1e, 0x88, 0x3c), QColor(0xf2, 0xb1, 0x00), QColor(0x29, 0x6b, 0xe0)};
    const QPointF lati[][2] = {{alto, sinistra}, {alto, destra}, {sinistra, destra}};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(colori[i], l * 0.16, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(lati[i][0], lati[i][1]);
    }
}

void disegnaNuvola(QPainter& p, qreal l)
{
    QPainterPath nuvola;
    nuvola.setFillRule(Qt::WindingFill);
    nuvola.addEllipse(QRectF(l * 0.08, l * 0.42, l * 0.38, l * 0.32));
    nuvola.addEllipse(QRectF(l * 0.26, l * 0.24, l * 0.44, l * 0.44));
    nuvola.addEllipse(QRectF(l * 0.52, l * 0.38, l * 0.40, l * 0.36));
    nuvola.addRect(QRectF(l * 0.26, l * 0.54, l * 0.48, l * 0.20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0a, 0x64, 0xc8));
    p.drawPath(nuvola.simplified());
}

void disegnaScatola(QPainter& p, qreal l)
{
    // Two pairs of rhombi, like an open box seen from above.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x61, 0xfe));
    const qreal w = l * 0.22, h = l * 0.14;
    const QPointF centri[] = {{l * 0.28, l * 0.28}, {l * 0.72, l * 0.28}, {l * 0.28, l * 0.56}, {l * 0.72, l * 0.56},
                              {l * 0.5, l * 0.80}};
    for (const QPointF& c : centri) {
        const QPointF rombo[] = {{c.x(), c.y() - h}, {c.x() + w, c.y()}, {c.x(), c.y() + h}, {c.x() - w, c.y()}};
        p.drawPolygon(rombo, 4);
    }
}

} // namespace

QPixmap IconaServizio(ServizioCloud servizio, int lato)
{
    QPixmap immagine(lato, lato);
    immagine.fill(Qt::transparent);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    switch (servizio) {
    case ServizioCloud::GoogleDrive:
        disegnaDrive(p, lato);
        break;
    case ServizioCloud::OneDrive:
        disegnaNuvola(p, lato);
        break;
    case ServizioCloud::Dropbox:
        disegnaScatola(p, lato);
        break;
    }
    return immagine;
}
