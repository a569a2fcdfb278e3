#pragma once
// The document file: a ZIP of the top-level files of a working folder under
// Settaggi::TempPath, kept with nine rotating backups. Also used for bills of
// quantities (".qkm") and price lists (".qnp").

#include <QString>

// Unpacks `fileDocumento` into a new numbered working folder, given back in
// `cartella` whenever it could be made. A document file that does not exist
// yet gives an empty folder and true. With `togliSolaLettura` the extracted
// read-only files become writable. False, with the reason, when the folder
// cannot be made, the archive is damaged, or it holds entries that are not
// bare file names (those are never written); the partly filled folder is
// then the caller's to delete.
bool ApriDocumentoZip(const QString& fileDocumento, bool togliSolaLettura, QString& cartella,
                      QString* errore = nullptr);

// The box "Impossibile aprire il documento <file>" with the reason below it.
void SegnalaAperturaFallita(const QString& fileDocumento, const QString& motivo);

// False, with the reason, when a table file of the working folder is damaged
// inside: every row written into it could overwrite others, so the document
// is not opened until "Compatta documento" has repaired it. The same for a
// table of the program that cannot be opened at all (first page lost, file
// cut short): the compaction rebuilds it. A table whose definitions cannot
// be read and that the program gives no layout for cannot be repaired, and
// the reason says so; any other file that is not a table is left to the
// opening of the table.
bool TabelleIntegre(const QString& cartella, QString* motivo = nullptr);

// ApriDocumentoZip for a document the user chose, its tables checked with
// TabelleIntegre: on a failure the working folder is deleted and the failure
// shown with SegnalaAperturaFallita.
bool ApriDocumentoScelto(const QString& fileDocumento, QString& cartella);

// Packs the working folder into `fileDocumento` (through a symbolic link, into
// its target): the new archive is written to one hidden temporary file beside
// it while every table file is held alone, the previous file becomes backup 1
// (the others move up to 9) and the new archive then takes its name.
// Temporaries left beside it by interrupted saves are removed first. When any
// file of the folder is in use or has a change pending (another program's
// locks, a journal beside it), nothing at all is written, Settaggi::FileInUso
// lists those files and the result is false; it is empty after every other
// outcome.
bool SalvaDocumentoZip(const QString& cartella, const QString& fileDocumento, QString* errore = nullptr);

// Makes one file writable by its owner, keeping its other permissions.
bool TogliSolaLettura(const QString& file);

// Creates and returns `tempPath`/n for the smallest n whose name is free; a
// number taken meanwhile by another process is skipped. Empty on failure.
QString NuovaCartellaLavoro(const QString& tempPath, QString* errore = nullptr);

// Backup `numero` (1 to 9) of a document file: Ponte.qk5 -> Ponte.~1qk;
// numero 0 gives the unnumbered name of older releases, Ponte.~qk.
QString NomeBackup(const QString& fileDocumento, int numero);
