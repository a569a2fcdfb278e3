#pragma once
// A cloud client against the recording HTTPS fake, in a private home folder
// with test settings that trust the fake's CA.

#include "CloudStorage.h"
#include "CloudSettings.h"
#include "RecordingHttpsServer.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class CloudFixture : public ::testing::Test {
protected:
    CloudFixture();
    ~CloudFixture() override;
    void SetUp() override;

    QString path(const QString& name) const { return home.filePath(name); }
    // Writes the test settings file and reads the settings again.
    void writeSettings(const QString& extra = {});
    // "127.0.0.1:<port>" of the fake.
    QString serverName() const { return QString::fromStdString(server.hostAndPort()); }
    QString url(const QString& resource) const { return QString::fromStdString(server.baseUrl()) + resource; }

    QTemporaryDir home;
    std::unique_ptr<testsupport::ScopedEnv> homeEnv;
    std::unique_ptr<testsupport::ScopedEnv> configEnv;
    std::unique_ptr<testsupport::ScopedEnv> settingsEnv;
    fakes::RecordingHttpsServer server;
    std::unique_ptr<TCloudStorageWin> client;
};
