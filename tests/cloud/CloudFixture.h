#pragma once
// A cloud client against the recording HTTPS fake, in a private home folder
// with test settings that trust the fake's CA.

#include "CloudHome.h"
#include "CloudStorage.h"
#include "RecordingHttpsServer.h"

#include <gtest/gtest.h>

#include <memory>

class CloudFixture : public ::testing::Test {
protected:
    ~CloudFixture() override;
    void SetUp() override;

    QString path(const QString& name) const { return home.filePath(name); }
    // Writes the test settings file and reads the settings again.
    void writeSettings(const QString& extra = {});
    // "127.0.0.1:<port>" of the fake.
    QString serverName() const { return QString::fromStdString(server.hostAndPort()); }
    QString url(const QString& resource) const { return QString::fromStdString(server.baseUrl()) + resource; }

    CloudHome home;
    fakes::RecordingHttpsServer server;
    std::unique_ptr<TCloudStorageWin> client;
};
