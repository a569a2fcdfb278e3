#include "FirmaAggiornamento.h"

#include "Esito.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

struct LiberaChiave {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct LiberaContesto {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct LiberaBio {
    void operator()(BIO* b) const { BIO_free(b); }
};

std::unique_ptr<EVP_PKEY, LiberaChiave> LeggiChiavePubblica(const QString& fileChiave)
{
    QFile f(fileChiave);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray pem = f.readAll();
    std::unique_ptr<BIO, LiberaBio> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    std::unique_ptr<EVP_PKEY, LiberaChiave> chiave(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (chiave && EVP_PKEY_get_id(chiave.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return chiave;
}

} // namespace

bool VerificaFirmaFile(const QString& file, const QString& fileFirma, const QString& fileChiave, QString* errore)
{
    const auto chiave = LeggiChiavePubblica(fileChiave);
    if (!chiave)
        return Fallito(errore, QStringLiteral("Chiave pubblica degli aggiornamenti non leggibile: ") + fileChiave);
    QFile firma(fileFirma);
    if (!firma.open(QIODevice::ReadOnly) || firma.size() != kLunghezzaFirmaAggiornamento)
        return Fallito(errore, QStringLiteral("Firma del file di aggiornamento mancante o non valida"));
    const QByteArray byteFirma = firma.readAll();
    QFile dati(file);
    if (!dati.open(QIODevice::ReadOnly))
        return Fallito(errore, QStringLiteral("Impossibile leggere il file ") + file);
    // Ed25519 signs the message in one piece: the file is mapped, not copied.
    const qint64 dimensione = dati.size();
    const uchar* contenuto = dimensione > 0 ? dati.map(0, dimensione) : reinterpret_cast<const uchar*>("");
    if (!contenuto)
        return Fallito(errore, QStringLiteral("Impossibile leggere il file ") + file);
    std::unique_ptr<EVP_MD_CTX, LiberaContesto> ctx(EVP_MD_CTX_new());
    const bool valida = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, chiave.get()) == 1 &&
                        EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(byteFirma.constData()),
                                         size_t(byteFirma.size()), contenuto, size_t(dimensione)) == 1;
    if (!valida)
        return Fallito(errore, QStringLiteral("La firma del file di aggiornamento non corrisponde"));
    return true;
}
