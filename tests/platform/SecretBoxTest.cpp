// Sealing secrets under the user's key file.

#include "secrets/SecretBox.h"

#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Each test gets a fresh temporary directory; the key file lies under two directories that do not
// exist yet, so the first seal must create them along with the key.
class SecretBoxTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString keyFile() const { return dir.filePath(QStringLiteral("conf/tavrin/secrets.key")); }
};

// Returns only the permission bits; if stat fails the zeroed struct gives 0, which fails every
// mode check.
int modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

TEST_F(SecretBoxTest, SealsAndOpensWithAPrivateKeyFile)
{
    secrets::SecretBox box(keyFile());
    const QString token = QStringLiteral("ya29.tokén-segreto");
    QString sealed, again, opened, error;

    ASSERT_TRUE(box.seal(token, &sealed, &error)) << qPrintable(error);
    ASSERT_TRUE(box.seal(token, &again, &error));
    ASSERT_TRUE(box.open(sealed, &opened, &error)) << qPrintable(error);

    EXPECT_EQ(opened, token);
    // The sealed text must not show the token's plain prefix.
    EXPECT_FALSE(sealed.contains(QStringLiteral("ya29")));
    EXPECT_NE(sealed, again); // a fresh nonce every time
    EXPECT_EQ(modeOf(keyFile()), 0600);
    // After the first seal the key file is exactly 32 bytes and readable only by its owner.
    EXPECT_EQ(QFileInfo(keyFile()).size(), 32);
    QString empty = QStringLiteral("x");
    // Sealing an empty string succeeds and yields an empty string, overwriting what the output
    // held.
    EXPECT_TRUE(box.seal(QString(), &empty));
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(SecretBoxTest, RefusesWhatItDidNotSeal)
{
    secrets::SecretBox box(keyFile());
    QString sealed, opened;
    ASSERT_TRUE(box.seal(QStringLiteral("segreto"), &sealed));
    QString tampered = sealed;
    // Swaps one character near the end between A and B, so the text stays well formed but no
    // longer matches what was sealed.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == u'A' ? u'B' : u'A';

    secrets::SecretBox other(dir.filePath(QStringLiteral("other.key")));
    QString foreign;
    ASSERT_TRUE(other.seal(QStringLiteral("segreto"), &foreign));

    // Each must be refused: tampered text, text sealed under another key, plain text, a bare
    // prefix, a prefix followed by characters outside the encoding, and a truncated seal. The
    // output must be emptied every time.
    for (const QString& bad : {tampered, foreign, QStringLiteral("segreto"), QStringLiteral("enc1:"),
                               QStringLiteral("enc1:!!!"), sealed.left(20)}) {
        opened = QStringLiteral("x");
        EXPECT_FALSE(box.open(bad, &opened)) << qPrintable(bad);
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(SecretBoxTest, ADamagedKeyFileOpensNothingAndIsReplacedOnTheNextSeal)
{
    secrets::SecretBox box(keyFile());
    QString sealed, opened;
    ASSERT_TRUE(box.seal(QStringLiteral("segreto"), &sealed));
    // Replaces the key with five bytes, too short for a key.
    ASSERT_TRUE(testsupport::writeAll(keyFile(), QByteArray("corto")));

    EXPECT_FALSE(box.open(sealed, &opened));
    // The next seal writes a new key in place of the damaged one, so new seals open again while
    // the old seal stays unreadable.
    ASSERT_TRUE(box.seal(QStringLiteral("nuovo"), &sealed));
    ASSERT_TRUE(box.open(sealed, &opened));
    EXPECT_EQ(opened, QStringLiteral("nuovo"));
    EXPECT_EQ(modeOf(keyFile()), 0600);
}

TEST_F(SecretBoxTest, AKeyFileOthersCanReadIsNotTrusted)
{
    secrets::SecretBox box(keyFile());
    QString sealed, opened;
    ASSERT_TRUE(box.seal(QStringLiteral("segreto"), &sealed));
    ::chmod(QFile::encodeName(keyFile()).constData(), 0644);

    // Only the mode changed to 0644, not the key bytes, and that alone makes open refuse.
    EXPECT_FALSE(box.open(sealed, &opened));
}

} // namespace
