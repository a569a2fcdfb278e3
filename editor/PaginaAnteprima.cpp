/*
 * Paints a preview page image with its frame and shadows; setImmagine raises the minimum size to
 * the image plus margins, so the widget never shrinks below the whole page.
 */
#include "PaginaAnteprima.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int Margine = 12;  // free space around the page
constexpr int Cornice = 2;   // navy frame
constexpr int Ombra = 5;     // black shadow bars

} // namespace

TPaginaAnteprima::TPaginaAnteprima(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
}

void TPaginaAnteprima::setImmagine(const QImage& immagine)
{
    m_immagine = immagine;
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

QSize TPaginaAnteprima::sizeHint() const { return m_immagine.size() + QSize(2 * Margine, 2 * Margine); }

QPoint TPaginaAnteprima::origine() const
{
    // Centred; the offsets are halved toward zero.
    return {std::max(Margine, (width() - m_immagine.width()) / 2), std::max(Margine, (height() - m_immagine.height()) / 2)};
}

void TPaginaAnteprima::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPoint o = origine();
    const QRect pagina(o, m_immagine.size());
    // The shadow bars start just outside the frame and are shifted Ombra pixels down or right.
    p.fillRect(pagina.right() + 1 + Cornice, pagina.top() + Ombra, Ombra, pagina.height() + Cornice, Qt::black);
    p.fillRect(pagina.left() + Ombra, pagina.bottom() + 1 + Cornice, pagina.width() + Cornice, Ombra, Qt::black);
    p.drawImage(o, m_immagine);
    QPen cornice(QColor(0, 0, 128), Cornice);
    cornice.setJoinStyle(Qt::MiterJoin);
    p.setPen(cornice);
    p.setBrush(Qt::NoBrush);
    // The 2-pixel pen is centred on a rectangle one pixel larger on each side, so the frame lies
    // wholly outside the image.
    p.drawRect(QRectF(pagina).adjusted(-Cornice / 2.0, -Cornice / 2.0, Cornice / 2.0, Cornice / 2.0));
}
