#pragma once
// The lines round table cells on the sides that have no border line: the
// screen shows them so that a table without borders can be seen and typed
// into; pages and PDFs never draw them.

#include <QLineF>
#include <QList>

class QTextDocument;

namespace richtext {

// The lines (in the document's layout coordinates, twips) round the cells of
// the tables, nested ones included, that lie between top and bottom. Tables
// whose columns do not all have fixed widths have none.
QList<QLineF> cellOutlines(QTextDocument* doc, double top, double bottom);

} // namespace richtext
