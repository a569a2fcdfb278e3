/*
 * Helpers shared by the fakes: compact JSON text, the PKCE S256 challenge, one decoded form field,
 * and the three addresses an authorize page can redirect to.
 */
#include "FakeReplies.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace fakes {

std::string CompactJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

QByteArray PkceS256(const QByteArray& verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString FormField(const std::string& body, const char* name)
{
    return QUrlQuery(QString::fromStdString(body)).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

ConsentRedirects RedirectsFor(const std::string& redirect, const std::string& code, const std::string& state,
                              const std::string& deniedDetail)
{
    // The state is not percent-encoded. `deniedDetail` follows `access_denied` directly, so it
    // must start with '&'. For example, "&error_description=x" gives
    // "cb?error=access_denied&error_description=x&state=s".
    return {redirect + "?code=" + code + "&state=" + state,
            redirect + "?error=access_denied" + deniedDetail + "&state=" + state,
            redirect + "?code=" + code + "&state=forged"};
}

} // namespace fakes
