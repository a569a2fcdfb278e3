#pragma once
// Work on whole tables that needs them closed everywhere: restructure,
// version stamp, verify, repair, optimise. "database" is a folder or "MEMORY".

#include "FieldDefs.h"

#include <QString>

namespace tables {

// Gives the table the new definitions, keeping its rows: fields are matched
// by name (new ones are empty, texts are cut to a smaller width, dropped
// ones are lost), indexes are built anew. Refused while the table is open
// anywhere; on any failure the table stays as it was.
bool restructureTable(const QString& database, const QString& name, const TableDef& def, QString* error = nullptr);

// Version numbers kept with the table (-1 keeps the current value).
bool setTableVersion(const QString& database, const QString& name, int major, int minor, QString* error = nullptr);
bool tableVersion(const QString& database, const QString& name, int* major, int* minor);

// True when the file and its definitions are sound; else false with the
// engine's findings.
bool verifyTable(const QString& database, const QString& name, QString* error = nullptr);
// What a repair found: the rows the table lists (in its indexes or among
// its rows) and the rows the repaired table holds.
struct RepairReport {
    int listed = 0;
    int recovered = 0;
    // Part of the rows could not be read and no index told what it held.
    bool unreadable = false;
    // The table's own definitions could not be read: the rows were copied
    // with the definitions given as a fallback.
    bool fallbackDefinition = false;
    int lost() const { return listed > recovered ? listed - recovered : 0; }
    bool complete() const { return lost() == 0 && !unreadable; }
};

// Rebuilds the indexes of the definitions, then those of the rows; when the
// file is still damaged, copies every row that can be read into a new file
// that takes the old one's place. True when the table is sound afterwards;
// *report says whether every row it listed is still there.
// When the table's own definitions cannot be read, the rows are copied with
// fallback (if given): of its fields, those the rows have as columns holding
// values of the field's kind, of its indexes those over these fields; the
// other columns of the rows are kept as they are, and no column is added.
// Without a fallback the repair fails then.
bool repairTable(const QString& database, const QString& name, QString* error = nullptr,
                 RepairReport* report = nullptr, const TableDef* fallback = nullptr);
// For a file that the engine may not read as a table at all (its first page
// lost, cut short): a new file with the definitions def and the rows that
// can still be read from the old one, none when it cannot be opened, takes
// its place. *report counts them, says that part of the file could not be
// read when so, and that def was used (fallbackDefinition). Refused while
// the table is open; on failure the file stays as it was.
bool rebuildTable(const QString& database, const QString& name, const TableDef& def, RepairReport* report = nullptr,
                  QString* error = nullptr);
// The file is one of the engine's tables (it holds the catalogue of the
// definitions), whether or not they can be read.
bool isTableFile(const QString& database, const QString& name);
// Compacts the file.
bool optimizeTable(const QString& database, const QString& name, QString* error = nullptr);

// Writes what the engine holds in memory to disk. Posts are written at
// once, so this only makes sure no file is left half-written.
bool flushAllBuffers();

} // namespace tables
