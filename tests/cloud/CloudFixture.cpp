#include "CloudFixture.h"

#include <QDir>

CloudFixture::CloudFixture()
{
    homeEnv = std::make_unique<testsupport::ScopedEnv>("HOME", QFile::encodeName(home.path()));
    configEnv = std::make_unique<testsupport::ScopedEnv>("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    settingsEnv = std::make_unique<testsupport::ScopedEnv>("NUBELIO_TEST_SETTINGS", QFile::encodeName(home.filePath("test.ini")));
}

CloudFixture::~CloudFixture()
{
    client.reset();
    server.stop();
    settingsEnv.reset();
    CloudSettings::reload();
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
    const QString text = QStringLiteral("[Test]\nCaFile=%1\n").arg(QString::fromStdString(server.caFile())) + extra;
    ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("test.ini")), text.toUtf8()));
    CloudSettings::reload();
}
