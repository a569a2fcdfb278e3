#pragma once
// Editing of a tree table (a document's INDICE): rows carry IDUNICO, PADRE
// and ORDINE, with the primary index "PADRE;ORDINE;IDUNICO" and CodIndex on
// IDUNICO. Every routine works on the given open cursor (the window's own)
// and on second cursors of the same table; none of them touches a window.
//
// ORDINE: a row put after its siblings (appended, pasted, dropped under a
// new parent) takes its own IDUNICO, or the siblings' largest ORDINE + 1
// when that is larger, so that no two siblings share a value; an inserted
// row takes the current row's place after the siblings from there on were
// shifted by one; a move swaps two neighbours' values. Values are never
// renumbered.

#include <QString>

namespace tables {
class Table;
}

namespace ModificaAlbero {

// The three component archives, in SystemPath/2018.
inline const QString kMODALITAESECUZIONE = QStringLiteral("MODALITAESECUZIONE");
inline const QString kNORMEMISURAZIONE = QStringLiteral("NORMEMISURAZIONE");
inline const QString kQUALITAMATERIALI = QStringLiteral("QUALITAMATERIALI");
bool ArchivioValido(const QString& archivio);

// Writes the subtree of row id (the row first) into ClipboardArgomenti.
// False, leaving the clipboard as it was, for a missing row.
bool CopiaArgomento(tables::Table& indice, int id);

// Copies the rows listed in ClipboardArgomenti under row idDestinazione
// (under the root when that row is missing); the top copy becomes its last
// child. Fields are matched by name. Returns the top copy's IDUNICO, 0 when
// nothing was pasted; a foreign text is ignored, a source folder that is gone
// is reported with a message. The cursor is refreshed.
int IncollaArgomento(tables::Table& indice, int idDestinazione);

// Copy, then paste under the row's parent: the copy becomes the last sibling.
int DuplicaArgomento(tables::Table& indice, int id);

// Appends a row under padre titled titolo; an article (padre > 1) gets the
// new-article text, a chapter (padre 1) the new-chapter text. The cursor
// stays on the new row; returns its IDUNICO.
int AppendiArgomento(tables::Table& indice, int padre, const QString& titolo);

// Inserts "Nuovo titolo" before the current row (as the first chapter when
// the root is current), with the text of a new article or chapter. The cursor stays on the new row; returns its IDUNICO.
int InserisciArgomento(tables::Table& indice);

// True when row id is a root: its PADRE is empty, below 1 (an older
// document's root has 0) or the row itself, or it is the row RadiceAlbero
// takes for the root of a tree that has no such row. A row whose parent is
// missing (left by a repair that lost its chapter) is shown at the top but
// is not a root: it is deleted and moved like any article.
bool ERadice(tables::Table& indice, int id);

// Deletes row id and everything below it; a root (ERadice) is never deleted.
bool EliminaArgomento(tables::Table& indice, int id);

// Swaps the current row's ORDINE with its previous (su) or next sibling's.
// False when there is no such sibling. The cursor stays on the row.
bool SpostaArgomento(tables::Table& indice, bool su);

// Appends under padre one row for each archive id in elenco ("3; 7"), with
// the archive row's TITOLO and DESCRIZIONE. Pieces that are not numbers and
// ids the archive lacks are skipped. Returns the number of rows appended,
// -1 with the reason when the archive cannot be used.
int InserisciDaArchivio(tables::Table& indice, int padre, const QString& archivio, const QString& elenco,
                        QString* errore = nullptr);

// Moves row id under nuovoPadre, after the children it has. Refused (false)
// for the root, for a drop onto the row itself or onto one of its descendants.
bool SpostaSotto(tables::Table& indice, int id, int nuovoPadre);

// Gives the current row, already posted, the ORDINE that puts it after its
// siblings (see above).
bool MettiInCoda(tables::Table& indice);

// True when row id is nuovoPadre or one of its ancestors.
bool EAntenato(tables::Table& indice, int id, int discendente);

} // namespace ModificaAlbero
