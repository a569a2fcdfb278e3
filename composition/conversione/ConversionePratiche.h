#pragma once
// Conversion of the older release's documents (folders of Paradox tables)
// into document files of this release.

#include <QString>
#include <QStringList>

// The folder of the older release's documents: the machine's
// "\SOFTWARE\Tessivar\OrviloTarv" DataPath when it names a folder, else
// "Corvane" in the home folder.
QString CartellaVecchiePratiche();

// The names of the entries of `cartella` that hold both "INDICE.DB" and
// "VARIABILI.DB" (in any case), sorted; empty when it is not a folder.
QStringList PraticheConvertibili(const QString& cartella);

enum class EsitoConversione { Convertita, Saltata, Fallita };

// Converts the document `nome` of `cartellaVecchie` into
// Settaggi::DataPath/nome.QK5. An existing file is replaced only after the
// user's OK and only once the new one is complete (it becomes backup 1).
// Skipped when the user keeps the old file. On failure the file is left as
// it was, with the reason in errore; the messages are the caller's. The
// working folder is deleted in every case.
EsitoConversione ConvertiPratica(const QString& cartellaVecchie, const QString& nome, QString* errore = nullptr);

// Copies the four old tables of `cartellaVecchia` into the document tables of
// `cartellaNuova` (already created): every old row appended with the fields
// the new table also has, PADRE of INDICE remapped to the new keys.
bool CopiaTabelleVecchie(const QString& cartellaVecchia, const QString& cartellaNuova, QString* errore = nullptr);
