#include "CloudDropBox.h"

#include "AuthBrowser.h"
#include "RedirectListener.h"
#include "RedirectLogin.h"

#include <QDesktopServices>
#include <QUrl>

TAdvDropBox::TAdvDropBox(QObject* owner)
    : TAdvCustomDropBox(owner)
{
}

TAdvDropBox::~TAdvDropBox()
{
    // No connection thread may outlive the client it hands work to.
    m_httpServer.reset();
}

bool TAdvDropBox::DoAuth()
{
    if (!TAdvCustomDropBox::DoAuth())
        return false;
    QSharedPointer<TRedirectLogin> login(new TRedirectLogin);
    login->Begin(ExternalBrowser);
    m_login = login;
    m_loginAddress = BuildAuthURL() + login->AuthParameters();
    WriteLog(QStringLiteral("AUTH URL: ") + m_loginAddress);

    QString error;
    if (!StartRedirectListener(m_httpServer, App().CallBackPort, App().CallBackURL,
                               [this](const QMap<QString, QString>& p) { return DoCommandGet(p); }, &error))
        return fail(TFailureKind::CallbackPort, error, QString::number(App().CallBackPort));

    if (OAuthForm() && Browser()) {
        Browser()->Navigate(QUrl(m_loginAddress));
        return true;
    }
    if (ExternalBrowser)
        return QDesktopServices::openUrl(QUrl(m_loginAddress, QUrl::StrictMode))
            || fail(TFailureKind::NoLoginWindow, QStringLiteral("The system browser could not be opened"));
    if (!AuthBrowser && !WebEngineUsable())
        return fail(TFailureKind::NoLoginWindow, QStringLiteral("The login window cannot be shown in this program"));
    ShowAuthForm(m_loginAddress);
    return true;
}

QString TAdvDropBox::DoCommandGet(const QMap<QString, QString>& parameters)
{
    const QSharedPointer<TRedirectLogin> login = m_login;
    if (!login)
        return {};
    // Only the redirect of this login counts, once: an answer ("code" or
    // "error") with its state. Anything else changes nothing.
    if (!parameters.contains(QStringLiteral("error")) && !parameters.contains(QStringLiteral("code")))
        return {};
    if (!login->Claim(parameters))
        return {};
    const QString code = parameters.value(QStringLiteral("code"));
    if (parameters.contains(QStringLiteral("error")) || code.isEmpty()) {
        DenyAccessLater();
        return login->AnswerPage(false);
    }
    const QString verifier = login->verifier;
    QMetaObject::invokeMethod(this, [this, code, verifier] {
        FToken_Auth = code;
        const bool received = ExchangeCode(code, verifier);
        CloseAuthForm();
        // A code the service would not trade ends the login as a refusal, said once.
        if (!received)
            DoAccessDenied();
    }, Qt::QueuedConnection);
    return login->AnswerPage(true);
}
