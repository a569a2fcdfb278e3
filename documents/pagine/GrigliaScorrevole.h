#pragma once
// The body of a data page: a grid of labels and editors that scrolls when the
// page is shorter than its fields.

class QGridLayout;
class QWidget;

// Fills `pagina` with a frameless scroll area and returns the grid inside it;
// the grid's parentWidget() is the scrolled content, parent of the editors.
QGridLayout* GrigliaScorrevole(QWidget* pagina);
