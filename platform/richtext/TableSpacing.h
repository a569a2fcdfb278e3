#pragma once
// Qt's text layout gives the empty paragraph right after a table no room of
// its own (it takes it for a caret holder), while RTF shows it as a blank
// line. The table's bottom margin takes that line's height instead; the
// writer does not store table margins, so the RTF stays as it was.

#include <QList>

class QTextDocument;
class QTextTable;

namespace richtext {

// Sets the bottom margin of every table (nested ones included) to the height
// of the empty paragraph that follows it, or to 0 when the paragraph after it
// holds text. Changes only tables whose margin differs.
void keepEmptyLinesAfterTables(QTextDocument* doc);
// The same for the given tables only (those just inserted, the document's
// frame tree may not know them yet inside an edit block).
void keepEmptyLinesAfter(const QList<QTextTable*>& tables);
// The tables whose margin no longer fits the paragraph right after them,
// among those followed by a paragraph between positions from and to (an
// edit there may have filled or emptied it).
QList<QTextTable*> tablesToRespace(QTextDocument* doc, int from, int to);

} // namespace richtext
