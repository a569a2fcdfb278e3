/*
 * Shows a bold white caption on the palette's Dark colour, 21 pixels high and stretching across
 * its row; the parent-only constructor delegates with an empty caption.
 */
#include "TitoloPanelVramt.h"

TTitoloPanelVramt::TTitoloPanelVramt(QWidget* parent)
    : TTitoloPanelVramt(QString(), parent)
{
}

TTitoloPanelVramt::TTitoloPanelVramt(const QString& caption, QWidget* parent)
    : QLabel(caption, parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFrameShape(QFrame::NoFrame);
    // Without auto-fill the label paints no background of its own, so the Window colour set below
    // would not show.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Dark));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(12);
    setFont(f);
    setFixedHeight(21);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setContentsMargins(4, 0, 4, 0);
}
