#pragma once
// File and folder routines shared by the whole program.

#include <QString>
#include <QStringList>

// Appends folder + "/" + name for every entry of the folder whose name matches
// the mask (without regard to case; "*.*" matches every name), hidden entries
// included, sorted by name. With recurse it then descends into every
// sub-folder that is neither hidden nor a link. The list is not cleared.
void ElencaFile(const QString& cartella, const QString& maschera, QStringList& lista, bool ricorsivo);

// Appends folder + "/" + name for every entry that is not hidden, sorted by name.
void ElencaVociCartella(const QString& cartella, QStringList& lista);

// False for a path that must never be deleted: empty, relative, "/", the home
// folder, the program, system, data and template folders and their parents.
// With motivo, says why.
bool CartellaEliminabile(const QString& percorso, QString* motivo = nullptr);

// Deletes the folder with everything in it, going on past what cannot be
// deleted. Links are removed, never followed. Refuses the paths above.
// True when the folder is gone.
bool EliminaCartella(const QString& percorso);

// The first of base.ext, "base (1).ext", "base (2).ext", ... that does not exist
// after an attempt to delete it.
QString NomeFileLibero(const QString& base, const QString& estensione);

// Appends the file's lines to the text, CR LF before each one unless the text is
// still empty. False (with the reason) when the file cannot be read.
bool LeggiFileTesto(const QString& file, QString& testo, QString* errore = nullptr);

// The reason of a failed system call (an errno value), in Italian.
QString TestoErrore(int codice);

// Creates the folders of this user that the program owns and writes into
// (TempPath, DataPath, ModelliPath, CommonPath) when they are missing, say
// after a clean-up of the cache. False, with the folders that could not be
// made and why, when any of them is still missing.
bool CreaCartelleUtente(QString* errore = nullptr);
