#pragma once
// The remembered FTP password in CHIAVE.PASSWORD: "ENC1:" + base64 of nonce,
// AES-256-GCM ciphertext and tag, sealed under the user's secret key (see
// secrets::SecretBox). A value without the prefix is a clear password left by
// an older version.

#include "secrets/SecretBox.h"

#include <QString>

inline const QString kPrefissoPasswordProtetta = QStringLiteral("ENC1:");

// The protected form of a password; an empty password stays empty.
bool ProteggiPassword(const QString& chiara, QString* protetta, QString* errore = nullptr,
                      const QString& fileChiave = secrets::defaultKeyFile());

enum class FormaPassword { Vuota, Protetta, Chiara, Illeggibile };

// The clear password from a stored value. A protected value that cannot be
// opened (another key, a damaged text) gives an empty password.
FormaPassword LeggiPassword(const QString& memorizzata, QString* chiara,
                            const QString& fileChiave = secrets::defaultKeyFile());
