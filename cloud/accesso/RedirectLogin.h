#pragma once
// What one login through the redirect listener needs in the listener's
// threads, made at its start: its random state, its PKCE verifier and the
// pages the browser is answered with.

#include <QMap>
#include <QMutex>
#include <QString>

struct TRedirectLogin {
    QMutex mutex;
    QString state; // emptied once a redirect carrying it has been handled
    QString verifier;
    QString successPage;
    QString failedPage;
    bool externalBrowser = false;

    // A fresh state and verifier, and the library's pages.
    void Begin(bool inExternalBrowser);
    // "&state=...&code_challenge=...&code_challenge_method=S256" for the login address.
    QString AuthParameters() const;
    // True once, for the redirect that carries this login's state; a forged
    // or replayed state gives false and changes nothing.
    bool Claim(const QMap<QString, QString>& parameters);
    // What the browser is answered with: nothing in the login window; in the
    // system browser the success or the failure page.
    QString AnswerPage(bool succeeded) const;
};
