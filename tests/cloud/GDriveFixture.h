#pragma once
// The Google Drive client against the Drive imitation, in a private home
// folder whose test settings send Google's two hosts to the imitation.

#include "CloudGDrive.h"
#include "CloudHome.h"
#include "GoogleDriveFake.h"

#include <gtest/gtest.h>

#include <memory>

class GDriveFixture : public ::testing::Test {
protected:
    ~GDriveFixture() override;
    void SetUp() override;

    QString path(const QString& name) const { return home.filePath(name); }
    // A free port on 127.0.0.1 for the redirect listener.
    static int freePort();
    // The product folder "Documenti Orvilo Tarvesi" with a sub-folder "Lavori".
    void addProductFolders();

    CloudHome home;
    fakes::GoogleDriveFake fake;
    std::unique_ptr<TAdvGDrive> drive;
    int callbackPort = 0;
    std::string productId;
    std::string lavoriId;
};
