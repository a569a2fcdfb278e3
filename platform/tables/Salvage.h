#pragma once
// Copying what can be read of a damaged table file into a sound one that
// takes its place. Only rows read from the file are written, each once.

#include "FieldDefs.h"
#include "Maintenance.h"

#include <QString>

namespace tables {

// Reads the rows of the file at path in rowid order, past what cannot be
// read, then the rows its indexes list that the scan did not reach, and
// writes them with the definitions def into a new file that then replaces
// the old one. Every row read whole is kept, listed by an index or not (one
// that an index read whole does not list, only when a look-up by its key
// reads it the same); a row is left behind when it was read already or
// when its values do not fit the fields. *report gets the rows the file lists or holds and the
// rows written. Columns of the file that def does not list (its
// catalogue lost them) are kept with their values. On failure the old file
// stays as it was.
bool salvageTableFile(const QString& path, const TableDef& def, RepairReport* report, QString* error);

// The same for a file that may not be readable as a table at all (its first
// page lost, cut short): then a table of the definitions def without rows
// takes its place, and *report says that part of it could not be read.
bool rebuildTableFile(const QString& path, const TableDef& def, RepairReport* report, QString* error);

} // namespace tables
