#pragma once
// A private home, the test settings file and the documents folder and
// extensions of the library, for the tests of one service's client.

#include "CloudSettings.h"
#include "Impostazioni.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class ServiceFixture : public ::testing::Test {
protected:
    ServiceFixture()
    {
        env.emplace_back(std::make_unique<testsupport::ScopedEnv>("HOME", QFile::encodeName(home.path())));
        env.emplace_back(std::make_unique<testsupport::ScopedEnv>("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config"))));
        env.emplace_back(std::make_unique<testsupport::ScopedEnv>("NUBELIO_TEST_SETTINGS", QFile::encodeName(home.filePath("test.ini"))));
        savedFolder = cCartellaDocumenti;
        savedExtensions = cEstensioniFile;
        cCartellaDocumenti = QStringLiteral("Tavrin");
        cEstensioniFile = QStringLiteral("qk5");
    }
    ~ServiceFixture() override
    {
        cCartellaDocumenti = savedFolder;
        cEstensioniFile = savedExtensions;
        env.clear();
        CloudSettings::reload();
    }
    // Writes the test settings (CA file first) and reads them again.
    void writeSettings(const std::string& caFile, const QString& rest)
    {
        const QString text = QStringLiteral("[Test]\nCaFile=%1\n").arg(QString::fromStdString(caFile)) + rest;
        ASSERT_TRUE(testsupport::writeAll(home.filePath("test.ini"), text.toUtf8()));
        CloudSettings::reload();
    }
    QString local(const QString& name, const QByteArray& content)
    {
        const QString path = home.filePath(name);
        EXPECT_TRUE(testsupport::writeAll(path, content));
        return path;
    }

    QTemporaryDir home;
    std::vector<std::unique_ptr<testsupport::ScopedEnv>> env;
    QString savedFolder;
    QString savedExtensions;
};
