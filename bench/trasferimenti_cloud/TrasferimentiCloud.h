#pragma once
// The frame of a benchmark of one cloud client against its imitation: a
// private home, the library's test settings sending the service to the
// imitation, the clock, curl making the same requests, and the printed
// comparison of the two.

#include "Curl.h"
#include "Obiettivi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class TCloudBase;

namespace fakes {
class RecordingHttpsServer;
}

namespace benchcloud {

// The best of `volte` runs of the work, in seconds.
double secondi(const std::function<void()>& lavoro, int volte = 1);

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
    // `altro`: the library's own sections (app registrations).
    bool impostazioni(const fakes::RecordingHttpsServer& server, const QStringList& indirizzi,
                      const QString& altro = {});
    QString percorso(const QString& nome) const { return m_home.filePath(nome); }

private:
    QTemporaryDir m_home;
};

// What the library's entry points did, as the program calls them.
struct AttraversoLibreria {
    double apertura = 0;    // best time of OpenFromCloud
    QString aperto;         // the local copy it gave
    double salvataggio = 0; // best time of SaveToCloud (a direct save)
    bool salvato = false;   // every save gave back the file it saved
};

// Loads the built library beside the benchmark as the program does; opens
// the document of that name from the dialog's first folder into `temp`, then
// saves `daSalvare` (empty: the opened copy) back into the product folder;
// each `volte` times. False when the library cannot be loaded.
bool AttraversaLibreria(int servizio, const QString& temp, const QString& documento, const QString& daSalvare,
                        int volte, AttraversoLibreria* esito);

// Stores a working token in the token file the library's dialog reads.
bool SalvaToken(TCloudBase& client, const QString& fileName, const QString& token);

// While it lives, the cloud dialog opens the document of that name in the
// folder it shows first, as soon as it appears.
class SceltaDocumento {
public:
    explicit SceltaDocumento(const QString& nome);

private:
    QTimer m_timer;
    QPointer<QWidget> m_scelto; // a new dialog may take a freed one's address
};

// What was moved, how long it took through the client (in seconds) and
// through curl, and their ratio: against the goal to curl's transfer by its
// own clock, and beside it to curl's whole process.
void confronta(const char* cosa, double nostro, bool nostroOk, const bench::Curl& loro, bool loroOk,
               double obiettivo = 1.5);

// The goals of the run, each checked as it is printed.
bench::Obiettivi& obiettivi();

} // namespace benchcloud
