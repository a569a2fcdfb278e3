#pragma once
// Routines on table cursors shared by the whole program: posting pending
// edits, copying a record, walks of the flat tree tables (IDUNICO, PADRE,
// ORDINE; primary index "PADRE;ORDINE;IDUNICO", CodIndex on "IDUNICO") and
// the work tables of dialogs in the in-memory database.

#include "tables/Field.h"
#include "tables/Table.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>

// Posts every open table being edited or inserted; with flush, also writes
// the engine's buffers. False when a post failed (the others are still posted).
bool PostaTabelle(const QList<tables::Table*>& tabelle, bool flush);
// Posts the table when it is open and being edited or inserted.
bool PostaTabella(tables::Table& tabella);
// Appends a row to the destination (append) or edits its current row, and
// copies every destination field whose name the source also has, except
// auto-increment fields; posts when asked.
bool CopiaRecord(tables::Table& sorgente, tables::Table& destinazione, bool append, bool post,
                 QString* errore = nullptr);

// Depth-first list of IDUNICO values (decimal texts) under id, children in
// ORDINE order. The start id comes first unless it is 1 and includiRadice
// is false. A key already listed is not entered again, so a PADRE cycle
// ends the walk. The table's index is restored; its current row is not.
void ElencaDiscendenti(tables::Table& tabella, int id, QStringList& elenco, bool includiRadice);
// Depth of the current row (the root has 1), following PADRE on the
// current index (CodIndex); a repeated key ends the climb. The current row
// is restored.
int ProfonditaNodo(tables::Table& tabella);
// The largest depth over all rows; index and current row are restored.
int ProfonditaMassima(tables::Table& tabella);

// The IDUNICO of the tree's root: the first row in key order whose PADRE is
// empty, below 1 (an older document's root has 0) or its own key; when no
// row is, the first one whose parent is missing; else the first row. A row
// left without its parent by a damage is not the root while the root is
// there. 0 for an empty table; index and current row are restored.
int RadiceAlbero(tables::Table& tabella);

// Runs "SELECT ... INTO MEMORY "name" ..." on the folder (values through
// parametri), copies the result into the in-memory table name + "_MEM" with
// a primary index on campiIndice (none when empty), drops "name" and opens
// tabella on name + "_MEM". False with the engine's error otherwise.
bool CreaTabellaMemoria(const QString& cartella, const QString& sql, tables::Table& tabella, const QString& campiIndice,
                        QString* errore = nullptr, const QVariantList& parametri = {},
                        const QHash<QString, tables::FieldType>& tipiCalcolati = {});
// Creates the in-memory table nome with the fields of the open cursor
// sorgente (and, when campiIndice is given, the primary unique index
// "Primary" on them) and copies every row of sorgente into it.
bool CopiaTabellaMemoria(tables::Table& sorgente, const QString& nome, const QString& campiIndice,
                         QString* errore = nullptr);
// Drops the in-memory table when it exists; false when it is still open.
bool EliminaTabellaMemoria(const QString& nome);
// Closes the cursor, points it at the in-memory table and opens it when the
// table exists; then selects the index ("" = primary), gives every amount
// field the display handler when one is given, and refreshes it.
bool ApriTabellaMemoria(tables::Table& tabella, const QString& nome, const QString& nomeIndice,
                        const std::function<QString(const tables::Field&)>& testoImporto = {});
