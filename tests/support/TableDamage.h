#pragma once
// Damage made on purpose in a table file written by a test: the tables are
// SQLite files, damaged here byte by byte as a disk or a crash would.

#include <QList>
#include <QString>

#include <functional>

namespace testsupport {

// Sets one cell pointer of the first page of the tree named `tree` (the
// rows, "records", or an index), which must be a leaf: the new value is
// computed from the page's pointers as they are. False when the page is not
// a leaf or has no such cell.
bool damageCellPointer(const QString& path, const QString& tree, int cell,
                       const std::function<int(const QList<int>&)>& value);

// Overwrites the last quarter of the first page of the tree named `tree`,
// where its cells are.
bool damageTreePage(const QString& path, const QString& tree);

} // namespace testsupport
