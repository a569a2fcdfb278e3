// The request shapes that the service clients share.

#include "CloudBase.h"

#include "CloudJson.h"
#include "ServerName.h"

bool TCloudBase::TakeAccessToken(const QJsonObject& answer)
{
    const QString access = GetJSONProp(answer, QStringLiteral("access_token"));
    if (access.isEmpty())
        return false;
    FToken_Access = access;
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
