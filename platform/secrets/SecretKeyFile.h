#pragma once
// The user's key file: 32 random bytes, mode 0600, written once atomically.

#include <QByteArray>
#include <QString>

namespace secrets {

constexpr int kSecretKeySize = 32;

// Reads the key; false when the file is missing, of the wrong size or open
// to other users.
bool readSecretKey(const QString& path, QByteArray* key, QString* error);
// Makes a new random key and stores it in place of whatever is there.
bool createSecretKey(const QString& path, QByteArray* key, QString* error);

} // namespace secrets
