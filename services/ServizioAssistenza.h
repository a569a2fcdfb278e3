#pragma once
// The support service's three requests, all at "/vramtbin/insertticket.aspx"
// over HTTPS: the customer lookup by licence code, the login (a POST whose
// form body holds e-mail and password, never the address) and the ticket
// itself as multipart form data. Bodies are never logged. Each request takes
// the switch that stops it.

#include "ImpostazioniAssistenza.h"
#include "net/Net.h"

#include <QString>

namespace ServizioAssistenza {

enum class Esito {
    Riuscito,       // 200 and a reply naming the customer
    NonRiconosciuto, // "PIULICENZE"/"NOLICENZA" to the lookup, "NOLOGIN" to the login
    AltraRisposta,  // a status other than 200
    RispostaNonValida, // a reply longer than such a reply can be
    NonDisponibile, // the request did not complete
    Annullato,      // the request was stopped by its switch
};

struct Cliente {
    Esito esito = Esito::NonDisponibile;
    int CodiceSelvane = 0;
    QString EmailCliente;
    QString errore; // why the request failed, when it did
};

// Lookup by CodiceCliente: "<number>|<e-mail>" names one customer.
Cliente CercaCliente(const ImpostazioniAssistenza& impostazioni, const QString& codiceCliente,
                     const net::Cancel& interruttore = {});
// Login with the e-mail and password typed; the reply is the customer's number.
Cliente Accedi(const ImpostazioniAssistenza& impostazioni, const QString& email, const QString& password,
               const net::Cancel& interruttore = {});

// The number in a reply: characters that are not part of a number are
// ignored, the value rounded ("12,6 abc" -> 13).
int NumeroDaRisposta(const QString& risposta);

struct Ticket {
    QString EmailCliente;
    QString CodiceCliente;
    int CodiceSelvane = 0;
    QString Testo;   // sent in UTF-8
    QString Archivio; // the ZIP attached; empty for none
};

// Sends the ticket: Riuscito only on 200.
Esito InviaTicket(const ImpostazioniAssistenza& impostazioni, const Ticket& ticket, const net::Progress& avanzamento,
                  const net::Cancel& interruttore = {}, QString* errore = nullptr);

// The address of a request: the service, the page and the query given.
QString Indirizzo(const ImpostazioniAssistenza& impostazioni, const QString& query);
// The options of every request: the certificates trusted, redirects followed,
// the limits, the switch and the cap of the short replies.
net::Options Opzioni(const ImpostazioniAssistenza& impostazioni, const net::Cancel& interruttore = {});

} // namespace ServizioAssistenza
