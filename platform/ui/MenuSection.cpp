#include "MenuSection.h"

#include <QAction>
#include <QMenu>
#include <QStyle>

namespace ui {

QAction* addSection(QMenu* menu, const QString& title)
{
    QAction* section = menu->addSection(title);
    const QStyle* style = menu->style();
    // The title, the frame and the margins on both sides, and room for the
    // rule that follows the title.
    const int frame = style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu)
                      + style->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu);
    const int needed = menu->fontMetrics().horizontalAdvance(title) + 2 * frame + menu->fontMetrics().height();
    if (menu->minimumWidth() < needed)
        menu->setMinimumWidth(needed);
    return section;
}

} // namespace ui
