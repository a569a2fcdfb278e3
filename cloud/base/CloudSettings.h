#pragma once
// The library's settings: one INI file beside libNubelio.so ("Nubelio.ini").
// Only a test settings file, named by the environment variable
// NUBELIO_TEST_SETTINGS, may name a CA file, allow plain http to 127.0.0.1
// and send a service's address to a loopback server:
//
//   [Test]
//   CaFile=/tmp/ca.pem
//   AllowLoopbackHttp=true
//   [Addresses]
//   https://www.googleapis.com=https://127.0.0.1:4431

#include <QMap>
#include <QString>
#include <QVariant>

class CloudSettings {
public:
    // The settings of this process, read once.
    static const CloudSettings& current();
    // Reads them again (tests change the environment).
    static void reload();

    // A value of the library's own INI file.
    QVariant value(const QString& section, const QString& key, const QVariant& fallback = {}) const;

    QString caFile() const { return m_caFile; }
    bool allowLoopbackHttp() const { return m_allowLoopbackHttp; }
    // The address to use for a service address: its loopback replacement
    // when the test settings give one, else the address itself.
    QString serviceAddress(const QString& address) const;
    // A host setting of the library's INI file, through serviceAddress.
    QString serviceHost(const QString& section, const QString& key, const QString& fallback) const;

    static QString libraryFolder();
    // Where a client's token file of that name lives: the user's own
    // configuration folder ($XDG_CONFIG_HOME/tavrin/cloud).
    static QString tokenFilePath(const QString& fileName);
    static QString fileName();

private:
    void read();

    QMap<QString, QVariant> m_values; // "section/key"
    QString m_caFile;
    bool m_allowLoopbackHttp = false;
    QMap<QString, QString> m_addresses;
};

// True for an https (or http) URL whose host is 127.0.0.1.
bool IsLoopbackUrl(const QString& url);
