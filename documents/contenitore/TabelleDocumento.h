#pragma once
// The tables of a document (DATI, VARIABILI, INDICE, QUADRO), their layouts
// and default rows. Each creator works on a folder or on "MEMORY" and
// leaves its table closed; creating over an existing table fails.

#include "tables/FieldDefs.h"

#include <QString>

// Layouts as the creators write them.
tables::TableDef DefinizioneDATI();
tables::TableDef DefinizioneVARIABILI();
// tipo 1: the scratch variant of the missing-data editor; else the document's.
tables::TableDef DefinizioneINDICE(int tipo);
tables::TableDef DefinizioneQUADRO();
// The layout the table `nome` of a current document has: DATI, VARIABILI,
// QUADRO and INDICE (with MODIFICATO, which every opened document gets) as
// the program makes them; DOMANDE as the master questionnaire in
// cartellaSistema/2018 that a document copies (none when cartellaSistema is
// empty or the master cannot be read). False for any other table.
bool DefinizioneTabellaDocumento(const QString& nome, const QString& cartellaSistema, tables::TableDef* def);

bool CreaTabellaDATI(const QString& database, QString* error = nullptr);
bool CreaTabellaVARIABILI(const QString& database, QString* error = nullptr);
// tipo 1: scratch variant, no rows; anything else: document variant with
// the root row "CAPITOLATO" (key 1).
bool CreaTabellaINDICE(const QString& database, int tipo, QString* error = nullptr);
// tipoContratto 2 (lump sum) leaves the table empty; any other kind writes
// the 24 default categories.
bool CreaTabellaQUADRO(const QString& database, int tipoContratto, QString* error = nullptr);

// The four tables of a new document, in this order: DATI, VARIABILI,
// INDICE, QUADRO (contract kind 0). Stops at the first failure.
bool CreaTabelleDocumento(const QString& folder, QString* error = nullptr);
