#include "OAuthChallenge.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

QString randomText(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

OAuthChallenge OAuthChallenge::make()
{
    OAuthChallenge c;
    c.state = randomText(24);
    c.verifier = randomText(48);
    c.challenge = QString::fromLatin1(QCryptographicHash::hash(c.verifier.toLatin1(), QCryptographicHash::Sha256)
                                          .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    return c;
}
