// FTP with explicit TLS against a real pyftpdlib server on 127.0.0.1.

#include "FtpsTestServer.h"
#include "net/Ftp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

// Each case pairs a long-format listing line with a name. It is a folder only when the line starts
// with the directory letter, in either case, and its name field equals the whole name. So "a" does
// not match "ba". A name with a space still matches, and a trailing carriage return is ignored. A
// regular file or a symlink is never a folder, even when the link target is the name. A line too
// short to hold a name is never a folder.
TEST(FtpNamesTest, DetailedLinesMarkFoldersOnlyForTheirExactName)
{
    const struct {
        const char* line;
        const char* name;
        bool folder;
    } cases[] = {
        {"drwxr-xr-x   2 utente   utente       4096 Dec 17 09:18 sub", "sub", true},
        {"DRWXR-XR-X   2 UTENTE   UTENTE       4096 DEC 17 09:18 ARCHIVIO", "ARCHIVIO", true},
        {"drwxr-xr-x   2 utente   utente       4096 Dec 17 09:18 ba", "a", false},
        {"drwxr-xr-x   2 utente   utente       4096 Dec 17 09:18 ba", "ba", true},
        {"drwxr-xr-x   2 utente   utente       4096 Dec 17 09:18 due parole", "due parole", true},
        {"drwxr-xr-x   2 utente   utente       4096 Dec 17 09:18 sub\r", "sub", true},
        {"-rw-r--r--   1 utente   utente        512 Dec 17 09:18 sub", "sub", false},
        {"lrwxrwxrwx   1 utente   utente          3 Dec 17 09:18 link -> sub", "link", false},
        {"lrwxrwxrwx   1 utente   utente          3 Dec 17 09:18 link -> sub", "sub", false},
        {"d", "", false},
    };
    // The streamed line and name show which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(net::listingLineIsFolder(QString::fromUtf8(c.line), QString::fromUtf8(c.name)), c.folder)
            << c.line << " / " << c.name;
}

TEST(FtpNamesTest, NamesFoldersAndHosts)
{
    // "..x" passes because only the exact names "." and ".." are refused. A backslash counts as a
    // separator just like a slash, and CR or LF inside a name is refused.
    for (const char* good : {"PROVA.QK5", "report.qk5", "a b.qk5", "..x"})
        EXPECT_TRUE(net::isBareFileName(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", ".", "..", "a/b", "..\\x", "../x", "a\rb", "a\nb"})
        EXPECT_FALSE(net::isBareFileName(QString::fromUtf8(bad))) << bad;

    // Empty and "." segments are dropped, ".." removes the segment before it, and the trailing
    // slash goes.
    EXPECT_EQ(net::normalizeFtpFolder(QStringLiteral("/a/b/../c/")), QStringLiteral("/a/c"));
    // The second ".." would climb above the root, so it stops at "/" instead of failing.
    EXPECT_EQ(net::normalizeFtpFolder(QStringLiteral("/sub/../..")), QStringLiteral("/"));
    EXPECT_EQ(net::normalizeFtpFolder(QStringLiteral("//a/./b//")), QStringLiteral("/a/b"));
    // An empty folder means the root.
    EXPECT_EQ(net::normalizeFtpFolder(QString()), QStringLiteral("/"));

    // A bare name, an IPv4 address with a port and a bracketed IPv6 address with a port are all
    // accepted.
    for (const char* good : {"ftp.example.org", "127.0.0.1:2121", "server", "[::1]:21"})
        EXPECT_TRUE(net::isFtpHost(QString::fromUtf8(good))) << good;
    // Refused inputs include a scheme, a path, a user part, port 0 or a port above 65535, an empty
    // string and an embedded space.
    for (const char* bad : {"ftp://ftp.example.org", "ftp.example.org/docs", "utente@host", "host:0", "host:99999",
                            "", "ho st"})
        EXPECT_FALSE(net::isFtpHost(QString::fromUtf8(bad))) << bad;
}

// root is the folder the server serves, and local is the client side. server is held by pointer so
// that FtpFaultTest can build its own server after a different setup.
class FtpTest : public ::testing::Test {
protected:
    QTemporaryDir root, local;
    std::unique_ptr<fakes::FtpsTestServer> server;

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid() && local.isValid());
        // mkpath creates "sub" and its nested folder in one call. That nested folder is the one
        // the listing test expects to find marked as a folder.
        QDir(root.path()).mkpath(QStringLiteral("sub/dentro"));
        write(root.filePath(QStringLiteral("sub/PROVA.QK5")), "documento di prova");
        write(root.filePath(QStringLiteral("sub/report.qk5")), "minuscolo");
        server = std::make_unique<fakes::FtpsTestServer>(root.path().toStdString());
        // The first user gets the full permission string. The second gets only the three letters
        // that the upload-refusal test relies on, so it lacks write rights.
        server->addUser("utente", "segreta", "elradfmwMT");
        server->addUser("lettore", "lettura", "elr");
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
    }

    // ASSERT_TRUE inside a void helper returns only from the helper. A failed open records a
    // failure, but the calling test keeps running.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // An unreadable or missing file reads as empty, so a later comparison fails instead of
    // crashing.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The server's CA file is what lets TLS verification accept the test certificate. The defaults
    // log in as the full-rights user.
    net::FtpOptions options(const char* user = "utente", const char* password = "segreta") const
    {
        net::FtpOptions o;
        o.host = QString::fromStdString(server->hostAndPort());
        o.userName = QString::fromUtf8(user);
        o.password = QString::fromUtf8(password);
        o.caFile = QString::fromStdString(server->caFile());
        return o;
    }
};

