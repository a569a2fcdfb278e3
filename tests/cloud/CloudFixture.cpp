#include "CloudFixture.h"

CloudFixture::~CloudFixture()
{
    client.reset();
    server.stop();
}

void CloudFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    writeSettings();
    client = std::make_unique<TCloudStorageWin>();
    client->SetServiceHosts({url(QString())});
    client->DoProcessMessages = false;
}

void CloudFixture::writeSettings(const QString& extra)
{
    home.writeSettings(server.caFile(), extra);
}
