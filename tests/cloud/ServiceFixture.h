#pragma once
// A private home, the test settings file and the documents folder and
// extensions of the library, for the tests of one service's client.

#include "CloudHome.h"
#include "Impostazioni.h"

#include <gtest/gtest.h>

class ServiceFixture : public ::testing::Test {
public:
    ServiceFixture()
    {
        savedFolder = cCartellaDocumenti;
        savedExtensions = cEstensioniFile;
        cCartellaDocumenti = QStringLiteral("Tavrin");
        cEstensioniFile = QStringLiteral("qk5");
    }
    ~ServiceFixture() override
    {
        cCartellaDocumenti = savedFolder;
        cEstensioniFile = savedExtensions;
    }
    // Writes the test settings (CA file first) and reads them again.
    void writeSettings(const std::string& caFile, const QString& rest) { home.writeSettings(caFile, rest); }
    QString local(const QString& name, const QByteArray& content)
    {
        const QString path = home.filePath(name);
        EXPECT_TRUE(testsupport::writeAll(path, content));
        return path;
    }

    CloudHome home;
    QString savedFolder;
    QString savedExtensions;
};
