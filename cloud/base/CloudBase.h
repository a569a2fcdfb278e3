#pragma once
// The base of every cloud client: app registration, tokens and their store,
// scopes, log, progress events and the blocking HTTPS verbs that the
// service clients build their requests on. Failures come back as values:
// an empty answer, status 0 or false, with the English text in LastErrorText().

#include "CloudApp.h"
#include "CloudTypes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>

class QIODevice;
struct HttpTransfer;

// A 2xx status.
inline bool IsHttpSuccess(int status)
{
    return status >= 200 && status < 300;
}

// Why the last operation of a client failed, so that its caller can tell a
// refused token from a service out of reach and say what went wrong.
enum class TFailureKind {
    None,
    Unreachable,   // no answer: the service could not be reached, or the exchange broke off
    Certificate,   // the secure connection was refused (certificate not trusted)
    Status,        // the service answered with an error status
    Refused,       // the service refused the token or the grant: a new login is needed
    NotFound,      // the path or item asked for does not exist
    Answer,        // an answer came, but not the one the request expects
    MissingKey,    // no app registration: the client cannot log in
    CallbackPort,  // the login's callback port is taken by another program
    NoLoginWindow, // the login window cannot be shown in this program
    Local,         // a local file could not be read or written
};

struct TCloudFailure {
    TFailureKind Kind = TFailureKind::None;
    int Status = 0;  // the HTTP status of the request that failed, when it had one
    QString Detail;  // the transfer's or the service's own words
};

// All a client keeps of its last failure, to be put back after a request
// made only to clean up behind it.
struct TFailureState {
    TCloudFailure Failure;
    QString Text;
    QByteArray ErrorBody;
};

class TCloudBase : public QObject {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TCloudBase* sender)>;
    using TProgressEvent = std::function<void(TCloudBase* sender, const QString& fileName, qint64 position, qint64 total)>;

    explicit TCloudBase(QObject* owner = nullptr);
    ~TCloudBase() override;

    // Settings.
    TCloudApp& App() { return m_app; }
    void SetApp(const TCloudApp& app) { m_app.Assign(app); }
    TPersistTokens& PersistTokens() { return m_persistTokens; }
    void SetPersistTokens(const TPersistTokens& tokens) { m_persistTokens.Assign(tokens); }
    QStringList Scopes;
    QStringList RequestParams;
    QString Agent = QStringLiteral("Mozilla/5.001 (windows; U; NT4.0; en-US; rv:1.0) Gecko/25250101");
    bool Logging = false;
    TLogLevel LogLevel = TLogLevel::llBasic;
    bool UseSSL = true;
    TCloudLocale Locale = TCloudLocale::lcDefault;
    bool DoProcessMessages = true;
    QString LogFileName() const;
    void SetLogFileName(const QString& name) { m_logFileName = name; m_logFileNameSet = true; }

    // The service origins ("https://host[:port]") to which an Authorization
    // header may be sent; the test settings may send them to loopback servers.
    void SetServiceHosts(const QStringList& addresses);
    QStringList ServiceOrigins() const { return m_serviceOrigins; }

    // Tokens, read and written by the service clients.
    QString FToken_Access;
    QString FToken_Auth;
    QString FToken_Auth_Secret;
    QString FToken_Access_Secret;
    QString FToken_Refresh;
    QString FOAuth_Verifier;

    // Events.
    TNotifyEvent OnReceivedAccessToken;
    TNotifyEvent OnConnected;
    TNotifyEvent OnAccessDenied;
    TProgressEvent OnDownloadProgress;
    TProgressEvent OnUploadProgress;

    // State of the last calls.
    int LastError() const { return m_lastError; }
    int Port() const { return m_port; }
    int LastHttpStatus() const { return m_lastHttpStatus; }
    QString LastErrorText() const { return m_lastErrorText; }
    const TCloudFailure& LastFailure() const { return m_failure; }
    // The first bytes of the last error answer's body (the service's own error object).
    QByteArray LastErrorBody() const { return m_lastErrorBody; }
    TFailureState KeepFailure() const { return {m_failure, m_lastErrorText, m_lastErrorBody}; }
    void RestoreFailure(const TFailureState& state);

    QString Version();
    QString ScopeParamText(const QString& delimiter, bool encode) const;

    // Virtual operations with their neutral defaults.
    virtual QString GetTokenExtraData() { return {}; }
    virtual void SetTokenExtraData(const QString&) {}
    virtual void DoConnected();
    virtual void DoReceivedAccessToken();
    virtual void DoAccessDenied();
    virtual void DoDownloadProgress(const QString& fileName, qint64 position, qint64 total);
    virtual void DoUploadProgress(const QString& fileName, qint64 position, qint64 total);
    virtual quint32 VersionNumber() { return 0x01010305; }
    virtual bool LoadTokens();
    virtual bool SaveTokens();
    virtual bool TestTokens() { return false; }
    virtual bool RefreshAccess() { return false; }
    virtual bool Connect();
    // Checks the app key and clears the stored tokens; false without a key.
    virtual bool DoAuth();
    virtual void Logout() {}
    // Asks the service to revoke the stored tokens, where it offers that;
    // false when it does not or refused. The stored tokens are not changed.
    virtual bool RevokeTokens() { return false; }
    virtual void LoginResponse(const QStringList&) {}

    bool ClearTokens();

    // Log.
    bool LogActive() const { return Logging && !LogFileName().isEmpty(); }
    void WriteLog(const QString& text);
    // Logs the text followed by the stream's whole content (read from its start).
    void WriteLogStream(const QString& text, QIODevice* stream);

    // HTTPS verbs. ServerName is "host" or "host:port", Resource the path and query.
    int HttpsPost(const QString& serverName, const QString& resource, const TCoreCloudHeaders& headers,
                  const QByteArray& postData, QByteArray& response, THTTPCommand command = THTTPCommand::hcPost);
    int HttpsPost(const QString& serverName, const QString& resource, const QString& userName,
                  const QString& password, const TCoreCloudHeaders& headers, const QByteArray& postData,
                  QByteArray& response, THTTPCommand command);
    // The answer goes to a file, only when it is a whole 2xx answer.
    int HttpsPost(const QString& serverName, const QString& resource, const QString& fileName,
                  const TCoreCloudHeaders& headers, const QByteArray& postData);
    int HttpsDelete(const QString& serverName, const QString& resource, const TCoreCloudHeaders& headers,
                    QByteArray& response);
    int HttpsDelete(const QString& serverName, const QString& resource, const TCoreCloudHeaders& headers,
                    const QByteArray& postData, QByteArray& response);
    // The body, whatever the status (see LastHttpStatus); empty when the transfer failed.
    QByteArray HttpsGet(const QString& url);
    QByteArray HttpsGet(const QString& url, const TCoreCloudHeaders& headers);
    // Downloads to "<fileName>.part", renamed to fileName only for a whole 2xx answer.
    bool HttpsGet(const QString& url, const QString& fileName, qint64 size);
    bool HttpsGet(const QString& url, const TCoreCloudHeaders& headers, const QString& fileName, qint64 size);
    bool HttpsGet(const QString& url, QIODevice* stream, qint64 size);
    // Uploads tgtdir/tgtfn framed as `command`; the answer only for a 2xx status.
    QByteArray HttpsPut(const QString& url, const QString& tgtdir, const QString& tgtfn,
                        const TCoreCloudHeaders& customheaders, const QByteArray& customdata, THTTPCommand command);
    QByteArray HttpsPut(const QString& url, const QString& tgtdir, const QString& tgtfn,
                        const TCoreCloudHeaders& customheaders, const QByteArray& customdata, THTTPCommand command,
                        QString& httpResponseHeader);
    // PUT of `length` bytes of the file from `offset` on (one fragment of an
    // upload of `total` bytes, progress counted in the whole); the answer
    // only for a 2xx status.
    QByteArray HttpsPutRange(const QString& url, const QString& fileName, qint64 offset, qint64 length, qint64 total,
                             const TCoreCloudHeaders& headers);
    // The answer of a GET as a JSON object; false when it is none.
    bool GetJSONObject(const QString& url, QJsonObject* object);

