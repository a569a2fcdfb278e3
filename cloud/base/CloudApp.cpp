#include "CloudApp.h"
#include "CloudSettings.h"

void TCloudApp::Assign(const TCloudApp& other)
{
    m_key = other.m_key;
    m_secret = other.m_secret;
    Name = other.Name;
    CallBackURL = other.CallBackURL;
    CallBackPort = other.CallBackPort;
}

TPersistTokens TokenUtente(const QString& fileToken)
{
    TPersistTokens tokens;
    tokens.Location = TPersistLocation::plIniFile;
    tokens.Section = QStringLiteral("TOKENS");
    tokens.Key = CloudSettings::tokenFilePath(fileToken);
    return tokens;
}
