#pragma once
// What the user is typing in a data-aware control of a window, written into
// its field before a command that takes no focus (a toolbar button, a menu,
// a key of another window) reads or saves the tables, or before the current
// row moves: the one-line editor or memo that has the window's focus, or
// the cell editor open in a grid.

class QWidget;

namespace ui {

// Writes the pending edit of the control that has the focus inside form.
// A value the field refuses is shown in the error box and the field's value
// comes back, as when the control is left.
void commitPendingEdit(QWidget* form);

} // namespace ui
