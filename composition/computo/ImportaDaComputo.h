#pragma once
// Import of a bill of quantities (".qkm") into the general data, the
// variables and the economic table of a document or of the wizard.

#include "LetturaComputo.h"
#include "tables/Table.h"

#include <QString>
#include <QStringList>

// The answers of the import question (message box results).
inline constexpr int kRispostaSi = 6;
inline constexpr int kRispostaNo = 7;
inline constexpr int kRispostaAnnulla = 2;

// Lets the user choose a bill in ListiniDataPath. With forza the answer is
// Yes (6) at once; otherwise the question whether to import the economic
// data gives 6, 7 or 2. Without a choice percorso is empty and risposta 0.
void EseguiImportaDati(int& risposta, bool forza, QString& percorso);

// Imports the bill at `computo` into the open target tables. Answer 2 does
// nothing; answer 7 imports the general data and the variables only; answer 6
// also rebuilds QUADRO from the bill's items (works by measure, lump sum,
// economy, and the categories of CATDPR207, or of CATDETFIS with
// opereprivate) and, with a link table, checks the items against it and
// writes the missing-data report. tipoContratto receives 1, 2 or 3.
// The bill is checked before anything changes: an unreadable archive or a
// bill without the fields read gives false with the reason in errore and
// leaves the targets as they were. True only when the economic data were
// imported; errore stays empty when the result is false by the answer alone.
// When the link check fails after the economic table was rebuilt, the
// imported data stay, the result is true and errore holds the reason.
bool ImportaDaComputo(const QString& computo, int risposta, tables::Table& dati, tables::Table& variabili,
                      tables::Table& quadro, int& tipoContratto, bool opereprivate,
                      const QString& tabellaCollegamenti, QString* errore = nullptr);

// The link check of the bill's VOCI against a price-list link table: writes
// TempPath/DATIMANCANTI.TXT when items are unlinked or linked modes are
// missing from MODALITAESECUZIONE, and records the linked modes in default
// template 9. False with the reason when a table cannot be read or the
// report cannot be written.
bool VerificaCollegamentiComputo(const computo::Voci& voci, const QString& tabellaCollegamenti,
                                 QString* errore = nullptr);

// Writes the execution-mode ids (texts; empty ones skipped) joined by "; "
// into default template 9; nothing when that template is missing.
bool SalvaLavorazioniComputo(const QStringList& lavorazioni, QString* errore = nullptr);

// Gives the document window its "Preleva da computo metrico".
void CollegaComputo();
