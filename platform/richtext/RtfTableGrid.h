#pragma once
// Tables whose rows have different cell layouts (a title spanning the whole
// table, a total spanning two columns) are put on one column grid: the union
// of the rows' cell boundaries. A cell wider than one grid column becomes the
// first of a horizontal merge, so that every value stays under its heading.

#include "RtfModel.h"

namespace richtext::rtf {

// Boundaries closer than this are the same column edge (word processors
// write the same edge a few twips apart in different rows).
constexpr int kGridSnapTwips = 20;

// Rewrites the rows of the table onto the common grid when their cell
// boundaries differ; tables whose rows agree are left as they are. A row
// without boundaries (or with one not past the one before) leaves the table
// as it is; what cells past a row's last boundary hold goes after its last
// cell.
void alignToGrid(Table& table);

} // namespace richtext::rtf
