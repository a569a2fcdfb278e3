/*
 * Holds the cloud dialog's rules that need no window: document types by extension, the name an
 * upload takes, folder paths built from an item's parents, the product and service tables, and the
 * user's sentence for a client failure. One table of seven extensions serves both directions, so a
 * type's number is always its position plus one, and TipoDaNomeFile and EstensioneTipoDocumento
 * stay in step. MotivoGuasto gives the reason for a failure, and ConMotivo puts it on its own line
 * under the dialog's message.
 */
#include "LogicaCloud.h"

#include "CloudBase.h"
#include "CloudItems.h"
#include "CloudSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The order is the numbering: entry i is document type i + 1, for both the lookup by name and the
// lookup by type, and the loop below counts exactly seven entries.
const char* const kEstensioni[] = {".QNP", ".QKM", ".QKL", ".Q77", ".QR5", ".QK5", ".QNX"};

} // namespace

int TipoDaNomeFile(const QString& nome)
{
    // Only the text from the last dot counts, upper-cased: "a.b.qk5" gives ".QK5", so type 6. A
    // name with no dot gives -1.
    const qsizetype punto = nome.lastIndexOf(u'.');
    if (punto < 0)
        return -1;
    const QString estensione = nome.mid(punto).toUpper();
    for (int i = 0; i < 7; ++i)
        if (estensione == QLatin1String(kEstensioni[i]))
            return i + 1;
    return -1;
}

QString EstensioneTipoDocumento(int nTipoDocumento)
{
    return nTipoDocumento >= 1 && nTipoDocumento <= 7 ? QString::fromLatin1(kEstensioni[nTipoDocumento - 1]) : QString();
}

QString NomeConEstensione(const QString& nome, int nTipoDocumento)
{
    const QString estensione = EstensioneTipoDocumento(nTipoDocumento);
    // A type outside 1-7 has no extension, so the name comes back unchanged.
    if (estensione.isEmpty() || nome.toUpper().contains(estensione))
        return nome;
    return nome + estensione;
}

QString PercorsoCartella(const TCloudItem* item)
{
    // Bounded: a drive tree is never deeper than this.
    QStringList nomi;
    // Walks up from the item's parent, putting each name in front, so a file in B under A gives
    // "\A\B". The item's own name is never part of it.
    for (const TCloudItem* padre = item ? item->ParentFolder() : nullptr; padre && nomi.size() < 256;
         padre = padre->ParentFolder())
        nomi.prepend(padre->FileName);
    return nomi.isEmpty() ? QString() : u'\\' + nomi.join(u'\\');
}

QStringList NomiPercorso(const QString& percorso)
{
    return percorso.split(u'\\', Qt::SkipEmptyParts);
}

QString CartellaProdotto(int nCallingSoftware)
{
    if (nCallingSoftware == 4)
        return QStringLiteral("Documenti Orvilo Tarvesi");
    if (nCallingSoftware < 1 || nCallingSoftware > 5)
        return {};
    // Products 1-3 and 5 read the key "CartellaN" in section "Prodotti". When it is absent,
    // product 2, for example, gets "Documenti Prodotto 2".
    return CloudSettings::current()
        .value(QStringLiteral("Prodotti"), QStringLiteral("Cartella%1").arg(nCallingSoftware),
               QStringLiteral("Documenti Prodotto %1").arg(nCallingSoftware))
        .toString();
}

QString EstensioniProdotto(int nCallingSoftware)
{
    switch (nCallingSoftware) {
    case 1: return QStringLiteral("QNP;QKM;QKL");
    case 2: return QStringLiteral("Q77");
    case 3: return QStringLiteral("QR5");
    case 4: return QStringLiteral("QK5");
    case 5: return QStringLiteral("QNX");
    default: return {};
    }
}

