#pragma once
// The tree commands as the article windows (a document's and the template
// editor's) run them on the current row of their INDICE cursor: the user is
// asked what the command needs, the table's controls are held while it
// changes, and the caller is told which row to show after. Redrawing the
// tree is left to the window.

#include <QString>

namespace tables {
class Table;
}

namespace ComandiAlbero {

// Asks for the new article's title and place, then appends it. IDUNICO of
// the new row; 0 when the user cancelled or nothing was appended.
int Appendi(tables::Table& indice);

// Inserts "Nuovo titolo" before the current row. IDUNICO of the new row, 0 when none.
int Inserisci(tables::Table& indice);

// After the user confirms, deletes the current row and everything below it.
// The root is never deleted. True with *padre set to the deleted row's parent.
bool Elimina(tables::Table& indice, int* padre);

// Moves the current row before (su) or after its neighbour sibling. IDUNICO
// of the moved row; 0 when there was no sibling that way.
int Sposta(tables::Table& indice, bool su);

// Lets the user tick rows of the component archive and appends them under
// padre. The number of rows appended; -1 once the reason was shown.
int InserisciDaArchivio(tables::Table& indice, int padre, const QString& archivio);

} // namespace ComandiAlbero
