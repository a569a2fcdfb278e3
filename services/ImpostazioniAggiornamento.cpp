#include "ImpostazioniAggiornamento.h"

#include "Produttore.h"
#include "Settaggi.h"
#include "registry/Registry.h"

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
    registry::Registry reg(registry::Hive::LocalMachine, false);
    if (!reg.OpenKey(ValoriAggiornamento::Chiave, false))
        return i;
    const auto leggi = [&reg](const QString& nome, QString& valore) {
        const QString letto = reg.ReadString(nome).trimmed();
        if (!letto.isEmpty())
            valore = letto;
    };
    leggi(ValoriAggiornamento::Servizio, i.Servizio);
    leggi(ValoriAggiornamento::PaginaNovita, i.PaginaNovita);
    leggi(ValoriAggiornamento::Contatti, i.Contatti);
    leggi(ValoriAggiornamento::FileCA, i.FileCA);
    leggi(ValoriAggiornamento::ChiavePubblica, i.ChiavePubblica);
    i.HttpLocale = reg.ReadString(ValoriAggiornamento::HttpLocale).trimmed() == QLatin1String("1");
    return i;
}
