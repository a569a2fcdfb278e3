#include "ImpostazioniAssistenza.h"

#include "LimitiRete.h"
#include "Produttore.h"
#include "ValoriMacchina.h"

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
    const ValoriMacchina registro(ValoriAssistenza::Chiave);
    registro.Leggi(ValoriAssistenza::Servizio, i.Servizio);
    registro.Leggi(ValoriAssistenza::NomeSito, i.NomeSito);
    registro.Leggi(ValoriAssistenza::PaginaCondizioni, i.PaginaCondizioni);
    registro.Leggi(ValoriAssistenza::FileCA, i.FileCA);
    registro.Leggi(ValoriAssistenza::CodiceCliente, i.CodiceCliente);
    registro.Leggi(ValoriAssistenza::EmailAssistenza, i.EmailAssistenza);
    i.Limiti = LeggiLimitiRete();
    return i;
}
