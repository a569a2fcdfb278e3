#include "CartelleAperte.h"

#include <QDir>
#include <QFileInfo>

namespace {

QStringList& elenco()
{
    static QStringList cartelle;
    return cartelle;
}

QString pulito(const QString& cartella)
{
    return QDir::cleanPath(QDir(cartella).absolutePath());
}

} // namespace

void RegistraCartellaAperta(const QString& cartella)
{
    if (!cartella.isEmpty())
        elenco().append(pulito(cartella));
}

void RilasciaCartellaAperta(const QString& cartella)
{
    if (!cartella.isEmpty())
        elenco().removeOne(pulito(cartella));
}

QStringList CartelleAperte()
{
    return elenco();
}

bool ContieneCartellaAperta(const QString& percorso)
{
    const QString p = pulito(percorso);
    const QString reale = QFileInfo(p).canonicalFilePath();
    auto contiene = [](const QString& a, const QString& b) {
        return !a.isEmpty() && !b.isEmpty() && (a == b || a == QLatin1String("/") || b.startsWith(a + u'/'));
    };
    for (const QString& aperta : elenco()) {
        const QString apertaReale = QFileInfo(aperta).canonicalFilePath();
        if (contiene(p, aperta) || contiene(reale, apertaReale))
            return true;
    }
    return false;
}
