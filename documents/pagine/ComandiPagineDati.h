#pragma once
// The append, insert, delete and move commands of the document window's
// data pages, on the economic table QUADRO (the rows of one category, TIPO)
// and on the free variables VARIABILI.

#include "tables/Table.h"

// A row of category tipo, posted, with ORDINE := its IDUNICO.
bool AppendiRigaQuadro(tables::Table& quadro, int tipo);
// A row of category tipo before the current one: the rows from the current
// ORDINE on move one place down.
bool InserisciRigaQuadro(tables::Table& quadro, int tipo);
// Deletes the current row after the user's confirmation.
bool EliminaRigaQuadro(tables::Table& quadro);
// Swaps ORDINE with the next (giu) or previous row of the category.
bool SpostaRigaQuadro(tables::Table& quadro, bool giu);

// An empty variable, unless one with an empty name exists (it becomes current).
bool AppendiVariabile(tables::Table& variabili);
// Deletes the current variable after the user's confirmation.
bool EliminaVariabile(tables::Table& variabili);
