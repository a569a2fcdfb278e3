#pragma once
// The cloud drives' imitations for the whole test process, and the cloud
// library's test settings that send it to them. The library reads its
// settings once per process, so the imitations start and the settings are
// written before anything in the process loads it; both then last until the
// process ends.

#include "DropBoxFake.h"
#include "GoogleDriveFake.h"
#include "OneDriveFake.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

class QDialog;

namespace apptest {

class NuvolaProva {
public:
    // The process's imitations, made on first use.
    static NuvolaProva& istanza();

    // Why the library cannot be sent to the imitations (empty when it can):
    // they failed to start, or the library was loaded before their settings.
    QString errore;
    fakes::GoogleDriveFake google;
    fakes::OneDriveFake onedrive;
    fakes::DropBoxFake dropbox;

    // The user's folders (HOME, XDG_CONFIG_HOME) of the tests that use them;
    // the library writes its logs into HOME's Documents.
    QString home() const { return m_home.path(); }
    QString configurazione() const { return m_home.filePath(QStringLiteral("config")); }
    // Every log the library wrote, one after the other.
    QByteArray registri() const;
    // A user already logged in to service 1 (Google Drive), 2 (OneDrive) or
    // 3 (Dropbox): its token file holds a token that imitation issued, sealed
    // as the library keeps it. False with the reason.
    bool accedi(int servizio, QString* motivo);

private:
    NuvolaProva();
    QTemporaryDir m_home;
};

// HOME and XDG_CONFIG_HOME of the imitations' user, for the life of the object.
class UtenteNuvola {
public:
    explicit UtenteNuvola(const NuvolaProva& nuvola);

private:
    testsupport::ScopedEnv m_home;
    testsupport::ScopedEnv m_config;
};

// Answers the windows the library opens while its call runs: message boxes
// are recorded and confirmed, the cloud dialog is handed to the test.
class RisposteLibreria : public QObject {
public:
    RisposteLibreria();
    std::function<void(QDialog&)> dialogo;
    QStringList messaggi;
    int dialoghi = 0;

private:
    void guarda();
    QTimer m_timer;
    QPointer<QWidget> m_ultima; // a new window may take a freed one's address
};

} // namespace apptest
