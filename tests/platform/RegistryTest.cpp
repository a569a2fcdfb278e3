#include "registry/Registry.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using registry::Hive;
using registry::Registry;

namespace {

const QString kProgramma = QStringLiteral("\\SOFTWARE\\Tessivar\\OrviloTarvesi");

class RegistryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    testsupport::ScopedEnv env{"TAVRIN_REGISTRY", dir.path().toUtf8()};

    QByteArray machineFile() const { return testsupport::readAll(registry::hiveFile(Hive::LocalMachine)); }
    void writeMachine(const QByteArray& text) const
    {
        ASSERT_TRUE(testsupport::writeAll(registry::hiveFile(Hive::LocalMachine), text));
    }
};

TEST_F(RegistryTest, HiveFilesLiveInTheConfiguredFolder)
{
    EXPECT_EQ(registry::folder(), dir.path());
    EXPECT_EQ(registry::hiveFile(Hive::LocalMachine), dir.filePath("HKEY_LOCAL_MACHINE.ini"));
    EXPECT_EQ(registry::hiveFile(Hive::CurrentUser), dir.filePath("HKEY_CURRENT_USER.ini"));
}

TEST(RegistryFolder, DefaultsToTheUsersConfigurationFolder)
{
    testsupport::ScopedEnv own("TAVRIN_REGISTRY", {});
    testsupport::ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/config-di-prova");
    EXPECT_EQ(registry::folder(), QStringLiteral("/tmp/config-di-prova/tavrin/registry"));
    testsupport::ScopedEnv noXdg("XDG_CONFIG_HOME", {});
    EXPECT_EQ(registry::folder(), QDir::homePath() + QStringLiteral("/.config/tavrin/registry"));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    Registry w(Hive::LocalMachine, true);
    ASSERT_TRUE(w.OpenKey(kProgramma, true));
    ASSERT_TRUE(w.WriteString(QStringLiteral("BinPath"), QStringLiteral("/opt/a")));
    ASSERT_TRUE(w.WriteString(QStringLiteral("BINPATH"), QStringLiteral("/opt/b")));

    Registry r(Hive::LocalMachine);
    EXPECT_TRUE(r.KeyExists(QStringLiteral("\\software\\TESSIVAR\\orvilotarvesi")));
    ASSERT_TRUE(r.OpenKey(QStringLiteral("\\software\\tessivar\\ORVILOTARVESI"), false));
    EXPECT_TRUE(r.ValueExists(QStringLiteral("binpath")));
    EXPECT_EQ(r.ReadString(QStringLiteral("bInPaTh")), QStringLiteral("/opt/b"));

    const QByteArray text = machineFile();
    EXPECT_TRUE(text.contains("[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nBinPath=/opt/b\n")) << text.constData();
    EXPECT_FALSE(text.contains("BINPATH"));
}

TEST_F(RegistryTest, ValuesRoundTripWithLineBreaksAndSpecialCharacters)
{
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("MAIN"), QStringLiteral("/doc/uno.qk5\r\n/doc/due.qk5\r\n\r\n")},
        {QStringLiteral("Back"), QStringLiteral("C:\\dati\\n\\r\\\\x\\")},
        {QStringLiteral("Uguale=nel=nome"), QStringLiteral("=valore=")},
        {QStringLiteral("[Parentesi"), QStringLiteral("[non una sezione]")},
        {QStringLiteral(";Punto"), QStringLiteral("; non un commento")},
        {QStringLiteral("Spazi"), QStringLiteral("  attorno  ")},
        {QStringLiteral(" ;spazio e punto"), QStringLiteral("x")},
        {QStringLiteral("Accenti"), QStringLiteral("perché è così")},
        {QStringLiteral("Vuoto"), QString()},
    };
    {
        Registry w(Hive::LocalMachine, true);
        ASSERT_TRUE(w.OpenKey(kProgramma + QStringLiteral("\\MRU"), true));
        for (const auto& [name, value] : cases)
            ASSERT_TRUE(w.WriteString(name, value)) << qPrintable(name);
    }
    Registry r(Hive::LocalMachine);
    ASSERT_TRUE(r.OpenKey(kProgramma + QStringLiteral("\\MRU"), false));
    for (const auto& [name, value] : cases) {
        EXPECT_TRUE(r.ValueExists(name)) << qPrintable(name);
        EXPECT_EQ(r.ReadString(name), value) << qPrintable(name);
    }
    // One line per value: no raw line break reaches the file.
    EXPECT_FALSE(machineFile().contains('\r'));
    EXPECT_EQ(machineFile().count('\n'), 3 + cases.size()) << machineFile().constData();
}

TEST_F(RegistryTest, MissingFileIsAnEmptyHive)
{
    Registry r(Hive::LocalMachine);
    EXPECT_FALSE(r.KeyExists(kProgramma));
    EXPECT_FALSE(r.OpenKey(kProgramma, false));
    EXPECT_FALSE(r.ValueExists(QStringLiteral("BinPath")));
    EXPECT_EQ(r.ReadString(QStringLiteral("BinPath")), QString());
    EXPECT_TRUE(r.CurrentPath().isEmpty());
}

