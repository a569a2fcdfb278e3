/*
 * Tests environment helpers: maintainer mode read from the registry, process counting by program
 * file, the OS name and Paradox reader check, the scoped wait cursor, and temporary-folder
 * clean-up. The clean-up tests build a tree under the fixture's folder and register some
 * subfolders as open. ScriptedDialogs captures the resulting message boxes instead of showing
 * them.
 */
#include "Ambiente.h"

#include "AmbienteDiProva.h"
#include "CartelleAperte.h"
#include "CursoreAttesa.h"
#include "RoutineFile.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace {

using Ambiente = AmbienteDiProva;

TEST_F(Ambiente, MaintainerModeComesFromTheUsersHive)
{
    EXPECT_FALSE(AmbienteSviluppoAttivo());
    // Key and value names match regardless of case, and only the value 1 switches the mode on.
    // "si" does not, nor does the value set one key higher.
    const QList<std::pair<QByteArray, bool>> casi = {
        {"[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\nManutenzione=1\n", true},
        {"[\\software\\tessivar\\orvilotarvesi]\nMANUTENZIONE=1\n", true},
        {"[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\nManutenzione=0\n", false},
        {"[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\nManutenzione=si\n", false},
        {"[\\SOFTWARE\\Tessivar]\nManutenzione=1\n", false},
    };
    for (const auto& [testo, attivo] : casi) {
        ScriviRegistro(registry::Hive::CurrentUser, testo);
        EXPECT_EQ(AmbienteSviluppoAttivo(), attivo) << testo.constData();
    }
    // The machine hive does not switch it on.
    QFile::remove(registry::hiveFile(registry::Hive::CurrentUser));
    // The exact text that turned the mode on in the user hive.
    ScriviRegistro(registry::Hive::LocalMachine, casi.first().first);
    EXPECT_FALSE(AmbienteSviluppoAttivo());
}

TEST_F(Ambiente, CountsProcessesOfTheSameProgramFile)
{
    // Other test processes of this program may come and go meanwhile.
    EXPECT_GE(ContaProcessi(), 1);
    EXPECT_GE(ContaProcessi(QCoreApplication::applicationFilePath()), 1);
    // A path where no program runs counts zero.
    EXPECT_EQ(ContaProcessi(Percorso("altro/common_tests")), 0);
    EXPECT_EQ(ContaProcessi(QStringLiteral("common_tests")), 0); // a bare name is not a program file
}

TEST_F(Ambiente, SystemAndParadoxReader)
{
    EXPECT_FALSE(NomeSistemaOperativo().isEmpty());
    EXPECT_NE(NomeSistemaOperativo(), QStringLiteral("Unknown OS"));
    EXPECT_TRUE(BDEDisponibile()); // pxlib is among the installed packages
}

TEST_F(Ambiente, WaitCursorLastsForItsScope)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CursoreAttesa attesa;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Files and unregistered folders are removed. A symlink is removed without following it, so its
// target survives. Folders registered as open keep their contents, as do hidden files and TempPath
// itself.
TEST_F(Ambiente, TemporaryCleanUpKeepsOpenDocumentsAndLinkedFolders)
{
    Settaggi::TempPath = Crea("tmp");
    Crea("tmp/1");
    Scrivi("tmp/1/DATI.DAT");
    Crea("tmp/2");
    Scrivi("tmp/2/INDICE.DAT");
    Crea("tmp/3/profonda");
    Scrivi("tmp/3/profonda/x");
    Scrivi("tmp/Verifica argomenti.PDF");
    Scrivi("tmp/.nascosto");
    Crea("documenti");
    Scrivi("documenti/a.qk5");
    ASSERT_TRUE(QFile::link(Percorso("documenti"), Percorso("tmp/link")));
    RegistraCartellaAperta(Percorso("tmp/2"));
    // The trailing slash must still match the folder.
    RegistraCartellaAperta(Percorso("tmp/3/profonda") + "/");

    ui::ScriptedDialogs d;
    EXPECT_TRUE(EliminaFileTemporanei());
    // Releasing afterwards leaves the open-folder list empty for the final check.
    RilasciaCartellaAperta(Percorso("tmp/2"));
    RilasciaCartellaAperta(Percorso("tmp/3/profonda"));

    EXPECT_EQ(d.texts(), QStringList({QStringLiteral("Operazione completata.")}));
    EXPECT_FALSE(QFileInfo::exists(Percorso("tmp/1")));
    EXPECT_FALSE(QFileInfo::exists(Percorso("tmp/Verifica argomenti.PDF")));
    EXPECT_FALSE(QFileInfo(Percorso("tmp/link")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(Percorso("tmp/2/INDICE.DAT")));
    EXPECT_TRUE(QFileInfo::exists(Percorso("tmp/3/profonda/x")));
    EXPECT_TRUE(QFileInfo::exists(Percorso("tmp/.nascosto")));
    EXPECT_TRUE(QFileInfo::exists(Percorso("documenti/a.qk5")));
    EXPECT_TRUE(QFileInfo::exists(Settaggi::TempPath));
    EXPECT_TRUE(CartelleAperte().isEmpty());
}

TEST_F(Ambiente, TemporaryCleanUpRefusesFoldersThatMustStay)
{
    Scrivi("casa/lettera.txt");
    Settaggi::DataPath = Crea("casa/Documenti");
    Scrivi("casa/Documenti/a.qk5");
    Settaggi::BinPath = Crea("bin");
    Scrivi("bin/tavrin");

    // Checked alone first, so that a fault here never reaches a real deletion.
    for (const QString& p : {QString(), QStringLiteral("/"), QDir::homePath()})
        ASSERT_FALSE(CartellaEliminabile(p)) << qPrintable(p);

    // Empty, root, relative, home, the data and bin folders, and the folder holding them all make
    // clean-up fail with exactly one "Errore" box.
    for (const QString& temp : {QString(), QStringLiteral("/"), QStringLiteral("tmp"), QDir::homePath(),
                                Settaggi::DataPath, Settaggi::BinPath, radice.path()}) {
        Settaggi::TempPath = temp;
        ui::ScriptedDialogs d;
        EXPECT_FALSE(EliminaFileTemporanei()) << qPrintable(temp);
        ASSERT_EQ(d.messages().size(), 1);
        EXPECT_EQ(d.messages().first().caption, QStringLiteral("Errore"));
        EXPECT_NE(d.lastText(), QStringLiteral("Operazione completata."));
    }
    // Nothing under the protected folders was deleted.
    for (const char* f : {"casa/lettera.txt", "casa/Documenti/a.qk5", "bin/tavrin"})
        EXPECT_TRUE(QFileInfo::exists(Percorso(f))) << f;
}

} // namespace