protected:
    // Keeps the text as LastErrorText, logs it and gives false. Without a
    // kind, the failure is the last request's (an error status, no answer),
    // or an answer not as expected when that request succeeded.
    bool fail(const QString& text);
    bool fail(TFailureKind kind, const QString& text, const QString& detail = {});
    // No token to send: what the service would refuse.
    bool failNoToken(const QString& which);
    // Keeps the answer's "access_token" as the access token; false, keeping
    // the one there was, when the answer carries none.
    bool TakeAccessToken(const QJsonObject& answer);
    // The answer of a token endpoint: true, with the object, when it carries
    // an access token; a refused grant (400 or 401 "invalid_grant") is a
    // refusal, anything else a failure to reach the service properly.
    bool ReadTokenAnswer(int status, const QByteArray& response, QJsonObject* answer);
    // The Authorization header with the access token.
    TCoreCloudHeaders BearerHeaders() const;
    // POST of an "application/x-www-form-urlencoded" body, without the access token.
    int PostForm(const QString& url, const QByteArray& form, QByteArray& response);
    // POST (or another verb) of a JSON body with the access token.
    int PostJson(const QString& url, const QByteArray& body, QByteArray& response,
                 THTTPCommand command = THTTPCommand::hcPost);
    // GET with the access token of a JSON object, with a 2xx status.
    bool GetObject(const QString& url, QJsonObject* object);
    // POST (or PATCH) of a JSON body with the access token; the answer as a
    // JSON object, with a 2xx status.
    bool SendObject(const QString& url, const QJsonObject& body, QJsonObject* answer,
                    THTTPCommand command = THTTPCommand::hcPost);

private:
    HttpTransfer newTransfer(const QByteArray& method, const QString& url, const TCoreCloudHeaders& headers) const;
    QString urlOf(const QString& serverName, const QString& resource) const;
    int exchange(const QByteArray& method, const QString& serverName, const QString& resource,
                 const QString& userName, const QString& password, const TCoreCloudHeaders& headers,
                 const QByteArray& body, bool sendBody, QByteArray* response, const QString& logName);
    bool download(const QString& url, const TCoreCloudHeaders& headers, const QString& fileName, qint64 size);
    bool failTransfer(const HttpTransfer& transfer);
    // Records the outcome of a request: none, an error status or no answer;
    // of an error answer, the first bytes of its body.
    void noteRequest(const HttpTransfer& transfer, const QByteArray& body = {});

    TCloudApp m_app;
    TPersistTokens m_persistTokens;
    QString m_logFileName;
    bool m_logFileNameSet = false;
    QStringList m_serviceOrigins;
    int m_lastError = 0;
    int m_port = 0;
    int m_lastHttpStatus = 0;
    QString m_lastErrorText;
    TCloudFailure m_failure;
    QByteArray m_lastErrorBody;
};
