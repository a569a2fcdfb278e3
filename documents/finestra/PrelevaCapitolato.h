#pragma once
// "Preleva da altro capitolato": the general data and the economic table of
// another document, chosen by the user, copied onto open DATI and QUADRO.

namespace tables {
class Table;
}

// Asks for the document and the confirmation; the record of dati takes
// every field of the same name (its amount handlers are attached again
// afterwards), quadro is replaced when the other document has rows and is
// left restricted to tipo. False when nothing was copied.
bool PrelevaDaAltroCapitolato(tables::Table& dati, tables::Table& quadro, int tipo);
