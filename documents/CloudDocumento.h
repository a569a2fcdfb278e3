#pragma once
// Opening documents from and saving them to the cloud drives through the
// cloud library, libNubelio.so, loaded from the program's own folder.

#include <QString>

class FinestraDocumenti;
class TPraticaForm;

namespace CloudDocumento {

// The library's absolute path: beside the program unless a test names another.
QString PercorsoLibreria();
void ImpostaPercorsoLibreria(const QString& percorso);

// "OpenFromCloud" and "SaveToCloud", each through its own module handle
// (HandleCloudApri, HandleCloudSalva), loaded on first use; empty on failure.
QString ApriDaCloud(int prodotto, int servizio, const QString& cartellaSistema, const QString& cartellaTemp,
                    QString& cartellaCloud);
QString SalvaSuCloud(int prodotto, const QString& fileDocumento, int servizio, const QString& cartellaSistema,
                     const QString& cartellaTemp, QString& cartellaCloud, bool salvaConNome, int tipoDocumento);
// Releases both handles.
void RilasciaCloud();

// The backstage open from service 1-3; true when a document window was made.
bool ActionAPRICLOUDExecute(FinestraDocumenti& principale, int servizio);
// Saves the active document to service 1-3 through the library's dialog
// (salvaConNome), or with servizio 0 back into the folder and service it came
// from. A failed or cancelled upload leaves the document modified under its
// old name; true only when the upload succeeded. After a failed upload the
// folder is no longer taken as known: servizio 0 then offers the library's
// dialog for the service it failed on (without one, the local "Salva con
// nome"), never nothing.
bool ActionSALVACLOUDExecute(FinestraDocumenti& principale, TPraticaForm* pratica, int servizio, bool salvaConNome);

} // namespace CloudDocumento
