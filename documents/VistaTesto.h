#pragma once
// The on-screen view of the document window's text control. The view shows
// the model's own document, so the model stays the one source of the text;
// this is the one place that chooses the widget.

#include "richtext/TextControlModel.h"

class QWidget;

namespace VistaTesto {

// A view over the model's body; its caret and selection follow the model's.
QWidget* Crea(richtext::TextControlModel& modello, QWidget* parent);
// Shows the model's current selection in the view (after a find or a load).
void MostraSelezione(QWidget* vista, richtext::TextControlModel& modello);

} // namespace VistaTesto
