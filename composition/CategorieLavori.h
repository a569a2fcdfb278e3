#pragma once
// The work-category keywords, from the rows of TIPO 5 of QUADRO whose code
// begins with "OS" or "OG": "$CATEGORIA-PREVALENTE$" (phrase),
// "$CATEGORIE-DPR207-SCORPORABILI$" (table of the separable categories),
// "$CATEGORIA-PREVALENTE-IMPORTO$" (amount net of the separable ones) and
// "$CATEGORIE-DEI-LAVORI$" (both tables). "#DATI-MANCANTI#" marks missing data.

#include "InserimentoTabelle.h"

class ComposizioneDocumento;

// The prevailing category among the rows: the first qualifying,
// non-separable row with the largest amount above 0; -1 when none.
int CategoriaPrevalente(const QList<RigaQuadro>& righe);
bool CategoriaQualificata(const RigaQuadro& r);

void InserisciCategoriaPrevalente(ComposizioneDocumento& c);
void InserisciCategorieScorporabili(ComposizioneDocumento& c);
void InserisciImportoCategoriaPrevalente(ComposizioneDocumento& c);
void InserisciCategorieLavori(ComposizioneDocumento& c);
