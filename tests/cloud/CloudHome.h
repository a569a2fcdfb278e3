#pragma once
// A private home folder for the cloud library while it lives: HOME,
// XDG_CONFIG_HOME and the test settings file (NUBELIO_TEST_SETTINGS) point
// into it. At its end the test settings are let go and read again, then the
// rest of the environment is put back.

#include "CloudSettings.h"
#include "TestSupport.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

class CloudHome {
public:
    CloudHome();
    ~CloudHome();
    CloudHome(const CloudHome&) = delete;
    CloudHome& operator=(const CloudHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Writes the test settings file (the CA file, then the rest) and reads the settings again.
    void writeSettings(const std::string& caFile, const QString& rest);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::ScopedEnv> m_homeEnv;
    std::unique_ptr<testsupport::ScopedEnv> m_configEnv;
    std::unique_ptr<testsupport::ScopedEnv> m_settingsEnv;
};
