#pragma once
// The missing-data markers of article texts: the verification that gathers
// the articles holding "#DATI-MANCANTI#" (with their ancestors) into the
// in-memory "INDICE", and the writing back of the texts edited there.

#include "richtext/TextControlModel.h"

#include <QString>

#include <functional>

inline const QString kMarcatoreDatiMancanti = QStringLiteral("#DATI-MANCANTI#");

// Page of the hidden control that reads the texts (A4, twips).
void ImpostaPaginaDatiMancanti(richtext::TextControlModel& tx);

// Fills the in-memory "INDICE" with every article of the folder's INDICE
// whose text holds a marker (flag DATIMANCANTI, markers on a red background)
// and all its ancestors (flag empty). avanzamento(fatte, totale) after each
// row. True when no article holds a marker: the memory table is then gone.
// On a failure the memory table is gone too and the result is false.
bool VerificaDatiMancanti(const QString& cartella, const std::function<void(int, int)>& avanzamento = {},
                          QString* errore = nullptr);

// The verification in its progress form "Verifica #DATI-MANCANTI#"; a
// failure is shown to the user. True when no article holds a marker.
bool EseguiVerificaDatiMancanti(const QString& cartella);

// Writes the texts of the flagged memory rows back into the folder's INDICE
// (the rows with the same IDUNICO). False with the reason on a failure.
bool SalvaDatiMancanti(const QString& cartella, QString* errore = nullptr);

// Closes nothing: deletes the in-memory "INDICE" when it exists and no cursor holds it.
void EliminaIndiceDatiMancanti();
