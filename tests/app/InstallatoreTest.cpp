// The update command starts the installer handed back by the update check.

#include "ComandiEsterni.h"
#include "MainFormFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTest>

using apptest::AmbienteMainForm;

namespace {

TEST(Installatore, TheVerifiedInstallerRunsByPathAndTheProgramEnds)
{
    AmbienteMainForm a;
    const QString marcatore = a.cartella("installato.txt");
    const QString installatore = a.cartella("setup1102");
    ASSERT_TRUE(testsupport::writeAll(installatore, "#!/bin/sh\necho \"$#\" > '" + marcatore.toUtf8() + "'\n"));
    ASSERT_TRUE(QFile::setPermissions(installatore, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QString risultato;
    ComandiEsterni::EseguiAutoUpdate = [&](bool) { return risultato; };
    TMainForm& f = a.mostra();

    // Nothing to start: the program goes on.
    for (const QString& r : {QStringLiteral("NOUPDATE"), QStringLiteral("ANNULLAOP"), QString(), QStringLiteral("setup1102"),
                             a.cartella("manca")}) {
        risultato = r;
        f.azione("ActionAutoUpdate")->trigger();
        EXPECT_EQ(a.terminazioni, 0) << qPrintable(r);
    }
    // Started without arguments; the program ends once it started.
    risultato = installatore;
    f.azione("ActionAutoUpdate")->trigger();
    EXPECT_EQ(a.terminazioni, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return testsupport::readAll(marcatore) == "0\n"; }, 10000));
}

} // namespace
