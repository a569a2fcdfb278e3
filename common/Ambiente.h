#pragma once
// The program's environment: maintainer mode, the reader of older documents,
// the operating system, running instances and the temporary folder.

#include <QString>

// Maintainer mode: value "Manutenzione" = "1" under the program's key in the user's hive.
bool AmbienteSviluppoAttivo();

// True when the reader of the older version's Paradox tables can be loaded.
bool BDEDisponibile();

// That reader's name and version ("pxlib 0.6.8"), empty when it cannot be loaded.
QString VersioneBDE();

// The operating system's name ("Debian GNU/Linux 12 (bookworm)").
QString NomeSistemaOperativo();

// The number of running processes whose program file is the given one
// (by default this program's own file), compared exactly.
int ContaProcessi(const QString& eseguibile = QString());

// Deletes every file and folder in TempPath except hidden ones and the working
// folders of the documents open in this process, then says "Operazione
// completata". Refuses (with an error box, returning false) a temporary folder
// that is empty, relative, "/", the home folder or holds one of the program's
// own folders.
bool EliminaFileTemporanei();
