#pragma once
// The answers that the building step gives the questionnaire from the
// wizard's question pairs and amounts.

#include <QtGlobal>

struct StatoCostruzione;

namespace tables {
class Table;
}

// Applies the answer tables of the document kind to the questionnaire;
// lordo and manodopera are the wizard's amounts in hundredths.
void ImpostaRisposte(StatoCostruzione& stato, tables::Table& domande, qint64 lordo, qint64 manodopera);