TEST_F(FtpTest, LoginListsAndDownloads)
{
    net::FtpClient wrong(options("utente", "sbagliata"));
    QString folder, error;
    // A rejected password must be reported as a Login failure, distinct from the Transfer category
    // used for connection and data faults.
    EXPECT_FALSE(wrong.login(&folder, &error));
    EXPECT_EQ(wrong.lastFailure(), net::FtpFailure::Login) << error.toStdString();

    net::FtpClient client(options());
    ASSERT_TRUE(client.login(&folder, &error)) << error.toStdString();
    EXPECT_EQ(folder, QStringLiteral("/"));

    QStringList names, lines;
    ASSERT_TRUE(client.listNames(QStringLiteral("/sub"), &names, &error)) << error.toStdString();
    // The server's order of names is not fixed, so the names are sorted before comparing.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("PROVA.QK5"), QStringLiteral("dentro"), QStringLiteral("report.qk5")}));
    ASSERT_TRUE(client.listDetails(QStringLiteral("/sub"), &lines, &error)) << error.toStdString();
    // The three entries are two documents and the nested folder. Exactly one line must be
    // recognised as that folder.
    ASSERT_EQ(lines.size(), 3);
    int folders = 0;
    for (const QString& line : lines)
        folders += net::listingLineIsFolder(line, QStringLiteral("dentro")) ? 1 : 0;
    EXPECT_EQ(folders, 1);

    int events = 0;
    qint64 last = 0;
    // The comma expression counts the event, keeps the latest byte count and returns true so the
    // transfer goes on.
    client.setProgress([&](qint64 done, qint64) { return ++events, last = done, true; });
    const QString target = local.filePath(QStringLiteral("PROVA.QK5"));
    // The target already holds different bytes, so the check that follows proves the download
    // replaced it and left no ".part" behind.
    write(target, "vecchio");
    ASSERT_TRUE(client.download(QStringLiteral("/sub"), QStringLiteral("PROVA.QK5"), target, &error))
        << error.toStdString();
    EXPECT_EQ(read(target), QByteArray("documento di prova"));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
    EXPECT_GT(events, 0);
    // 18 is the byte length of the text written into sub/PROVA.QK5 in SetUp. The last progress
    // report must equal the full size.
    EXPECT_EQ(last, 18);

    // A missing file leaves neither a file nor its ".part".
    const QString missing = local.filePath(QStringLiteral("MANCA.QK5"));
    EXPECT_FALSE(client.download(QStringLiteral("/sub"), QStringLiteral("MANCA.QK5"), missing, &error));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(missing + QStringLiteral(".part")));
    // Names from elsewhere never leave the folder.
    EXPECT_FALSE(client.download(QStringLiteral("/sub"), QStringLiteral("../x"), missing, &error));
    // The name "../x" is refused as InvalidRequest, the same category as a malformed host, rather
    // than as a server-side Transfer failure.
    EXPECT_EQ(client.lastFailure(), net::FtpFailure::InvalidRequest);
}

TEST_F(FtpTest, UploadReplacesThroughPartFileAndRefusalKeepsTheOldCopy)
{
    const QString source = local.filePath(QStringLiteral("nuovo.qk5"));
    write(source, QByteArray(300000, 'x'));
    net::FtpClient client(options());
    QString folder, error;
    ASSERT_TRUE(client.login(&folder, &error)) << error.toStdString();
    ASSERT_TRUE(client.upload(source, QStringLiteral("/sub"), QStringLiteral("PROVA.QK5"), &error))
        << error.toStdString();
    // The 300000-byte upload must fully replace the shorter document that was there, with its
    // temporary ".part" gone afterwards.
    EXPECT_EQ(read(root.filePath(QStringLiteral("sub/PROVA.QK5"))), QByteArray(300000, 'x'));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("sub/PROVA.QK5.part"))));

    ASSERT_TRUE(client.rename(QStringLiteral("/sub"), QStringLiteral("PROVA.QK5"), QStringLiteral("ALTRO.QK5"), &error))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("sub/ALTRO.QK5"))));

    // A user without write rights: STOR is refused and the server copy stays.
    net::FtpClient reader(options("lettore", "lettura"));
    ASSERT_TRUE(reader.login(&folder, &error)) << error.toStdString();
    // The source gets new content, so any change the refused upload made to report.qk5 would show
    // in the final comparison.
    write(source, "altro contenuto");
    EXPECT_FALSE(reader.upload(source, QStringLiteral("/sub"), QStringLiteral("report.qk5"), &error));
    // A refused STOR is a Transfer failure, not a Login one: the login itself succeeded.
    EXPECT_EQ(reader.lastFailure(), net::FtpFailure::Transfer);
    EXPECT_EQ(read(root.filePath(QStringLiteral("sub/report.qk5"))), QByteArray("minuscolo"));
}

