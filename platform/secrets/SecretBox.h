#pragma once
// Secrets kept on disk (passwords, tokens) are sealed with AES-256-GCM under
// a random key of the user, held in a file that only the user can read.
// A sealed text is "enc1:" followed by nonce, ciphertext and tag in base64url.

#include <QByteArray>
#include <QString>

namespace secrets {

// $XDG_CONFIG_HOME/tavrin/secrets.key
QString defaultKeyFile();

class SecretBox {
public:
    explicit SecretBox(QString keyFile = defaultKeyFile());

    // Seals a text; an empty text seals to an empty text. Creates the key
    // file on first use (mode 0600); a damaged key file is replaced.
    bool seal(const QString& clear, QString* sealed, QString* error = nullptr) const;
    // Opens a sealed text; an empty text opens to an empty text. False for a
    // text that was not sealed with this key or was changed since.
    bool open(const QString& sealed, QString* clear, QString* error = nullptr) const;

    static bool looksSealed(const QString& text);

    const QString& keyFile() const { return m_keyFile; }

private:
    bool readKey(QByteArray* key, QString* error) const;
    bool readOrCreateKey(QByteArray* key, QString* error) const;

    QString m_keyFile;
};

} // namespace secrets
