#pragma once
// Where support tickets go and who the customer is. Each value can be changed
// under the registry key "\SOFTWARE\Tessivar\OrviloTarvesi\Assistenza" of
// HKEY_LOCAL_MACHINE; a missing or empty value takes its default.

#include "net/Net.h"

#include <QString>

struct ImpostazioniAssistenza {
    QString Servizio;         // "https://host[:port]" of the support service
    QString NomeSito;         // the site named on the login page
    QString PaginaCondizioni; // the conditions for the processing of data
    QString FileCA;           // certificates trusted for HTTPS; empty: the system's
    QString CodiceCliente;    // the customer's code at the support service; empty when unknown
    QString EmailAssistenza;  // the support service's e-mail address
    net::Limits Limiti;       // how long the requests wait (LimitiRete.h)
};

namespace ValoriAssistenza {
inline const QString Chiave = QStringLiteral("\\SOFTWARE\\Tessivar\\OrviloTarvesi\\Assistenza");
inline const QString Servizio = QStringLiteral("Servizio");
inline const QString NomeSito = QStringLiteral("NomeSito");
inline const QString PaginaCondizioni = QStringLiteral("PaginaCondizioni");
inline const QString FileCA = QStringLiteral("FileCA");
inline const QString CodiceCliente = QStringLiteral("CodiceCliente");
inline const QString EmailAssistenza = QStringLiteral("EmailAssistenza");
} // namespace ValoriAssistenza

ImpostazioniAssistenza ImpostazioniAssistenzaPredefinite();
ImpostazioniAssistenza LeggiImpostazioniAssistenza();
