#pragma once
// A login's random "state" and its PKCE pair (S256).

#include <QString>

struct OAuthChallenge {
    QString state;
    QString verifier;
    QString challenge; // base64url(SHA-256(verifier)), no padding

    static OAuthChallenge make();
};
