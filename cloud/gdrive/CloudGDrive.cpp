#include "CloudGDrive.h"

#include "CloudJson.h"
#include "CloudText.h"
#include "HttpTransfer.h"
#include "OAuthPkce.h"
#include "RedirectListener.h"
#include "RedirectLogin.h"

#include <QDesktopServices>
#include <QUrl>

#include <iterator>


// What one login needs in the listener's threads, copied at its start.
struct TAdvGDrive::Login : TRedirectLogin {
    QString key;
    QString secret;
    QString callback;
    QString tokenUrl;
    QString agent;
};

TAdvGDrive::TAdvGDrive(QObject* owner)
    : TAdvCustomGDrive(owner)
{
}

TAdvGDrive::~TAdvGDrive()
{
    // No connection thread may outlive the client it hands work to.
    m_httpServer.reset();
}

QString TAdvGDrive::LocaleParam(TCloudLocale locale)
{
    // In the order of the languages; the default adds nothing.
    static const char* const codes[] = {"",   "en", "nl", "de", "fr", "es", "it", "pt",
                                        "el", "da", "ru", "ro", "sv", "fi", "tr", "ja"};
    const int index = int(locale);
    if (index <= 0 || index >= int(std::size(codes)))
        return {};
    return QStringLiteral("&hl=") + QLatin1String(codes[index]);
}

bool TAdvGDrive::DoAuth()
{
    if (!TAdvCustomGDrive::DoAuth())
        return false;
    QSharedPointer<Login> login(new Login);
    login->Begin(ExternalBrowser);
    login->key = App().Key();
    login->secret = App().Secret();
    login->callback = App().CallBackURL;
    login->tokenUrl = AccountsHost() + QStringLiteral("/o/oauth2/token");
    login->agent = Agent;
    m_login = login;

    m_loginAddress = AccountsHost() + QStringLiteral("/o/oauth2/auth?scope=") + ScopeParamText(QStringLiteral("+"), true)
        + QStringLiteral("&state=") + login->state + QStringLiteral("&redirect_uri=") + URLEncode(App().CallBackURL)
        + QStringLiteral("&response_type=code&client_id=") + URLEncode(App().Key())
        + QStringLiteral("&approval_prompt=force&access_type=offline&code_challenge=")
        + PkceChallengeS256(login->verifier) + QStringLiteral("&code_challenge_method=S256") + LocaleParam(Locale);

    const QUrl callback(App().CallBackURL);
    if (callback.host() == u"127.0.0.1" || callback.host() == u"localhost") {
        QString error;
        if (!StartRedirectListener(m_httpServer, App().CallBackPort, App().CallBackURL,
                                   [this](const QMap<QString, QString>& p) { return DoCommandGet(p); }, &error))
            return fail(TFailureKind::CallbackPort, error, QString::number(App().CallBackPort));
    }
    WriteLog(QStringLiteral("Login started in the system browser"));
    return QDesktopServices::openUrl(QUrl(m_loginAddress, QUrl::StrictMode))
        || fail(TFailureKind::NoLoginWindow, QStringLiteral("The system browser could not be opened"));
}

QString TAdvGDrive::DoCommandGet(const QMap<QString, QString>& parameters)
{
    const QSharedPointer<Login> login = m_login;
    if (!login)
        return {};
    // Only the redirect of this login counts; a forged or replayed state changes nothing.
    if (!login->Claim(parameters))
        return {};
    if (parameters.contains(QStringLiteral("error"))) {
        DenyAccessLater();
        return login->AnswerPage(false);
    }

    const QString code = parameters.value(QStringLiteral("code"));
    HttpTransfer exchange;
    exchange.method = "POST";
    exchange.url = login->tokenUrl;
    exchange.agent = login->agent;
    exchange.headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")}};
    exchange.hasBody = true;
    exchange.bodyBefore = (QStringLiteral("code=") + URLEncode(code) + QStringLiteral("&client_id=") + URLEncode(login->key)
                           + QStringLiteral("&client_secret=") + URLEncode(login->secret)
                           + QStringLiteral("&redirect_uri=") + URLEncode(login->callback)
                           + QStringLiteral("&grant_type=authorization_code&code_verifier=") + login->verifier)
                              .toUtf8();
    QByteArray answerText;
    exchange.onData = [&answerText](const char* data, qsizetype size) {
        answerText.append(data, size);
        return answerText.size() < 1024 * 1024;
    };
    QJsonObject answer;
    const bool answered = exchange.perform();
    if (!answered || !exchange.succeeded() || !ParseJSONObject(answerText, &answer)) {
        // The login ends as a refusal, with what went wrong kept for the message.
        const TFailureKind kind = !answered                                    ? TFailureKind::Unreachable
            : exchange.status == 400 || exchange.status == 401 ? TFailureKind::Refused
            : !exchange.succeeded()                            ? TFailureKind::Status
                                                               : TFailureKind::Answer;
        const int status = exchange.status;
        const QString detail = answered ? QString::fromUtf8(answerText.left(200)) : exchange.errorText;
        QMetaObject::invokeMethod(this, [this, kind, status, detail] {
            RestoreFailure({{kind, status, detail}, QStringLiteral("The code exchange failed"), {}});
            CloseAuthForm();
            DoAccessDenied();
        }, Qt::QueuedConnection);
        return login->AnswerPage(false);
    }
    const QString access = GetJSONProp(answer, QStringLiteral("access_token"));
    const QString refresh = GetJSONProp(answer, QStringLiteral("refresh_token"));
    QMetaObject::invokeMethod(this, [this, code, access, refresh] {
        FToken_Auth = code;
        FToken_Access = access;
        FToken_Refresh = refresh;
        CloseAuthForm();
        if (access.isEmpty())
            DoAccessDenied();
        else
            DoReceivedAccessToken();
    }, Qt::QueuedConnection);
    return login->AnswerPage(!access.isEmpty());
}
