#include "RedirectLogin.h"

#include "OAuthPkce.h"
#include "TestiLibreria.h"

#include <QMutexLocker>

namespace {

QString page(const QString& text)
{
    return QStringLiteral("<BODY><HTML>") + text + QStringLiteral("</HTML></BODY>");
}

} // namespace

void TRedirectLogin::Begin(bool inExternalBrowser)
{
    state = RandomUrlToken(24);
    verifier = RandomUrlToken(48);
    successPage = page(Testo(TestoLibreria::AuthSuccessText));
    failedPage = page(Testo(TestoLibreria::AuthFailedText));
    externalBrowser = inExternalBrowser;
}

QString TRedirectLogin::AuthParameters() const
{
    return QStringLiteral("&state=") + state + QStringLiteral("&code_challenge=") + PkceChallengeS256(verifier)
        + QStringLiteral("&code_challenge_method=S256");
}

QString TRedirectLogin::AnswerPage(bool succeeded) const
{
    if (!externalBrowser)
        return {};
    return succeeded ? successPage : failedPage;
}

bool TRedirectLogin::Claim(const QMap<QString, QString>& parameters)
{
    QMutexLocker lock(&mutex);
    if (state.isEmpty() || parameters.value(QStringLiteral("state")) != state)
        return false;
    state.clear();
    return true;
}
