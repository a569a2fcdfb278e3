#pragma once
// Changes of a new document's article tree (INDICE layout) while it is
// built from a template: subtrees removed by title, a user template merged.

#include <QString>

struct StatoCostruzione;

namespace tables {
class Table;
}

// Deletes the row with that IDUNICO and all its descendants.
void EliminaSottoalbero(tables::Table& indice, int id);
// The IDUNICO of the child of padre titled titolo (exact), 0 when none.
int FiglioConTitolo(tables::Table& indice, int padre, const QString& titolo);
// Step 4: the user template's chapters' contents inside "PRESCRIZIONI
// TECNICHE", then the rules on "CRITERI AMBIENTALI MINIMI" by model id.
void UnisciModelloUtente(StatoCostruzione& stato, tables::Table& indice);
