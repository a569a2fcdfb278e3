#pragma once
// Ed25519 key pairs made at test time, and detached signatures of files.

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

class ChiaviDiProva {
public:
    ChiaviDiProva(); // a new key pair
    ~ChiaviDiProva();
    ChiaviDiProva(const ChiaviDiProva&) = delete;
    ChiaviDiProva& operator=(const ChiaviDiProva&) = delete;

    bool valida() const { return m_chiave != nullptr; }
    // Writes the public key as PEM.
    bool ScriviChiavePubblica(const QString& file) const;
    // The 64-byte signature of the bytes.
    QByteArray Firma(const QByteArray& dati) const;

private:
    EVP_PKEY* m_chiave = nullptr;
};
