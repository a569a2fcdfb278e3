#pragma once
// Copying what can be read of a damaged table file into a sound one that
// takes its place. Only rows read from the file are written, each once.

#include "FieldDefs.h"
#include "Maintenance.h"

#include <QString>

namespace tables {

// Reads the rows of the file at path in rowid order, past what cannot be
// read, and writes them with the definitions def into a new file that then
// replaces the old one. A row is left behind when it was read already, when
// its values do not fit the fields, or when an index of the file could be
// read whole and lists no such row. *report gets the rows the file lists
// and the rows written. Columns of the file that def does not list (its
// catalogue lost them) are kept with their values. On failure the old file
// stays as it was.
bool salvageTableFile(const QString& path, const TableDef& def, RepairReport* report, QString* error);

} // namespace tables
