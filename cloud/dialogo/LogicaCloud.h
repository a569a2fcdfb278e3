#pragma once
// The rules of the cloud dialog that need no window: row kinds by extension,
// the name that save mode uploads, cloud folder paths and the tables of the
// calling products and services.

#include <QString>
#include <QStringList>

class TCloudItem;
struct TCloudFailure;

// 0 for a folder is the caller's; 1-7 for ".QNP" ".QKM" ".QKL" ".Q77" ".QR5" ".QK5" ".QNX"; -1 otherwise.
int TipoDaNomeFile(const QString& nome);
// ".QK5" for document type 6; empty outside 1-7.
QString EstensioneTipoDocumento(int nTipoDocumento);
// The typed name with the type's extension appended, unless the upper-cased
// name already holds it anywhere.
QString NomeConEstensione(const QString& nome, int nTipoDocumento);
// "\A\B" of the folder that holds the item; empty at the root.
QString PercorsoCartella(const TCloudItem* item);
// The names of a cloud path, empty pieces dropped.
QStringList NomiPercorso(const QString& percorso);
// "Documenti Orvilo Tarvesi" for product 4; the others from the library's settings.
QString CartellaProdotto(int nCallingSoftware);
QString EstensioniProdotto(int nCallingSoftware);
// "Google Drive", "Microsoft One Drive", "Dropbox"; empty outside 1-3.
QString NomeServizio(int nCloudService);
// Whether the file lies directly in the folder (compared as folders, not as text).
bool FileNellaCartella(const QString& file, const QString& cartella);
// The name a file listed by a service takes in the local folder: a bare file
// name, whatever the service allows in names. "/" and control characters
// become "_", and a name of dots only (or none) gets a "_" in front, so that
// it never names the folder itself or its parent. Any other name, "\" in it
// included, stays as it is, so that a direct save sends it back under itself.
QString NomeFileLocale(const QString& nomeServizio);

// What went wrong, in a sentence for the user; empty when nothing did.
QString MotivoGuasto(const TCloudFailure& guasto);
// The message with its reason on a line of its own, when there is one.
QString ConMotivo(const QString& testo, const QString& motivo);
// True when the service refused the token: only then does a new login help.
bool AccessoDaRifare(const TCloudFailure& guasto);
