/*
 * Holds an OpenSSL Ed25519 key generated in the constructor and freed in the destructor.
 * ScriviChiavePubblica writes its public half as PEM through a memory BIO. Firma signs bytes in
 * one shot and returns an empty array on failure.
 */
#include "ChiaviDiProva.h"

#include "TestSupport.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

ChiaviDiProva::ChiaviDiProva()
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    // If either step fails, m_chiave stays null, which is what valida reports.
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1)
        EVP_PKEY_keygen(ctx, &m_chiave);
    EVP_PKEY_CTX_free(ctx);
}

ChiaviDiProva::~ChiaviDiProva()
{
    EVP_PKEY_free(m_chiave);
}

bool ChiaviDiProva::ScriviChiavePubblica(const QString& file) const
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio || PEM_write_bio_PUBKEY(bio, m_chiave) != 1) {
        BIO_free(bio);
        return false;
    }
    char* dati = nullptr;
    const long n = BIO_get_mem_data(bio, &dati);
    const QByteArray pem(dati, n);
    BIO_free(bio);
    return testsupport::writeAll(file, pem);
}

QByteArray ChiaviDiProva::Firma(const QByteArray& dati) const
{
    QByteArray firma(64, '\0');
    size_t lunghezza = size_t(firma.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 signs the message itself, so no digest is passed to the init. lunghezza enters as
    // the buffer size (64) and returns as the bytes written.
    const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_chiave) == 1 &&
                    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(firma.data()), &lunghezza,
                                   reinterpret_cast<const unsigned char*>(dati.constData()), size_t(dati.size())) == 1;
    EVP_MD_CTX_free(ctx);
    return ok ? firma.left(qsizetype(lunghezza)) : QByteArray();
}
