#include "PasswordProtetta.h"

namespace {

// SecretBox writes "enc1:" + base64url; the table keeps the same bytes in plain base64.
const QString kPrefissoSecretBox = QStringLiteral("enc1:");
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

bool ProteggiPassword(const QString& chiara, QString* protetta, QString* errore, const QString& fileChiave)
{
    protetta->clear();
    if (chiara.isEmpty())
        return true;
    QString sigillata;
    if (!secrets::SecretBox(fileChiave).seal(chiara, &sigillata, errore))
        return false;
    const QByteArray byte =
        QByteArray::fromBase64(sigillata.mid(kPrefissoSecretBox.size()).toLatin1(), kBase64Url);
    *protetta = kPrefissoPasswordProtetta + QString::fromLatin1(byte.toBase64());
    return true;
}

FormaPassword LeggiPassword(const QString& memorizzata, QString* chiara, const QString& fileChiave)
{
    chiara->clear();
    if (memorizzata.isEmpty())
        return FormaPassword::Vuota;
    if (!memorizzata.startsWith(kPrefissoPasswordProtetta)) {
        *chiara = memorizzata;
        return FormaPassword::Chiara;
    }
    const auto decodifica = QByteArray::fromBase64Encoding(
        memorizzata.mid(kPrefissoPasswordProtetta.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodifica || decodifica.decoded.isEmpty())
        return FormaPassword::Illeggibile;
    const QString sigillata = kPrefissoSecretBox + QString::fromLatin1(decodifica.decoded.toBase64(kBase64Url));
    QString aperta;
    if (!secrets::SecretBox(fileChiave).open(sigillata, &aperta))
        return FormaPassword::Illeggibile;
    *chiara = aperta;
    return FormaPassword::Protetta;
}
