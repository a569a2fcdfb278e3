#pragma once
// Lists of archive ids as the rows keep them ("3; 7; 12") and the titles
// they stand for, as the links and default-templates dialogs show them.

#include "SelectComponentiForm.h"

#include <QList>
#include <QString>

#include <functional>

namespace tables {
class Table;
}

// The ids of the text in the order written: each piece between "; " is read
// with every character but digits, sign and decimal separator ignored and
// its fraction cut off; pieces giving 0 or less are skipped.
QList<int> IdElenco(const QString& elenco);

// "- " + TITOLO + CR LF for each id that the archive (an open cursor)
// holds, in the order written; ids not found are skipped. The cursor's
// current row is kept.
QString TitoliElenco(tables::Table& archivio, const QString& elenco);

// The archive selection of the document window (ids joined by "; " in and
// out); tests replace it.
inline std::function<void(const QString& archivio, QString& elenco)> SelezionaComponenti = EseguiSelectComponenti;

// Runs the selection on the archive with the current row's `campo` and,
// when the returned list differs, stores it there and posts at once.
// True when the row changed.
bool ScegliElenco(tables::Table& riga, const QString& campo, const QString& archivio);
