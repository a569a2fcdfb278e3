#pragma once
// The routines of commands whose dialogs and roads live in other parts of the
// program. Each is set once at start-up by the part that provides it; while a
// routine is not set, its commands stay disabled on the ribbon.

#include <QString>
#include <functional>

class TMainForm;

// Where the open command takes its document from.
enum class OrigineApertura { Dialogo, Recenti, RigaComando };

namespace ComandiEsterni {

// Start and end of the program.
inline std::function<void()> AggiornaTabellaCHIAVE; // upgrade of the settings table
inline std::function<void()> RilasciaCloud;         // unloads the cloud library modules

// New, open and save roads. Each open returns true when a document window was made.
inline std::function<bool(TMainForm&)> NuovoDocumento;
inline std::function<bool(TMainForm&, OrigineApertura, const QString& percorso)> ApriDocumento;
inline std::function<bool(TMainForm&)> DaModello;   // reads dxBarSubItemDAMODELLO's description
inline std::function<bool(TMainForm&)> DaComputo;
inline std::function<bool(TMainForm&, int modo)> Autocomposizione; // 1-3 specification, 4-6 contract scheme
// Returns true when the save ran to its end.
inline std::function<bool(TMainForm&, bool conNome)> SalvaDocumento;
inline std::function<bool(TMainForm&)> ApriDaWeb;
inline std::function<bool(TMainForm&)> SalvaSuWeb;
inline std::function<bool(TMainForm&, int servizio)> ApriDaCloud;  // 1 Google Drive, 2 OneDrive, 3 Dropbox
inline std::function<bool(TMainForm&, int servizio)> SalvaSuCloud;

// Dialogs and maintenance forms.
inline std::function<void(const QString& tabella, const QString& titolo)> EseguiComponenti;
inline std::function<void()> EseguiCollegamenti;
inline std::function<void()> EseguiCollegaCSA;
inline std::function<void()> EseguiImpostazioni;
inline std::function<void()> EseguiConverti;
// The update check: the installer's path, "NOUPDATE", "ANNULLAOP" or empty on failure.
inline std::function<QString(bool mostraSuggerimento)> EseguiAutoUpdate;
inline std::function<void()> EseguiTabellaDomande;
inline std::function<void()> EseguiDefaultModelli;
inline std::function<void(const QString& indice, int modo)> EseguiModificaModelloBase;
inline std::function<void()> EseguiAssistenza;
inline std::function<bool(bool assistenzaRemota)> EseguiConsensoTicket;
inline std::function<void()> EseguiAssistenzaRemota; // the consent, then the remote-assistance program
inline std::function<void()> EseguiCompattaDocumento;

} // namespace ComandiEsterni
