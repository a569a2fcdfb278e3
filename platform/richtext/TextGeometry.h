#pragma once
// Where characters stand in a laid-out text: the caret's rectangle, the
// rectangles of a selection, and the line and column of a position. All in
// the coordinates of the document's layout (twips for the control's texts).

#include <QList>
#include <QRectF>

class QTextDocument;

namespace richtext {

QRectF caretRectAt(QTextDocument* doc, int pos);
// One rectangle per line part between from and to; a selected paragraph end
// shows as a short piece after the line.
QList<QRectF> selectionRects(QTextDocument* doc, int from, int to);
// Line of the whole text (from 1) and column in that line (from 1).
int lineAt(QTextDocument* doc, int pos);
int columnAt(QTextDocument* doc, int pos);

} // namespace richtext
