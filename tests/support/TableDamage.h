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

// Takes row `rowid` out of every index of the rows, leaving the row itself:
// the index pages of a copy from which the row was deleted are written over
// the file's. Each index must fit its first page.
bool dropFromIndexes(const QString& path, qint64 rowid);

// Writes a wrong count of free pages into the file's header.
bool damageFreePageCount(const QString& path, quint32 count);

} // namespace testsupport
