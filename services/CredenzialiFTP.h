#pragma once
// The FTP credentials remembered in the settings table CHIAVE (one record):
// SITO, USERNAME and PASSWORD in its protected form (PasswordProtetta.h).

#include "secrets/SecretBox.h"

#include <QString>

struct CredenzialiFTP {
    QString Sito;
    QString NomeUtente;
    QString Password; // clear, in memory only
};

// Reads the credentials from CHIAVE in the folder. A clear password left by an
// older version is used and written back protected at once; one that cannot
// be opened reads as empty. False when the table cannot be read.
bool LeggiCredenzialiFTP(const QString& cartella, CredenzialiFTP* credenziali, QString* errore = nullptr,
                         const QString& fileChiave = secrets::defaultKeyFile());

// With memorizza, writes host, user name and the protected password; without
// it, only clears the password.
bool MemorizzaCredenzialiFTP(const QString& cartella, const CredenzialiFTP& credenziali, bool memorizza,
                             QString* errore = nullptr, const QString& fileChiave = secrets::defaultKeyFile());