QString NomeServizio(int nCloudService)
{
    switch (nCloudService) {
    case 1: return QStringLiteral("Google Drive");
    case 2: return QStringLiteral("Microsoft One Drive");
    case 3: return QStringLiteral("Dropbox");
    default: return {};
    }
}

bool FileNellaCartella(const QString& file, const QString& cartella)
{
    if (file.isEmpty() || cartella.isEmpty())
        return false;
    return QFileInfo(file).absoluteDir().absolutePath() == QDir(cartella).absolutePath();
}

QString NomeFileLocale(const QString& nomeServizio)
{
    QString nome = nomeServizio;
    // Only "/" and control characters are replaced, one "_" for each, so "a/b" becomes "a_b" and
    // the name keeps its length.
    for (QChar& c : nome)
        if (c == u'/' || c.category() == QChar::Other_Control)
            c = u'_';
    // Comparing the count of dots with the length also covers the empty name, 0 of 0: "" becomes
    // "_", "." becomes "_." and ".." becomes "_..".
    if (nome.count(u'.') == nome.size())
        nome.prepend(u'_');
    return nome;
}

namespace {

QString traParentesi(const QString& dettaglio)
{
    // The detail is cut to 200 characters, so a long service answer cannot swamp the message. An
    // empty detail adds nothing.
    return dettaglio.isEmpty() ? QString() : QStringLiteral(" (") + dettaglio.left(200) + u')';
}

} // namespace

QString MotivoGuasto(const TCloudFailure& guasto)
{
    switch (guasto.Kind) {
    case TFailureKind::None:
        return {};
    case TFailureKind::Unreachable:
        return QStringLiteral("Il servizio non è raggiungibile") + traParentesi(guasto.Detail) + u'.';
    case TFailureKind::Certificate:
        return QStringLiteral("La connessione sicura con il servizio non è riuscita: il suo certificato non è stato "
                              "accettato")
            + traParentesi(guasto.Detail) + u'.';
    // The HTTP code, then ": " and the detail when there is one. A 404 without detail reads "(HTTP
    // 404).".
    case TFailureKind::Status:
        return QStringLiteral("Il servizio ha risposto con un errore (HTTP %1%2).")
            .arg(guasto.Status)
            .arg(guasto.Detail.isEmpty() ? QString() : QStringLiteral(": ") + guasto.Detail.left(200));
    case TFailureKind::Refused:
        return QStringLiteral("Il servizio non ha accettato l'autorizzazione: occorre accedere di nuovo.");
    case TFailureKind::NotFound:
        return QStringLiteral("Il file o la cartella non è più presente sul servizio.");
    case TFailureKind::Answer:
        return QStringLiteral("Il servizio non ha risposto correttamente.");
    case TFailureKind::MissingKey:
        return QStringLiteral("Il programma non è registrato presso il servizio: nelle impostazioni della libreria "
                              "(Nubelio.ini) manca la chiave dell'applicazione.");
    // For this kind, Detail holds the number of the port that is already taken.
    case TFailureKind::CallbackPort:
        return QStringLiteral("La porta %1 di questo computer, a cui il servizio restituisce l'autorizzazione, è già "
                              "usata da un altro programma.")
            .arg(guasto.Detail);
    case TFailureKind::NoLoginWindow:
        return QStringLiteral("La pagina di autorizzazione non può essere mostrata (né nella finestra del programma né "
                              "nel browser del sistema).");
    case TFailureKind::Local:
        return QStringLiteral("Il file locale non può essere letto o scritto") + traParentesi(guasto.Detail) + u'.';
    }
    // Reached only for a Kind value outside the cases above.
    return {};
}

QString ConMotivo(const QString& testo, const QString& motivo)
{
    if (motivo.isEmpty())
        return testo;
    // The message comes without its closing full stop: ".\n" supplies it before the reason starts
    // on the next line.
    return testo + QStringLiteral(".\n") + motivo;
}

bool AccessoDaRifare(const TCloudFailure& guasto)
{
    return guasto.Kind == TFailureKind::Refused;
}
