#pragma once
// The frame of a benchmark of one cloud client against its imitation: a
// private home, the library's test settings sending the service to the
// imitation, the clock, curl making the same requests, and the printed
// comparison of the two.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace fakes {
class RecordingHttpsServer;
}

namespace benchcloud {

// The best of `volte` runs of the work, in seconds.
double secondi(const std::function<void()>& lavoro, int volte = 1);

// curl -s -f with the arguments; true when it succeeded.
bool curl(const QStringList& argomenti);
// curl's arguments trusting the server's CA and carrying the token as the client does.
QStringList argomentiCurl(const fakes::RecordingHttpsServer& server, const QString& token);

// True when the file holds exactly these bytes.
bool uguale(const QString& file, const QByteArray& bytes);

// Bytes made by the imitations' generator.
QByteArray generati(qsizetype dimensione);

class Ambiente {
public:
    // Made before the application: offscreen unless a platform is named.
    Ambiente();
    // Writes the test settings sending the service addresses to the imitation's
    // server (trusting its CA) and names them for the library.
    bool impostazioni(const fakes::RecordingHttpsServer& server, const QStringList& indirizzi);
    QString percorso(const QString& nome) const { return m_home.filePath(nome); }

private:
    QTemporaryDir m_home;
};

// One line: what was moved, how long it took through the client and through
// curl, and their ratio against the goal.
void confronta(const char* cosa, double nostro, bool nostroOk, double loro, bool loroOk, double obiettivo = 1.5);

} // namespace benchcloud
