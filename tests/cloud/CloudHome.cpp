#include "CloudHome.h"

#include <QFile>

#include <gtest/gtest.h>

CloudHome::CloudHome()
    : m_homeEnv(std::make_unique<testsupport::ScopedEnv>("HOME", QFile::encodeName(m_dir.path())))
    , m_configEnv(std::make_unique<testsupport::ScopedEnv>("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config"))))
    , m_settingsEnv(
          std::make_unique<testsupport::ScopedEnv>("NUBELIO_TEST_SETTINGS", QFile::encodeName(m_dir.filePath("test.ini"))))
{
}

CloudHome::~CloudHome()
{
    m_settingsEnv.reset();
    CloudSettings::reload();
}

void CloudHome::writeSettings(const std::string& caFile, const QString& rest)
{
    const QString text = QStringLiteral("[Test]\nCaFile=%1\n").arg(QString::fromStdString(caFile)) + rest;
    ASSERT_TRUE(testsupport::writeAll(filePath(QStringLiteral("test.ini")), text.toUtf8()));
    CloudSettings::reload();
}
