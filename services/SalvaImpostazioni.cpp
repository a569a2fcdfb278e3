#include "SalvaImpostazioni.h"

#include "ChiaviRegistro.h"
#include "Messaggi.h"
#include "RoutineFile.h"
#include "Settaggi.h"
#include "registry/Registry.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Reale(const QString& percorso)
{
    const QString reale = QFileInfo(percorso).canonicalFilePath();
    return reale.isEmpty() ? QDir::cleanPath(percorso) : reale;
}

// True when a equals b or lies inside it.
bool DentroOUguale(const QString& a, const QString& b)
{
    return a == b || a.startsWith(b.endsWith(u'/') ? b : b + u'/');
}

// An existing directory named by an absolute path: a relative one would move with the current folder.
bool CartellaEsistente(const QString& percorso)
{
    return !percorso.trimmed().isEmpty() && !QDir::isRelativePath(percorso) && QFileInfo(percorso).isDir();
}

} // namespace

ValoriImpostazioni ImpostazioniCorrenti()
{
    ValoriImpostazioni v;
    v.TipoWP = Settaggi::TipoWP;
    v.DataPath = Settaggi::DataPath;
    v.TempPath = Settaggi::TempPath;
    v.FooterActivated = Settaggi::FooterActivated == 1;
    v.FooterText = Settaggi::FooterText;
    return v;
}

bool CartellaTemporaneaValida(const QString& temp, const QString& dataPath)
{
    if (!CartellaEsistente(temp))
        return false;
    // The clean-up empties the temporary folder: never one that holds other things.
    if (!CartellaEliminabile(temp))
        return false;
    if (dataPath.trimmed().isEmpty())
        return true;
    const QString t = Reale(temp);
    const QString d = Reale(dataPath);
    return !DentroOUguale(t, d) && !DentroOUguale(d, t);
}

EsitoImpostazioni SalvaImpostazioni(const ValoriImpostazioni& valori)
{
    if (!CartellaEsistente(valori.DataPath)) {
        MessaggioInformazione(QStringLiteral("Il percorso indicato per la cartella dei dati non è valido"));
        return EsitoImpostazioni::CartellaDatiNonValida;
    }
    if (!CartellaTemporaneaValida(valori.TempPath, valori.DataPath)) {
        MessaggioInformazione(QStringLiteral("Il percorso indicato per la cartella temporanea non è valido"));
        return EsitoImpostazioni::CartellaTempNonValida;
    }
    Settaggi::TipoWP = valori.TipoWP;
    Settaggi::DataPath = valori.DataPath;
    Settaggi::TempPath = valori.TempPath;
    Settaggi::FooterActivated = valori.FooterActivated ? 1 : 0;
    Settaggi::FooterText = valori.FooterText;

    registry::Registry reg(registry::Hive::LocalMachine, Settaggi::AccessoRegistro);
    if (!reg.KeyExists(ChiaviRegistro::Programma) || !reg.OpenKey(ChiaviRegistro::Programma, false)) {
        MessaggioErrore(QStringLiteral("Impossibile scrivere nel Registro di sistema"));
        return EsitoImpostazioni::NonScritteNelRegistro;
    }
    const QList<std::pair<QString, QString>> scritture = {
        {QStringLiteral("DataPath"), valori.DataPath},
        {QStringLiteral("TempPath"), valori.TempPath},
        {QStringLiteral("TipoWP"), QString::number(valori.TipoWP)},
        {QStringLiteral("FooterActivated"), valori.FooterActivated ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("FooterText"), valori.FooterText},
    };
    for (const auto& [nome, valore] : scritture) {
        QString errore;
        if (!reg.WriteString(nome, valore, &errore)) {
            MessaggioErrore(QStringLiteral("Impossibile scrivere il valore ") + nome +
                            QStringLiteral(" nel Registro di sistema: ") + errore);
            return EsitoImpostazioni::NonScritteNelRegistro;
        }
    }
    return EsitoImpostazioni::Salvate;
}
