#pragma once
// Small article trees for the tree-editing tests.

#include "tables/Table.h"

#include <QHash>
#include <QString>

namespace alberoprova {

// Creates INDICE in the folder (root "CAPITOLATO", key 1) with
//   A (2) [A1 (4), A2 (5)],  B (3) [B1 (6)]
// each row's ORDINE being its key.
bool CreaAlberoPiccolo(const QString& cartella);
// Appends a row; returns its key.
int Aggiungi(tables::Table& t, int padre, int ordine, const QString& titolo);
// The tree in index order: "CAPITOLATO[A[A1,A2],B[B1]]".
QString Struttura(tables::Table& t);
// The key of the first row with the title.
int Id(tables::Table& t, const QString& titolo);
int Campo(tables::Table& t, int id, const QString& campo);
bool Vai(tables::Table& t, int id);

} // namespace alberoprova
