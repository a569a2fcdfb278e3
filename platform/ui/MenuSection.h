#pragma once
// A titled section of a pop-up menu whose title is never cut: the styles size
// a menu by its items alone, so a title longer than every item was clipped.

class QAction;
class QMenu;
class QString;

namespace ui {

QAction* addSection(QMenu* menu, const QString& title);

} // namespace ui