TEST_F(RegistryTest, UnreadableFileIsAnEmptyHive)
{
    ASSERT_TRUE(QDir().mkpath(registry::hiveFile(Hive::LocalMachine))); // a folder where the file should be
    Registry r(Hive::LocalMachine, true);
    EXPECT_FALSE(r.KeyExists(kProgramma));
    EXPECT_FALSE(r.OpenKey(QStringLiteral("\\SOFTWARE"), true)); // and it cannot be replaced
}

TEST_F(RegistryTest, MalformedLinesAreSkipped)
{
    writeMachine("; commento\r\n"
                 "Orfano=prima di ogni sezione\r\n"
                 "[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\r\n"
                 "BinPath=/opt/tavrin\r\n"
                 "riga senza uguale\r\n"
                 "\xff\xfe rotta=\x80\r\n"
                 "DataPath=C:\\dati\\x\r\n"
                 "[sezione rotta\r\n"
                 "Perso=1\r\n"
                 "[SOFTWARE\\Tessivar]\r\n"
                 "CommonPath=/opt/comune\\\r\n"
                 "[]\r\n");
    Registry r(Hive::LocalMachine);
    ASSERT_TRUE(r.OpenKey(kProgramma, false));
    EXPECT_EQ(r.ReadString(QStringLiteral("BinPath")), QStringLiteral("/opt/tavrin"));
    EXPECT_EQ(r.ReadString(QStringLiteral("DataPath")), QStringLiteral("C:\\dati\\x")); // unknown escapes stay
    EXPECT_FALSE(r.ValueExists(QStringLiteral("Orfano")));
    EXPECT_FALSE(r.ValueExists(QStringLiteral("Perso")));
    EXPECT_FALSE(r.ValueExists(QStringLiteral("riga senza uguale")));
    ASSERT_TRUE(r.OpenKey(QStringLiteral("\\SOFTWARE\\Tessivar"), false));
    EXPECT_EQ(r.ReadString(QStringLiteral("CommonPath")), QStringLiteral("/opt/comune\\"));
}

TEST_F(RegistryTest, RewritingAHiveKeepsTheLinesItDoesNotUnderstand)
{
    const QByteArrayList strane{"; commento dell'utente", "Orfano=prima di ogni sezione", "riga senza uguale",
                                "# altro commento", "\xff\xfe rotta=\x80", "[sezione rotta", "Perso=1"};
    writeMachine(strane.at(0) + "\r\n" + strane.at(1) + "\r\n[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\r\nBinPath=/opt\r\n"
                 + strane.mid(2).join("\r\n") + "\r\n[\\SOFTWARE\\Altro]\r\nX=1\r\n");
    for (int giro = 0; giro < 2; ++giro) {
        Registry r(Hive::LocalMachine, true);
        ASSERT_TRUE(r.OpenKey(kProgramma, false));
        ASSERT_TRUE(r.WriteString(QStringLiteral("DataPath"), QStringLiteral("/dati%1").arg(giro)));
    }
    const QByteArray scritto = machineFile();
    for (const QByteArray& riga : strane)
        EXPECT_EQ(scritto.count(riga + '\n'), 1) << riga.constData() << "\n" << scritto.constData();
    EXPECT_EQ(scritto.count("; HKEY_LOCAL_MACHINE"), 1);
    Registry r(Hive::LocalMachine);
    ASSERT_TRUE(r.OpenKey(kProgramma, false));
    EXPECT_EQ(r.ReadString(QStringLiteral("DataPath")), QStringLiteral("/dati1"));
    EXPECT_FALSE(r.ValueExists(QStringLiteral("Perso")));
    ASSERT_TRUE(r.OpenKey(QStringLiteral("\\SOFTWARE\\Altro"), false));
    EXPECT_EQ(r.ReadString(QStringLiteral("x")), QStringLiteral("1"));
}

TEST_F(RegistryTest, AnOversizedHiveReadsAsEmptyAndIsNeverOverwritten)
{
    QByteArray grande = "[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\nBinPath=/opt\n";
    grande += QByteArray(17 << 20, 'x');
    writeMachine(grande);
    Registry r(Hive::LocalMachine, true);
    EXPECT_FALSE(r.KeyExists(kProgramma));
    EXPECT_FALSE(r.OpenKey(kProgramma, true));
    EXPECT_EQ(machineFile().size(), grande.size());
}

