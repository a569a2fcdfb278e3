#pragma once
// Pieces of the answers and requests that the service imitations share.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <string>

namespace fakes {

// The object as a compact JSON text.
std::string CompactJson(const QJsonObject& object);

// The PKCE "S256" challenge of a verifier: the unpadded base64url of its SHA-256.
QByteArray PkceS256(const QByteArray& verifier);

// A field of an "application/x-www-form-urlencoded" body, fully decoded; empty when missing.
QString FormField(const std::string& body, const char* name);

// Where an authorize page sends the browser back to the app's redirect
// address: with the code and the login's state, with the refusal
// ("error=access_denied", then `deniedDetail`, then the state), or with the
// code and a state the login never sent.
struct ConsentRedirects {
    std::string granted;
    std::string denied;
    std::string forged;
};
ConsentRedirects RedirectsFor(const std::string& redirect, const std::string& code, const std::string& state,
                              const std::string& deniedDetail = {});

} // namespace fakes
