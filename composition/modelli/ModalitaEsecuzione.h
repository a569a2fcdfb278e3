#pragma once
// The ticked execution modes placed in a new document's tree with their
// material qualities and measurement rules (chapters 208, 209 and 210).

#include <QString>

struct StatoCostruzione;

namespace tables {
class Table;
}

// The integer of one piece of a material list: characters other than
// digits, sign and decimal separator ignored, fractions cut off; 0 when none.
int NumeroDaTesto(const QString& testo);

// Step 2 of the building through the in-memory work table "APPOGGIO".
bool AggiungiModalitaEsecuzione(StatoCostruzione& stato, tables::Table& indice, QString* errore);
