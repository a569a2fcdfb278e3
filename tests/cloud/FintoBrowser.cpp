#include "FintoBrowser.h"

#include <QDesktopServices>

#include <httplib.h>

FintoBrowser::FintoBrowser(std::string caFile)
    : m_caFile(std::move(caFile))
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "apri");
}

FintoBrowser::~FintoBrowser()
{
    attendi();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void FintoBrowser::attendi()
{
    if (m_visita.joinable())
        m_visita.join();
}

int GetLocale(int port, const std::string& target, std::string* body)
{
    httplib::Client locale("127.0.0.1", port);
    auto risposta = locale.Get(target.c_str());
    if (!risposta)
        return 0;
    *body = risposta->body;
    return risposta->status;
}

void FintoBrowser::apri(const QUrl& url)
{
    ++aperture;
    attendi();
    m_visita = std::thread([this, url] {
        httplib::SSLClient google(url.host().toStdString(), url.port(443));
        google.set_ca_cert_path(m_caFile.c_str());
        google.enable_server_certificate_verification(true);
        const std::string target = url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toStdString();
        auto risposta = google.Get(target.c_str());
        if (!risposta || risposta->status != 302)
            return;
        redirect = risposta->get_header_value("Location");
        if (alteraRedirect)
            redirect = alteraRedirect(redirect);
        const QUrl indirizzo(QString::fromStdString(redirect));
        const std::string percorso =
            indirizzo.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toStdString();
        statoRisposta = GetLocale(indirizzo.port(80), percorso, &pagina);
    });
}
