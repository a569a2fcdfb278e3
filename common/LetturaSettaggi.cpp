/*
 * Loads the program's settings from the machine registry hive into the shared Settaggi values at
 * start-up, and stores the recent-documents list back at exit. LeggiSettaggi clears every value
 * first. It then reads the program key and its recent-documents sub-key, the key holding
 * CommonPath, one further path key, and the first price-list key that opens. ScriviSettaggiUscita
 * relies on the access flag that LeggiSettaggi set.
 */
#include "LetturaSettaggi.h"

#include "ChiaviRegistro.h"
#include "Controlli.h"
#include "ListaRecenti.h"
#include "Messaggi.h"
#include "Settaggi.h"
#include "registry/Registry.h"

#include <QLocale>

#include <cmath>

namespace {

// A numeric value: the whole text must be a number, else the default.
int LeggiNumero(const registry::Registry& reg, const QString& nome, int predefinito)
{
    const QString testo = reg.ReadString(nome);
    if (!NumeroValido(testo))
        return predefinito;
    // Text that NumeroValido accepts is converted with the current locale. Values outside the int
    // range fall back to the default, and a fraction is cut toward zero: 3.7 gives 3 and -2.9
    // gives -2.
    const double v = QLocale().toDouble(testo.trimmed());
    if (v < -2147483648.0 || v > 2147483647.0)
        return predefinito;
    return int(std::trunc(v));
}

void AzzeraSettaggi()
{
    using namespace Settaggi;
    BinPath.clear();
    DataPath.clear();
    SystemPath.clear();
    TempPath.clear();
    ModelliPath.clear();
    TipoWP = 0;
    FooterActivated = 0;
    FooterText.clear();
    CommonPath.clear();
    QuilletBinPath.clear();
    ListiniDataPath.clear();
    ListiniVersione.clear();
}

} // namespace

void LeggiSettaggi(TListaRecenti* recenti)
{
    // Clearing first means a key missing now leaves its values empty, instead of keeping the
    // values from an earlier call.
    AzzeraSettaggi();
    // Full access when this user may write the machine hive.
    Settaggi::AccessoRegistro = registry::fullAccess();
    registry::Registry reg(registry::Hive::LocalMachine, Settaggi::AccessoRegistro);

    if (reg.KeyExists(ChiaviRegistro::Programma)) {
        reg.OpenKey(ChiaviRegistro::Programma, false);
        Settaggi::BinPath = reg.ReadString(QStringLiteral("BinPath"));
        Settaggi::DataPath = reg.ReadString(QStringLiteral("DataPath"));
        Settaggi::SystemPath = reg.ReadString(QStringLiteral("SystemPath"));
        Settaggi::TempPath = reg.ReadString(QStringLiteral("TempPath"));
        Settaggi::ModelliPath = reg.ReadString(QStringLiteral("ModelliPath"));
        Settaggi::FooterActivated = LeggiNumero(reg, QStringLiteral("FooterActivated"), 0);
        Settaggi::TipoWP = LeggiNumero(reg, QStringLiteral("TipoWP"), 1);
        Settaggi::FooterText = reg.ReadString(QStringLiteral("FooterText"));

        // Without write access a missing sub-key leaves the list empty.
        if (reg.OpenKey(ChiaviRegistro::Recenti, true)) {
            if (!reg.ValueExists(ChiaviRegistro::ValoreRecenti) && Settaggi::AccessoRegistro)
                reg.WriteString(ChiaviRegistro::ValoreRecenti, QString());
            if (recenti)
                recenti->ImpostaTesto(reg.ReadString(ChiaviRegistro::ValoreRecenti));
        } else if (recenti) {
            *recenti = TListaRecenti();
        }
    } else {
        if (recenti)
            *recenti = TListaRecenti();
        MessaggioErrore(QStringLiteral("Chiavi di registro Orvilo Tarvesi mancanti!"));
    }

    if (reg.OpenKey(ChiaviRegistro::Produttore, false))
        Settaggi::CommonPath = reg.ReadString(QStringLiteral("CommonPath"));
    else
        MessaggioErrore(QStringLiteral("Chiave di registro CommonPath mancante!"));

    if (reg.OpenKey(ChiaviRegistro::Quillet, false))
        Settaggi::QuilletBinPath = reg.ReadString(QStringLiteral("BinPath"));

    // The price-list keys are tried in order; the first that opens supplies both the data path and
    // the version, and the rest are ignored.
    for (int i = 0; i < 3; ++i) {
        if (reg.OpenKey(ChiaviRegistro::Listini[i], false)) {
            Settaggi::ListiniDataPath = reg.ReadString(QStringLiteral("DataPath"));
            Settaggi::ListiniVersione = ChiaviRegistro::VersioniListini[i];
            break;
        }
    }
    reg.CloseKey();

    Settaggi::HandleCloudApri = nullptr;
    Settaggi::HandleCloudSalva = nullptr;
}

bool ScriviSettaggiUscita(const TListaRecenti& recenti)
{
    // Nothing is attempted when start-up found the hive not writable; the result is then false, as
    // it is when the sub-key does not open.
    if (!Settaggi::AccessoRegistro)
        return false;
    registry::Registry reg(registry::Hive::LocalMachine, true);
    if (!reg.OpenKey(ChiaviRegistro::Recenti, false))
        return false;
    return reg.WriteString(ChiaviRegistro::ValoreRecenti, recenti.Testo());
}
