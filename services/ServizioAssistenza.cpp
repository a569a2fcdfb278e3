#include "ServizioAssistenza.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <optional>

namespace ServizioAssistenza {

namespace {

const QString kPagina = QStringLiteral("/vramtbin/insertticket.aspx");

QString Risposta(const net::Response& r)
{
    return QString::fromUtf8(r.body).trimmed();
}

Esito EsitoDiTrasporto(const net::Response& r)
{
    if (r.cancelled)
        return Esito::Annullato;
    if (r.tooLong)
        return Esito::RispostaNonValida;
    if (!r.ok)
        return Esito::NonDisponibile;
    return r.status == 200 ? Esito::Riuscito : Esito::AltraRisposta;
}

// The answer's text to read the customer from; nullopt, with c.esito saying
// why, when the request failed or the service answered with one of rifiuti.
std::optional<QString> RispostaCliente(const net::Response& r, std::initializer_list<QLatin1String> rifiuti, Cliente& c)
{
    c.esito = EsitoDiTrasporto(r);
    if (c.esito != Esito::Riuscito) {
        c.errore = r.error;
        return std::nullopt;
    }
    const QString risposta = Risposta(r);
    for (const QLatin1String rifiuto : rifiuti)
        if (risposta == rifiuto) {
            c.esito = Esito::NonRiconosciuto;
            return std::nullopt;
        }
    return risposta;
}

} // namespace

QString Indirizzo(const ImpostazioniAssistenza& impostazioni, const QString& query)
{
    QString servizio = impostazioni.Servizio;
    while (servizio.endsWith(u'/'))
        servizio.chop(1);
    return servizio + kPagina + u'?' + query;
}

net::Options Opzioni(const ImpostazioniAssistenza& impostazioni, const net::Cancel& interruttore)
{
    net::Options o;
    o.caFile = impostazioni.FileCA;
    o.maxRedirects = 5;
    o.limits = impostazioni.Limiti;
    o.cancel = interruttore;
    // Every answer of the service is a word, a number or an e-mail address.
    o.maxBytes = net::kShortAnswerBytes;
    return o;
}

int NumeroDaRisposta(const QString& risposta)
{
    QString cifre;
    bool separatore = false;
    for (const QChar c : risposta) {
        if (c.isDigit())
            cifre += c;
        else if ((c == u'.' || c == u',') && !separatore && !cifre.isEmpty()) {
            cifre += u'.';
            separatore = true;
        } else if (c == u'-' && cifre.isEmpty())
            cifre += c;
    }
    bool ok = false;
    const double valore = cifre.toDouble(&ok);
    return ok ? int(std::lround(valore)) : 0;
}

Cliente CercaCliente(const ImpostazioniAssistenza& impostazioni, const QString& codiceCliente,
                     const net::Cancel& interruttore)
{
    const net::Response r = net::get(
        Indirizzo(impostazioni, QStringLiteral("mode=licenza&licenza=")
                                    + QString::fromLatin1(QUrl::toPercentEncoding(codiceCliente))),
        Opzioni(impostazioni, interruttore));
    Cliente c;
    const std::optional<QString> risposta =
        RispostaCliente(r, {QLatin1String("PIULICENZE"), QLatin1String("NOLICENZA")}, c);
    if (!risposta)
        return c;
    c.CodiceSelvane = NumeroDaRisposta(risposta->section(u'|', 0, 0));
    c.EmailCliente = risposta->section(u'|', 1).trimmed();
    return c;
}

Cliente Accedi(const ImpostazioniAssistenza& impostazioni, const QString& email, const QString& password,
               const net::Cancel& interruttore)
{
    const net::Response r = net::postForm(Indirizzo(impostazioni, QStringLiteral("mode=login")),
                                          {{"email", email.toUtf8()}, {"password", password.toUtf8()}},
                                          Opzioni(impostazioni, interruttore));
    Cliente c;
    const std::optional<QString> risposta = RispostaCliente(r, {QLatin1String("NOLOGIN")}, c);
    if (!risposta)
        return c;
    c.EmailCliente = email;
    c.CodiceSelvane = NumeroDaRisposta(*risposta);
    return c;
}

Esito InviaTicket(const ImpostazioniAssistenza& impostazioni, const Ticket& ticket, const net::Progress& avanzamento,
                  const net::Cancel& interruttore, QString* errore)
{
    QList<net::MultipartField> campi = {
        {"email", ticket.EmailCliente.toUtf8(), {}, {}, {}},
        {"licenza", ticket.CodiceCliente.toUtf8(), {}, {}, {}},
        {"codiceselvane", QByteArray::number(ticket.CodiceSelvane), {}, {}, {}},
        {"prodotto", "8", {}, {}, {}},
        {"problema", ticket.Testo.toUtf8(), {}, "text/plain; charset=utf-8", "8bit"},
    };
    if (!ticket.Archivio.isEmpty())
        campi.append({"allegato", {}, ticket.Archivio, "application/octet-stream", {}});
    net::Options o = Opzioni(impostazioni, interruttore);
    o.progress = avanzamento;
    const net::Response r = net::postMultipart(Indirizzo(impostazioni, QStringLiteral("mode=insert")), campi, o);
    const Esito esito = EsitoDiTrasporto(r);
    if (esito != Esito::Riuscito && errore)
        *errore = r.ok ? QStringLiteral("Risposta %1 del servizio di assistenza").arg(r.status) : r.error;
    return esito;
}

} // namespace ServizioAssistenza
