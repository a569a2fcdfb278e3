#include "LogicaCloud.h"

#include "CloudItems.h"
#include "CloudSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char* const kEstensioni[] = {".QNP", ".QKM", ".QKL", ".Q77", ".QR5", ".QK5", ".QNX"};

} // namespace

int TipoDaNomeFile(const QString& nome)
{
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
    if (estensione.isEmpty() || nome.toUpper().contains(estensione))
        return nome;
    return nome + estensione;
}

QString PercorsoCartella(const TCloudItem* item)
{
    // Bounded: a drive tree is never deeper than this.
    QStringList nomi;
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
