#pragma once
// The installer's detached signature: an Ed25519 signature of the whole file,
// published at the installer's address + ".sig" and checked against the
// public key shipped with the program.

#include <QString>

// The size of a signature: its download is capped to it.
constexpr qint64 kLunghezzaFirmaAggiornamento = 64; // Ed25519

// True when the signature (raw 64 bytes) in fileFirma verifies the file's
// bytes under the PEM public key in fileChiave; false with the reason otherwise.
bool VerificaFirmaFile(const QString& file, const QString& fileFirma, const QString& fileChiave, QString* errore);
