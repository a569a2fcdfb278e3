#include "Ambiente.h"

#include "CartelleAperte.h"
#include "ChiaviRegistro.h"
#include "CursoreAttesa.h"
#include "Messaggi.h"
#include "RoutineFile.h"
#include "Settaggi.h"
#include "registry/Registry.h"
#include "system/Processes.h"
#include "system/SystemInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

bool AmbienteSviluppoAttivo()
{
    registry::Registry reg(registry::Hive::CurrentUser);
    return reg.OpenKey(ChiaviRegistro::Programma, false) &&
           reg.ReadString(ChiaviRegistro::ValoreManutenzione) == QLatin1String("1");
}

bool BDEDisponibile()
{
    QLibrary pxlib(QStringLiteral("px"), 0);
    return pxlib.load() && pxlib.resolve("PX_new") != nullptr;
}

QString VersioneBDE()
{
    QLibrary pxlib(QStringLiteral("px"), 0);
    if (!pxlib.load() || !pxlib.resolve("PX_new"))
        return QString();
    using Versione = int (*)();
    const auto maggiore = reinterpret_cast<Versione>(pxlib.resolve("PX_get_majorversion"));
    const auto minore = reinterpret_cast<Versione>(pxlib.resolve("PX_get_minorversion"));
    const auto revisione = reinterpret_cast<Versione>(pxlib.resolve("PX_get_subminorversion"));
    if (!maggiore || !minore || !revisione)
        return QStringLiteral("pxlib");
    return QStringLiteral("pxlib %1.%2.%3").arg(maggiore()).arg(minore()).arg(revisione());
}

QString NomeSistemaOperativo()
{
    return sysinfo::operatingSystemName();
}

int ContaProcessi(const QString& eseguibile)
{
    const QString cercato = eseguibile.isEmpty() ? sysinfo::ownExecutable() : eseguibile;
    if (cercato.isEmpty())
        return 0;
    int n = 0;
    for (const sysinfo::Process& p : sysinfo::processes())
        if (p.executable == cercato)
            ++n;
    return n;
}

bool EliminaFileTemporanei()
{
    const QString temp = Settaggi::TempPath;
    if (!CartellaEliminabile(temp)) {
        MessaggioErrore(QStringLiteral("Impossibile eliminare i file temporanei: cartella temporanea non valida (") + temp +
                        QStringLiteral(")"));
        return false;
    }
    {
        CursoreAttesa attesa;
        QStringList voci;
        ElencaVociCartella(temp, voci);
        for (const QString& voce : voci) {
            const QFileInfo info(voce);
            if (info.fileName() == QLatin1String(".") || info.fileName() == QLatin1String(".."))
                continue;
            if (ContieneCartellaAperta(voce))
                continue;
            if (info.isDir() && !info.isSymLink())
                EliminaCartella(voce);
            else
                QFile::remove(voce);
        }
    }
    MessaggioInformazione(QStringLiteral("Operazione completata"));
    return true;
}
