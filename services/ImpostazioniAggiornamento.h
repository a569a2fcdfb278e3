#pragma once
// Where the update check speaks to and what it trusts. Each value can be
// changed under the registry key "\SOFTWARE\Tessivar\OrviloTarvesi\AutoUpdate"
// of HKEY_LOCAL_MACHINE; a missing or empty value takes its default.

#include "net/Net.h"

#include <QString>

struct ImpostazioniAggiornamento {
    QString Servizio;       // "https://host[:port]" of the update service
    QString PaginaNovita;   // the product's news page
    QString Contatti;       // the maker's contact line shown for paid upgrades
    QString FileCA;         // certificates trusted for HTTPS; empty: the system's
    QString ChiavePubblica; // PEM file of the key that signs the installers
    bool HttpLocale = false; // "1": plain http to 127.0.0.1 is allowed (test configurations)
    net::Limits Limiti;      // how long the requests wait (LimitiRete.h)
};

namespace ValoriAggiornamento {
inline const QString Chiave = QStringLiteral("\\SOFTWARE\\Tessivar\\OrviloTarvesi\\AutoUpdate");
inline const QString Servizio = QStringLiteral("Servizio");
inline const QString PaginaNovita = QStringLiteral("PaginaNovita");
inline const QString Contatti = QStringLiteral("Contatti");
inline const QString FileCA = QStringLiteral("FileCA");
inline const QString ChiavePubblica = QStringLiteral("ChiavePubblica");
inline const QString HttpLocale = QStringLiteral("HttpLocale");
} // namespace ValoriAggiornamento

// The defaults: the maker's service, its news page and contacts, the system's
// certificates and the public key shipped in the program folder.
ImpostazioniAggiornamento ImpostazioniAggiornamentoPredefinite();
// The values in force: the registry's over the defaults.
ImpostazioniAggiornamento LeggiImpostazioniAggiornamento();
