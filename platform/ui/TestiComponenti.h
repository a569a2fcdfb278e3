#pragma once
// The fixed texts that the widgets of this library show (empty grids, date
// editors, the ribbon's display options). The program may replace them with
// its own wording; widgets ask for a text each time they show it.

#include <QString>

namespace ui {

// The replacement of a widget text, or the text itself when none is set.
QString testoComponente(const QString& originale);
void sostituisciTestoComponente(const QString& originale, const QString& sostituto);

} // namespace ui
