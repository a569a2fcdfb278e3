#pragma once
// The first-use installation of the shipped system data (settings tables,
// update schedule, templates, archives, questionnaire) into the machine's own
// system folder, SystemPath. The build writes the shipped data afresh every
// time; the installed copy is where the program and the user make changes, so
// a later installation never undoes them.

#include <QString>
#include <QStringList>

struct EsitoInstallazione {
    QStringList installati;  // new in the system folder
    QStringList aggiornati;  // replaced by a newer shipped version
    QStringList conservati;  // changed there since installed: left as they are
};

// The record of what was installed, in the system folder: one line per file,
// "<sha256 in hex>  <path relative to the folder>", as sha256sum writes it.
inline constexpr char NomeRegistroInstallazione[] = ".installati.sha256";

// Copies every file under `sorgente` (sub-folders included, links and hidden
// files left out) into `destinazione`: a file that is not there yet is
// installed; one that is there is replaced only when it still holds exactly
// what was installed last time (the record says so) and the shipped one
// differs; any other file there is the user's and is kept. Each file arrives
// whole (temporary file, then rename). False, with the reason, on the first
// file that cannot be written; what was done so far stays recorded.
bool InstallaDatiSistema(const QString& sorgente, const QString& destinazione, EsitoInstallazione* esito = nullptr,
                         QString* errore = nullptr);
