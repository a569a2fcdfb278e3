#pragma once
// Plays the system browser in the login tests: it takes the address that the
// client opens (QDesktopServices), follows it on a thread of its own to the
// Drive imitation and then, like a browser after the redirect, to the
// client's listener on 127.0.0.1.

#include <QObject>
#include <QUrl>

#include <functional>
#include <string>
#include <thread>

class FintoBrowser : public QObject {
    Q_OBJECT

public:
    explicit FintoBrowser(std::string caFile);
    ~FintoBrowser() override;

    // Changes the redirect address before it is followed (a forged state).
    std::function<std::string(const std::string&)> alteraRedirect;

    // Waits for the visit in progress.
    void attendi();

    int aperture = 0;
    std::string redirect; // where the imitation sent the browser
    int statoRisposta = 0; // the listener's answer
    std::string pagina;

public slots:
    void apri(const QUrl& url);

private:
    std::string m_caFile;
    std::thread m_visita;
};

// A GET of http://127.0.0.1:port + target, as a browser would send it; the status (0 when no answer) and body.
int GetLocale(int port, const std::string& target, std::string* body);
