#include "ImpostazioniAssistenza.h"

#include "Produttore.h"
#include "registry/Registry.h"

ImpostazioniAssistenza ImpostazioniAssistenzaPredefinite()
{
    ImpostazioniAssistenza i;
    i.Servizio = QStringLiteral("https://assistenza.tessivar.it");
    i.NomeSito = QStringLiteral("assistenza.tessivar.it");
    i.PaginaCondizioni = Produttore::SitoWeb + QStringLiteral("/privacy-assistenza");
    i.EmailAssistenza = Produttore::EmailAssistenza;
    return i;
}

ImpostazioniAssistenza LeggiImpostazioniAssistenza()
{
    ImpostazioniAssistenza i = ImpostazioniAssistenzaPredefinite();
    registry::Registry reg(registry::Hive::LocalMachine, false);
    if (!reg.OpenKey(ValoriAssistenza::Chiave, false))
        return i;
    const auto leggi = [&reg](const QString& nome, QString& valore) {
        const QString letto = reg.ReadString(nome).trimmed();
        if (!letto.isEmpty())
            valore = letto;
    };
    leggi(ValoriAssistenza::Servizio, i.Servizio);
    leggi(ValoriAssistenza::NomeSito, i.NomeSito);
    leggi(ValoriAssistenza::PaginaCondizioni, i.PaginaCondizioni);
    leggi(ValoriAssistenza::FileCA, i.FileCA);
    leggi(ValoriAssistenza::CodiceCliente, i.CodiceCliente);
    leggi(ValoriAssistenza::EmailAssistenza, i.EmailAssistenza);
    return i;
}
