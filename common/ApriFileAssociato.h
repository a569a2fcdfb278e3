#pragma once
// Opening a file with the application associated with its type.

#include <QString>

// Opens the file; when that fails (also when no application would show it),
// shows "Impossibile avviare il file", the reason and where the file is; for a
// web address, "Impossibile avviare il browser" and the address. Returns the
// result code (above 32 is success).
int ApriFileAssociato(const QString& file);

// The error text for a result code, empty for success and unknown codes.
QString MessaggioErroreApertura(int codice, const QString& file);

// What to say when no program opens files with this extension (".PDF").
QString MessaggioNonInstallato(const QString& estensione);
