#include "ImpostazioniAggiornamento.h"

#include "LimitiRete.h"
#include "Produttore.h"
#include "Settaggi.h"
#include "ValoriMacchina.h"

#include <QDir>

ImpostazioniAggiornamento ImpostazioniAggiornamentoPredefinite()
{
    ImpostazioniAggiornamento i;
    i.Servizio = QStringLiteral("https://aggiornamenti.tessivar.it");
    i.PaginaNovita = Produttore::PaginaNovita;
    i.Contatti = Produttore::Nome + QStringLiteral(" - tel. ") + Produttore::Telefono + QStringLiteral(" - e-mail: ") +
                 Produttore::Email;
    i.ChiavePubblica = QDir(Settaggi::BinPath).filePath(QStringLiteral("aggiornamento.pem"));
    return i;
}

ImpostazioniAggiornamento LeggiImpostazioniAggiornamento()
{
    ImpostazioniAggiornamento i = ImpostazioniAggiornamentoPredefinite();
    const ValoriMacchina registro(ValoriAggiornamento::Chiave);
    registro.Leggi(ValoriAggiornamento::Servizio, i.Servizio);
    registro.Leggi(ValoriAggiornamento::PaginaNovita, i.PaginaNovita);
    registro.Leggi(ValoriAggiornamento::Contatti, i.Contatti);
    registro.Leggi(ValoriAggiornamento::FileCA, i.FileCA);
    registro.Leggi(ValoriAggiornamento::ChiavePubblica, i.ChiavePubblica);
    i.HttpLocale = registro.Testo(ValoriAggiornamento::HttpLocale) == QLatin1String("1");
    i.Limiti = LeggiLimitiRete();
    return i;
}
