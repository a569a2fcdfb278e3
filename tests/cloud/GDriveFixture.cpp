#include "GDriveFixture.h"

#include "Impostazioni.h"

#include "FreePort.h"

GDriveFixture::~GDriveFixture()
{
    drive.reset();
    fake.stop();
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
    home.writeSettings(fake.server().caFile(),
                       QStringLiteral("[Addresses]\nhttps://www.googleapis.com=%1\n"
                                      "https://accounts.google.com=%1\n[GoogleDrive]\nCallbackPort=%2\n"
                                      "ClientId4=123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.example\n"
                                      "ClientSecret4=SECRET_of_the_test_app_1\n")
                           .arg(base)
                           .arg(callbackPort));
    if (HasFatalFailure())
        return;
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
