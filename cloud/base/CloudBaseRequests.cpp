// The request shapes that the service clients share.

#include "CloudBase.h"

#include "CloudJson.h"
#include "ServerName.h"

#include <QJsonDocument>

bool TCloudBase::TakeAccessToken(const QJsonObject& answer)
{
    const QString access = GetJSONProp(answer, QStringLiteral("access_token"));
    if (access.isEmpty())
        return false;
    FToken_Access = access;
    return true;
}

bool TCloudBase::ReadTokenAnswer(int status, const QByteArray& response, QJsonObject* answer)
{
    if (status == 0)
        return false; // no answer: the transfer's failure stands
    const bool read = ParseJSONObject(response.isEmpty() ? LastErrorBody() : response, answer);
    const QString error = read ? GetJSONProp(*answer, QStringLiteral("error")) : QString();
    if ((status == 400 || status == 401) && error == u"invalid_grant")
        return fail(TFailureKind::Refused, QStringLiteral("Grant refused: ") + GetJSONProp(*answer, QStringLiteral("error_description")),
                    error);
    if (!IsHttpSuccess(status))
        return fail(TFailureKind::Status, QStringLiteral("Token request answered %1 %2").arg(status).arg(error), error);
    if (!read || GetJSONProp(*answer, QStringLiteral("access_token")).isEmpty())
        return fail(TFailureKind::Answer, QStringLiteral("The token answer carries no access token"));
    return true;
}

TCoreCloudHeaders TCloudBase::BearerHeaders() const
{
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + FToken_Access}};
}

int TCloudBase::PostForm(const QString& url, const QByteArray& form, QByteArray& response)
{
    TCoreCloudHeaders headers;
    AddHeader(headers, QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded"));
    return HttpsPost(ExtractServer(url), RemoveServer(url), headers, form, response);
}

int TCloudBase::PostJson(const QString& url, const QByteArray& body, QByteArray& response, THTTPCommand command)
{
    TCoreCloudHeaders headers = BearerHeaders();
    AddHeader(headers, QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    return HttpsPost(ExtractServer(url), RemoveServer(url), headers, body, response, command);
}

bool TCloudBase::GetObject(const QString& url, QJsonObject* object)
{
    const QByteArray answer = HttpsGet(url, BearerHeaders());
    if (!LastErrorText().isEmpty())
        return false; // no answer
    if (!IsHttpSuccess(LastHttpStatus()))
        return fail(QStringLiteral("HTTP status %1").arg(LastHttpStatus()));
    if (!ParseJSONObject(answer, object))
        return fail(QStringLiteral("The answer is not a JSON object"));
    return true;
}

bool TCloudBase::SendObject(const QString& url, const QJsonObject& body, QJsonObject* answer, THTTPCommand command)
{
    QByteArray response;
    const int status = PostJson(url, QJsonDocument(body).toJson(QJsonDocument::Compact), response, command);
    if (status == 0)
        return false; // no answer
    if (!IsHttpSuccess(status))
        return fail(QStringLiteral("HTTP status %1").arg(status));
    if (!ParseJSONObject(response, answer))
        return fail(QStringLiteral("The answer is not a JSON object"));
    return true;
}