TEST_F(FtpTest, AListingThatNeverEndsStopsAtItsCap)
{
    // This second server serves the same root but streams a listing that never ends. The fixture's
    // normal server is left untouched.
    fakes::FtpsTestServer endless(root.path().toStdString());
    endless.addUser("utente", "segreta", "elr");
    endless.setEndlessListing(true);
    std::string startError;
    ASSERT_TRUE(endless.start(&startError)) << startError;
    net::FtpOptions o = options();
    o.host = QString::fromStdString(endless.hostAndPort());
    // Both a small cap and the library's default cap must stop the endless listing with the same
    // error.
    for (const qint64 cap : {qint64(256 * 1024), net::kListingBytes}) {
        o.maxListingBytes = cap;
        net::FtpClient client(o);
        QString folder, error;
        ASSERT_TRUE(client.login(&folder, &error)) << error.toStdString();
        // The entry placed in the list beforehand detects whether a failed listing appends partial
        // names to the caller's list. Both calls must leave it exactly as it was.
        QStringList lines{QStringLiteral("prima")};
        EXPECT_FALSE(client.listNames(QStringLiteral("/sub"), &lines, &error));
        EXPECT_EQ(error, net::kReplyTooLong);
        EXPECT_EQ(client.lastFailure(), net::FtpFailure::Transfer);
        EXPECT_FALSE(client.listDetails(QStringLiteral("/sub"), &lines, &error));
        EXPECT_EQ(error, net::kReplyTooLong);
        EXPECT_EQ(lines, QStringList{QStringLiteral("prima")});
    }
}

TEST_F(FtpTest, PlainServerUnknownAuthorityAndBadHostAreRefused)
{
    // This server speaks plain FTP without TLS, and the client must refuse to log in.
    fakes::FtpsTestServer plain(root.path().toStdString(), fakes::TestCertificateAuthority::shared(),
                                fakes::FtpsTestServer::Security::Plain);
    plain.addUser("utente", "segreta", "elr");
    std::string startError;
    ASSERT_TRUE(plain.start(&startError)) << startError;
    net::FtpOptions o = options();
    o.host = QString::fromStdString(plain.hostAndPort());
    QString folder, error;
    EXPECT_FALSE(net::FtpClient(o).login(&folder, &error));

    // A newly made authority signs this server's certificate. The client still trusts only the
    // shared authority's CA file, so verification fails and is reported as Transfer.
    fakes::TestCertificateAuthority stranger;
    fakes::FtpsTestServer unknown(root.path().toStdString(), stranger);
    unknown.addUser("utente", "segreta", "elr");
    ASSERT_TRUE(unknown.start(&startError)) << startError;
    o.host = QString::fromStdString(unknown.hostAndPort());
    net::FtpClient client(o);
    EXPECT_FALSE(client.login(&folder, &error));
    EXPECT_EQ(client.lastFailure(), net::FtpFailure::Transfer);

    o.host = QStringLiteral("ftp://") + QString::fromStdString(server->hostAndPort());
    net::FtpClient scheme(o);
    EXPECT_FALSE(scheme.login(&folder, &error));
    EXPECT_EQ(scheme.lastFailure(), net::FtpFailure::InvalidRequest);
}

// A server with a fault of its own, over a folder with one large document.
class FtpFaultTest : public FtpTest {
protected:
    // Each fault is set to strike after 64 KiB, so part of this 1 MiB document moves before the
    // fault.
    static constexpr qint64 kSize = 1024 * 1024;

