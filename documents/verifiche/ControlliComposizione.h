#pragma once
// The checks the document window runs before a composition: the question
// check and the missing-data check.

#include "VerificaDomande.h"

class TPraticaForm;

// False stops the composition. With the check enabled for the document,
// verifies the markers and, when some are left, lets the user edit them.
bool ControllaDatiMancanti(TPraticaForm& pratica);

// Writes the chosen answers into the article texts and hides the answered
// questions; switches itself off once no question is left to answer.
void ControllaDomande(TPraticaForm& pratica, const EspansioneDomande& espandi);

// Loads the window's current article again after its texts were changed
// through other cursors (nothing is written back first).
void RicaricaArticolo(TPraticaForm& pratica);

// Sets the document window's hooks of the checks, the pruning of the
// questionnaire included.
void CollegaControlli(const EspansioneDomande& espandi);
