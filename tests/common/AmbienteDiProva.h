/*
 * A gtest fixture that requires the registry and home folders from RegistroECasa to be ready. It
 * resets the global Settaggi paths and flags before and after each test, so no test sees another's
 * settings. TearDown also clears the registry full-access override. The helpers build paths under
 * radice, create folders and write files or registry hive files.
 */
#pragma once
// A test's own registry folder and home folder, and clean settings, for the
// life of the fixture.

#include "Settaggi.h"
#include "TestSupport.h"
#include "registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

class AmbienteDiProva : public ::testing::Test, protected testsupport::RegistroECasa {
protected:

    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs without its own folders.
        ASSERT_TRUE(pronte());
        Azzera();
    }
    void TearDown() override
    {
        registry::setFullAccessForTesting(std::nullopt);
        Azzera();
    }

    static void Azzera()
    {
        using namespace Settaggi;
        BinPath = DataPath = SystemPath = TempPath = ModelliPath = CommonPath = QString();
        QuilletBinPath = ListiniDataPath = ListiniVersione = FooterText = QString();
        TipoWP = FooterActivated = 0;
        AccessoRegistro = false;
    }

    // Joins names with '/', so nested names like "tmp/1" work.
    QString Percorso(const QString& nome) const { return radice.path() + u'/' + nome; }
    QString Crea(const QString& nome) const
    {
        QDir().mkpath(Percorso(nome));
        return Percorso(nome);
    }
    void Scrivi(const QString& nome, const QByteArray& testo = "x") const
    {
        ASSERT_TRUE(testsupport::writeAll(Percorso(nome), testo)) << qPrintable(nome);
    }
    void ScriviRegistro(registry::Hive hive, const QByteArray& testo) const
    {
        ASSERT_TRUE(testsupport::writeAll(registry::hiveFile(hive), testo));
    }
    QByteArray LeggiRegistro() const { return testsupport::readAll(registry::hiveFile(registry::Hive::LocalMachine)); }
};
