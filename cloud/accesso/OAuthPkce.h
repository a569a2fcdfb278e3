#pragma once
// Pieces of an OAuth 2 login from a desktop program: a random state and a
// PKCE verifier with its S256 challenge (RFC 7636).

#include <QString>

// Base64url text of `bytes` random bytes from the system's generator.
QString RandomUrlToken(int bytes);
// BASE64URL(SHA256(verifier)) without padding.
QString PkceChallengeS256(const QString& verifier);
