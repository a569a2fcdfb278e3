#include "SecretBox.h"

#include "SecretKeyFile.h"

#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace secrets {
namespace {

const QString kPrefix = QStringLiteral("enc1:");
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

QString defaultKeyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tavrin/secrets.key");
}

SecretBox::SecretBox(QString keyFile)
    : m_keyFile(std::move(keyFile))
{
}

bool SecretBox::looksSealed(const QString& text)
{
    return text.startsWith(kPrefix);
}

bool SecretBox::readKey(QByteArray* key, QString* error) const
{
    return readSecretKey(m_keyFile, key, error);
}

bool SecretBox::readOrCreateKey(QByteArray* key, QString* error) const
{
    if (readSecretKey(m_keyFile, key, nullptr))
        return true;
    return createSecretKey(m_keyFile, key, error);
}

bool SecretBox::seal(const QString& clear, QString* sealed, QString* error) const
{
    sealed->clear();
    if (clear.isEmpty())
        return true;
    QByteArray key;
    if (!readOrCreateKey(&key, error))
        return false;
    const QByteArray plain = clear.toUtf8();
    QByteArray out(kNonceSize + plain.size() + kTagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    if (RAND_bytes(nonce, kNonceSize) != 1)
        return fail(error, QStringLiteral("Generatore casuale non disponibile"));
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int tail = 0;
    const bool ok = ctx
        && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                              reinterpret_cast<const unsigned char*>(key.constData()), nonce) == 1
        && EVP_EncryptUpdate(ctx.get(), nonce + kNonceSize, &length,
                             reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())) == 1
        && EVP_EncryptFinal_ex(ctx.get(), nonce + kNonceSize + length, &tail) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, nonce + kNonceSize + plain.size()) == 1;
    if (!ok)
        return fail(error, QStringLiteral("Cifratura non riuscita"));
    *sealed = kPrefix + QString::fromLatin1(out.toBase64(kBase64));
    return true;
}

bool SecretBox::open(const QString& sealed, QString* clear, QString* error) const
{
    clear->clear();
    if (sealed.isEmpty())
        return true;
    if (!looksSealed(sealed))
        return fail(error, QStringLiteral("Il valore non è cifrato"));
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(kPrefix.size()).toLatin1(),
                                                        kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize)
        return fail(error, QStringLiteral("Il valore cifrato è danneggiato"));
    QByteArray key;
    if (!readKey(&key, error))
        return false;
    const QByteArray& data = decoded.decoded;
    const int cipherSize = int(data.size()) - kNonceSize - kTagSize;
    const auto* nonce = reinterpret_cast<const unsigned char*>(data.constData());
    QByteArray plain(cipherSize, '\0');
    QByteArray tag = data.right(kTagSize);
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int tail = 0;
    const bool ok = ctx
        && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                              reinterpret_cast<const unsigned char*>(key.constData()), nonce) == 1
        && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                             nonce + kNonceSize, cipherSize) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &tail) == 1;
    if (!ok)
        return fail(error, QStringLiteral("Il valore cifrato non corrisponde alla chiave"));
    *clear = QString::fromUtf8(plain);
    return true;
}

} // namespace secrets
