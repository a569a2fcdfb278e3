#pragma once
// Settings objects of a cloud client: the app registration with the service,
// where the tokens are kept, and the size and caption of the login window.

#include "CloudTypes.h"

#include <QString>

class TCloudApp {
public:
    QString Key() const { return m_key; }
    void SetKey(const QString& key) { m_key = key.trimmed(); }
    QString Secret() const { return m_secret; }
    void SetSecret(const QString& secret) { m_secret = secret.trimmed(); }

    QString Name;
    QString DevURL;
    QString Service;
    QString CallBackURL;
    int CallBackPort = 0;

    // Copies key, secret, name and call-back address and port.
    void Assign(const TCloudApp& other);

private:
    QString m_key;
    QString m_secret;
};

class TPersistTokens {
public:
    TPersistLocation Location = TPersistLocation::plIniFile;
    QString Section;
    QString Key; // path of the INI file
    void* DataSource = nullptr; // the database store is not built: never used

    void Assign(const TPersistTokens& other) { *this = other; }
};

// Where the cloud dialog keeps a service's tokens: section "TOKENS" of the
// INI file of that name in the user's own configuration folder.
TPersistTokens TokenUtente(const QString& fileToken);

class TAuthFormSettings {
public:
    int Width = 900;
    int Height = 600;
    QString Caption = QStringLiteral("Authorize");

    void Assign(const TAuthFormSettings& other) { *this = other; }
};
