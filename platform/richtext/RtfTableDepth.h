#pragma once
// How deep tables nest. The text layout measures a table's cells once more
// for each table around it, so laying out a table takes twice as long with
// each level: a table nested twenty deep takes minutes. Tables nest at most
// kMaxLayoutNesting deep; the cells of a table deeper than that are placed,
// paragraph after paragraph, in the cell it stands in, with all their words.

#include "RtfModel.h"

class QTextCursor;

namespace richtext {

constexpr int kMaxLayoutNesting = 3;

// The tables around the cursor: 0 outside tables.
int tableDepthAt(const QTextCursor& cursor);

namespace rtf {

// Makes the tables of the items nest at most `levels` deep (0: the items'
// own tables give their cells' paragraphs too).
void boundTableNesting(QList<Item>& items, int levels);

} // namespace rtf

} // namespace richtext
