// Tokens kept between runs: sealed in a private INI file written whole.

#include "CloudFixture.h"

#include "TokenFile.h"

#include "secrets/SecretBox.h"

#include <QDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kNames[] = {QStringLiteral("ACCESS_TOKEN"),      QStringLiteral("AUTH_TOKEN"),
                          QStringLiteral("ACCESS_TOKEN_SECRET"), QStringLiteral("AUTH_TOKEN_SECRET"),
                          QStringLiteral("REFRESH_TOKEN"),     QStringLiteral("EXTRA_DATA")};

// A folder nobody may write into, root included (immutable flag), while it lives.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        ::chmod(m_path.constData(), 0500);
        if (::geteuid() == 0)
            m_immutable = setImmutable(true);
    }
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            setImmutable(false);
        ::chmod(m_path.constData(), 0700);
    }
    bool holds() const { return ::geteuid() != 0 || m_immutable; }

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    QByteArray m_path;
    bool m_immutable = false;
};

int modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

class TokensTest : public CloudFixture {
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        QDir().mkpath(path(QStringLiteral("tokens")));
        tokenFile = path(QStringLiteral("tokens/GDTOKENS.INI"));
        client->PersistTokens().Section = QStringLiteral("TOKENS");
        client->PersistTokens().Key = tokenFile;
    }
    void fill(TCloudBase& c)
    {
        c.FToken_Access = QStringLiteral("ya29.ACCESS-àèì");
        c.FToken_Auth = QStringLiteral("4/AUTHCODE");
        c.FToken_Access_Secret = QStringLiteral("ACCSEGRETO");
        c.FToken_Auth_Secret = QStringLiteral("AUTHSEGRETO");
        c.FToken_Refresh = QStringLiteral("1//RINNOVO");
    }
    QString tokenFile;
};

TEST_F(TokensTest, SavedTokensArePrivateSealedAndLoadBack)
{
    fill(*client);
    ASSERT_TRUE(client->SaveTokens()) << qPrintable(client->LastErrorText());

    EXPECT_EQ(modeOf(tokenFile), 0600);
    const QByteArray bytes = testsupport::readAll(tokenFile);
    for (const char* secret : {"ya29", "AUTHCODE", "ACCSEGRETO", "AUTHSEGRETO", "RINNOVO"})
        EXPECT_FALSE(bytes.contains(secret)) << secret;
    const IniEntries entries = ReadIniSection(tokenFile, QStringLiteral("TOKENS"));
    ASSERT_EQ(entries.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(entries[i].first, kNames[i]);

    TCloudStorageWin other;
    other.SetPersistTokens(client->PersistTokens());
    ASSERT_TRUE(other.LoadTokens());
    EXPECT_EQ(other.FToken_Access, client->FToken_Access);
    EXPECT_EQ(other.FToken_Auth, client->FToken_Auth);
    EXPECT_EQ(other.FToken_Access_Secret, client->FToken_Access_Secret);
    EXPECT_EQ(other.FToken_Auth_Secret, client->FToken_Auth_Secret);
    EXPECT_EQ(other.FToken_Refresh, client->FToken_Refresh);
}

TEST_F(TokensTest, ClearTokensLeavesSixEmptyEntries)
{
    fill(*client);
    ASSERT_TRUE(client->SaveTokens());
    ASSERT_TRUE(client->ClearTokens());

    EXPECT_TRUE(client->FToken_Access.isEmpty());
    EXPECT_TRUE(client->FToken_Refresh.isEmpty());
    const IniEntries entries = ReadIniSection(tokenFile, QStringLiteral("TOKENS"));
    ASSERT_EQ(entries.size(), 6);
    for (const auto& [name, value] : entries)
        EXPECT_TRUE(value.isEmpty()) << qPrintable(name);
}

TEST_F(TokensTest, BadValuesLoadEmpty)
{
    fill(*client);
    ASSERT_TRUE(client->SaveTokens());
    const IniEntries saved = ReadIniSection(tokenFile, QStringLiteral("TOKENS"));
    // Missing entries, garbage, a clear value and a value sealed under another key.
    QString error;
    QString foreign;
    secrets::SecretBox(path(QStringLiteral("other.key"))).seal(QStringLiteral("x"), &foreign);
    ASSERT_TRUE(WriteIniSection(tokenFile, QStringLiteral("TOKENS"),
                                {{QStringLiteral("ACCESS_TOKEN"), QStringLiteral("enc1:garbage")},
                                 {QStringLiteral("AUTH_TOKEN"), QStringLiteral("in chiaro")},
                                 {QStringLiteral("ACCESS_TOKEN_SECRET"), foreign},
                                 {QStringLiteral("REFRESH_TOKEN"), saved[4].second}},
                                &error));
    fill(*client);

    ASSERT_TRUE(client->LoadTokens());
    EXPECT_TRUE(client->FToken_Access.isEmpty());
    EXPECT_TRUE(client->FToken_Auth.isEmpty());
    EXPECT_TRUE(client->FToken_Access_Secret.isEmpty());
    EXPECT_TRUE(client->FToken_Auth_Secret.isEmpty());
    EXPECT_EQ(client->FToken_Refresh, QStringLiteral("1//RINNOVO"));

    // A damaged key file: every value loads empty.
    ASSERT_TRUE(testsupport::writeAll(secrets::defaultKeyFile(), QByteArray("rotto")));
    ASSERT_TRUE(client->LoadTokens());
    EXPECT_TRUE(client->FToken_Refresh.isEmpty());
}

TEST_F(TokensTest, AFolderThatCannotBeWrittenKeepsTheOldFile)
{
    fill(*client);
    ASSERT_TRUE(client->SaveTokens());
    const QByteArray before = testsupport::readAll(tokenFile);
    {
        ReadOnlyFolder locked(path(QStringLiteral("tokens")));
        if (!locked.holds())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        client->FToken_Access = QStringLiteral("nuovo");
        EXPECT_FALSE(client->SaveTokens());
        EXPECT_FALSE(client->LastErrorText().isEmpty());
    }
    EXPECT_EQ(testsupport::readAll(tokenFile), before);
    EXPECT_EQ(QDir(path(QStringLiteral("tokens"))).entryList(QDir::Files).size(), 1);
}

TEST_F(TokensTest, TheTokenFolderIsMadeInTheUsersConfiguration)
{
    const QString file = CloudSettings::tokenFilePath(QStringLiteral("DBTOKENS.INI"));
    EXPECT_TRUE(file.startsWith(path(QStringLiteral("config/"))));
    client->PersistTokens().Key = file;
    fill(*client);
    ASSERT_TRUE(client->SaveTokens()) << qPrintable(client->LastErrorText());
    EXPECT_EQ(modeOf(file), 0600);
}

TEST_F(TokensTest, NoStoreWithoutKeyOrSection)
{
    client->PersistTokens().Section.clear();
    fill(*client);
    EXPECT_TRUE(client->SaveTokens());
    EXPECT_FALSE(QFile::exists(tokenFile));
}

} // namespace