    // This override does not call FtpTest::SetUp, so no server runs and no "sub" folder exists
    // until a test calls start. The served document and the local upload source are filled with
    // different bytes.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid() && local.isValid());
        write(root.filePath(QStringLiteral("GRANDE.QK5")), QByteArray(kSize, 'g'));
        write(local.filePath(QStringLiteral("grande.qk5")), QByteArray(kSize, 'l'));
    }
    // fault is a pointer to a server member that takes a byte count. It is applied before start so
    // the server is configured with it. Passing nullptr gives a server without a fault.
    void start(void (fakes::FtpsTestServer::*fault)(long long) = nullptr)
    {
        server = std::make_unique<fakes::FtpsTestServer>(root.path().toStdString());
        server->addUser("utente", "segreta", "elradfmwMT");
        if (fault)
            ((*server).*fault)(64 * 1024);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
    }
    // The count covers the recorded commands that begin with the command followed by a space.
    // rfind(…, 0) == 0 is a prefix test, and the space keeps longer command names with the same
    // start from matching.
    int count(const std::string& command) const
    {
        const auto lines = server->commands();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.rfind(command + " ", 0) == 0; }));
    }
};

TEST_F(FtpFaultTest, ADownloadThatStallsMidWayEndsOnceNoByteCameForTheLimit)
{
    start(&fakes::FtpsTestServer::setPauseAfter);
    net::FtpOptions o = options();
    // A one-second stall limit lets the paused transfer end quickly. The expected message embeds
    // this number.
    o.limits.stallSeconds = 1;
    net::FtpClient client(o);
    QString folder, error;
    ASSERT_TRUE(client.login(&folder, &error)) << error.toStdString();
    qint64 received = 0;
    client.setProgress([&](qint64 done, qint64) { return received = done, true; });
    const QString target = local.filePath(QStringLiteral("GRANDE.QK5"));
    EXPECT_FALSE(client.download(QStringLiteral("/"), QStringLiteral("GRANDE.QK5"), target, &error));
    EXPECT_EQ(client.lastFailure(), net::FtpFailure::Transfer);
    EXPECT_EQ(error, QStringLiteral("Il server non risponde: nessun dato ricevuto negli ultimi 1 secondi"));
    // The stall came after some data, so progress must have moved but stopped short of the full 1
    // MiB.
    EXPECT_GT(received, 0);
    EXPECT_LT(received, kSize);
    // No target file existed before the download, so a failed download must create neither the
    // file nor its ".part".
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
}

TEST_F(FtpFaultTest, AnUploadCutShortLeavesNoPartOnTheServer)
{
    start(&fakes::FtpsTestServer::setDropAfter);
    net::FtpClient client(options());
    QString folder, error;
    ASSERT_TRUE(client.login(&folder, &error)) << error.toStdString();
    EXPECT_FALSE(client.upload(local.filePath(QStringLiteral("grande.qk5")), QStringLiteral("/"),
                               QStringLiteral("NUOVO.QK5"), &error));
    EXPECT_EQ(client.lastFailure(), net::FtpFailure::Transfer);
    // One STOR shows the failed upload was not retried. One DELE shows the client removed its
    // partial file from the server after the drop.
    EXPECT_EQ(count("STOR"), 1);
    EXPECT_EQ(count("DELE"), 1);
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("NUOVO.QK5.part"))));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("NUOVO.QK5"))));
    // A download cut the same way is no document either.
    const QString target = local.filePath(QStringLiteral("GRANDE.QK5"));
    EXPECT_FALSE(client.download(QStringLiteral("/"), QStringLiteral("GRANDE.QK5"), target, &error));
    EXPECT_FALSE(QFileInfo::exists(target));
    // The error text must not contain "transfer" in any case. An untranslated detail such as
    // "transfer closed with … bytes remaining" would fail this check.
    EXPECT_FALSE(error.contains(QLatin1String("transfer"), Qt::CaseInsensitive)) << error.toStdString();
}

TEST_F(FtpFaultTest, TheCancelSwitchStopsAnOperationOnAServerThatStopped)
{
    start();
    net::FtpOptions o = options();
    // With a one-hour stall limit, only the cancel switch can end the wait on the paused server.
    o.limits.stallSeconds = 3600;
    net::FtpClient client(o);
    QString folder, error;
    ASSERT_TRUE(client.login(&folder, &error)) << error.toStdString();
    server->pause();
    // Pulled from the window's loop while the worker waits on the silent server.
    QTimer::singleShot(0, [cancel = o.cancel] { cancel.request(); });
    const QString target = local.filePath(QStringLiteral("GRANDE.QK5"));
    EXPECT_FALSE(client.download(QStringLiteral("/"), QStringLiteral("GRANDE.QK5"), target, &error));
    EXPECT_EQ(client.lastFailure(), net::FtpFailure::Cancelled);
    EXPECT_EQ(error, QStringLiteral("Trasferimento annullato"));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
    server->resume();
    // The switch stays pulled until reset, and a pulled switch would stop the retry at once. The
    // retry also shows that a cancelled client can still complete a full download.
    o.cancel.reset();
    ASSERT_TRUE(client.download(QStringLiteral("/"), QStringLiteral("GRANDE.QK5"), target, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(target).size(), kSize);
}

} // namespace
