#include "GDriveFixture.h"

#include "Impostazioni.h"

#include "FreePort.h"

GDriveFixture::GDriveFixture()
{
    homeEnv = std::make_unique<testsupport::ScopedEnv>("HOME", QFile::encodeName(home.path()));
    configEnv = std::make_unique<testsupport::ScopedEnv>("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    settingsEnv = std::make_unique<testsupport::ScopedEnv>("NUBELIO_TEST_SETTINGS", QFile::encodeName(home.filePath("test.ini")));
}

GDriveFixture::~GDriveFixture()
{
    drive.reset();
    fake.stop();
    settingsEnv.reset();
    CloudSettings::reload();
}

int GDriveFixture::freePort()
{
    return FreeLoopbackPort();
}

void GDriveFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(fake.start(&error)) << error;
    callbackPort = freePort();
    const QString base = QString::fromStdString(fake.baseUrl());
    const QString text = QStringLiteral("[Test]\nCaFile=%1\n[Addresses]\nhttps://www.googleapis.com=%2\n"
                                        "https://accounts.google.com=%2\n[GoogleDrive]\nCallbackPort=%3\n"
                                        "ClientId4=123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.example\n"
                                        "ClientSecret4=SECRET_of_the_test_app_1\n")
                             .arg(QString::fromStdString(fake.server().caFile()), base)
                             .arg(callbackPort);
    ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("test.ini")), text.toUtf8()));
    CloudSettings::reload();
    cCartellaDocumenti = QStringLiteral("Documenti Orvilo Tarvesi");
    cEstensioniFile = QStringLiteral("QK5");
    drive = std::make_unique<TAdvGDrive>();
    drive->DoProcessMessages = false;
    drive->FToken_Access = QString::fromStdString(fake.issueAccessToken());
}

void GDriveFixture::addProductFolders()
{
    productId = fake.addFolder("Documenti Orvilo Tarvesi");
    lavoriId = fake.addFolder("Lavori", productId);
}