TEST_F(RegistryTest, ParentKeysExistAndPathsMayBeRelative)
{
    {
        Registry w(Hive::LocalMachine, true);
        ASSERT_TRUE(w.OpenKey(kProgramma + QStringLiteral("\\MRU"), true));
        ASSERT_TRUE(w.WriteString(QStringLiteral("MAIN"), QStringLiteral("x")));
    }
    Registry r(Hive::LocalMachine);
    EXPECT_TRUE(r.KeyExists(QStringLiteral("\\SOFTWARE\\Tessivar")));
    EXPECT_TRUE(r.KeyExists(QStringLiteral("SOFTWARE\\\\Tessivar\\")));
    EXPECT_FALSE(r.KeyExists(QStringLiteral("\\SOFTWARE\\Tessiva")));
    EXPECT_FALSE(r.KeyExists(QStringLiteral("\\SOFTWARE\\Tessivar\\Orvilo 2011")));
    ASSERT_TRUE(r.OpenKey(kProgramma, false));
    EXPECT_TRUE(r.KeyExists(QStringLiteral("MRU")));
    ASSERT_TRUE(r.OpenKey(QStringLiteral("mru"), false));
    EXPECT_EQ(r.CurrentPath(), kProgramma + QStringLiteral("\\mru"));
    EXPECT_EQ(r.ReadString(QStringLiteral("MAIN")), QStringLiteral("x"));
    r.CloseKey();
    EXPECT_FALSE(r.ValueExists(QStringLiteral("MAIN")));
}

TEST_F(RegistryTest, ReadOnlyRegistryRefusesWrites)
{
    writeMachine("[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\nBinPath=/opt/tavrin\n");
    const QByteArray before = machineFile();
    Registry r(Hive::LocalMachine, false);
    EXPECT_TRUE(r.readOnly());
    EXPECT_FALSE(r.OpenKey(kProgramma + QStringLiteral("\\MRU"), true));
    ASSERT_TRUE(r.OpenKey(kProgramma, true)); // an existing key opens
    QString error;
    EXPECT_FALSE(r.WriteString(QStringLiteral("BinPath"), QStringLiteral("/altrove"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(r.ReadString(QStringLiteral("BinPath")), QStringLiteral("/opt/tavrin"));
    EXPECT_EQ(machineFile(), before);
}

TEST_F(RegistryTest, WritesKeepWhatOthersWroteMeanwhile)
{
    Registry a(Hive::LocalMachine, true);
    Registry b(Hive::LocalMachine, true);
    ASSERT_TRUE(a.OpenKey(kProgramma, true));
    ASSERT_TRUE(b.OpenKey(kProgramma, true));
    ASSERT_TRUE(a.WriteString(QStringLiteral("DataPath"), QStringLiteral("/a")));
    ASSERT_TRUE(b.WriteString(QStringLiteral("TempPath"), QStringLiteral("/b")));
    Registry r(Hive::LocalMachine);
    ASSERT_TRUE(r.OpenKey(kProgramma, false));
    EXPECT_EQ(r.ReadString(QStringLiteral("DataPath")), QStringLiteral("/a"));
    EXPECT_EQ(r.ReadString(QStringLiteral("TempPath")), QStringLiteral("/b"));
}

TEST_F(RegistryTest, HivesAreSeparate)
{
    Registry user(Hive::CurrentUser, true);
    ASSERT_TRUE(user.OpenKey(kProgramma, true));
    ASSERT_TRUE(user.WriteString(QStringLiteral("Manutenzione"), QStringLiteral("1")));
    EXPECT_FALSE(Registry(Hive::LocalMachine).KeyExists(kProgramma));
    EXPECT_TRUE(Registry(Hive::CurrentUser).KeyExists(kProgramma));
    EXPECT_FALSE(QFile::exists(registry::hiveFile(Hive::LocalMachine)));
}

TEST_F(RegistryTest, FullAccessFollowsTheMachineHivesWritability)
{
    EXPECT_TRUE(registry::hiveWritable(Hive::LocalMachine)); // no file yet: the folder decides
    writeMachine("[\\SOFTWARE]\n");
    EXPECT_TRUE(registry::fullAccess());
    {
        testsupport::ScopedEnv elsewhere("TAVRIN_REGISTRY", dir.filePath("manca").toUtf8());
        EXPECT_FALSE(registry::hiveWritable(Hive::LocalMachine));
    }
    registry::setFullAccessForTesting(false);
    EXPECT_FALSE(registry::fullAccess());
    registry::setFullAccessForTesting(std::nullopt);
    EXPECT_TRUE(registry::fullAccess());

    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    QFile::setPermissions(registry::hiveFile(Hive::LocalMachine), QFile::ReadOwner);
    EXPECT_FALSE(registry::fullAccess());
    Registry w(Hive::LocalMachine, true);
    ASSERT_TRUE(w.OpenKey(QStringLiteral("\\SOFTWARE"), false));
    EXPECT_FALSE(w.WriteString(QStringLiteral("X"), QStringLiteral("1")));
    EXPECT_EQ(machineFile(), QByteArray("[\\SOFTWARE]\n"));
}

} // namespace
