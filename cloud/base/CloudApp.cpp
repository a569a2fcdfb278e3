#include "CloudApp.h"

void TCloudApp::Assign(const TCloudApp& other)
{
    m_key = other.m_key;
    m_secret = other.m_secret;
    Name = other.Name;
    CallBackURL = other.CallBackURL;
    CallBackPort = other.CallBackPort;
}
