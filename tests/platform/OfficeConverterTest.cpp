// The office conversion: the profile URL; the profiles kept in the cache
// folder, one conversion at a time each; and a program that hangs or is
// cancelled killed with everything it started, while the windows stay alive.
#include "richtext/OfficeConverter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <thread>

namespace {

TEST(OfficeConverterTest, ProfileUrlIsFullyEncoded)
{
    const struct {
        const char* folder;
        const char* url;
    } cases[] = {
        {"/tmp/Orvilo Tarvesi-Ab12cd/profilo", "file:///tmp/Orvilo%20Tarvesi-Ab12cd/profilo"},
        {"/home/utente/città è/profilo", "file:///home/utente/citt%C3%A0%20%C3%A8/profilo"},
        {"/tmp/a#b%c?d/profilo", "file:///tmp/a%23b%25c%3Fd/profilo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(richtext::officeProfileUrl(QString::fromUtf8(c.folder)), QString::fromLatin1(c.url)) << c.folder;
}

// True while the process exists and is not a zombie.
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

// An office program that starts a helper of its own and then hangs, as a
// crashed office suite does; it writes both process ids to a file.
class HangingOffice : public ::testing::Test {
protected:
    QTemporaryDir bin;
    QByteArray oldPath;
    QString pidFile;

    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        pidFile = bin.filePath(QStringLiteral("pids"));
        QFile script(bin.filePath(QStringLiteral("soffice")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nsleep 300 &\necho \"$$ $!\" > \"$FAKE_OFFICE_PIDS\"\nsleep 300\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ':' + oldPath);
        qputenv("FAKE_OFFICE_PIDS", pidFile.toUtf8());
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        qunsetenv("FAKE_OFFICE_PIDS");
    }

    QList<qint64> pids()
    {
        QFile f(pidFile);
        QList<qint64> out;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& p : f.readAll().trimmed().split(' '))
                out << p.toLongLong();
        return out;
    }
};

TEST_F(HangingOffice, TimeoutAndCancelKillTheWholeGroupWhileTheWindowsLive)
{
    ASSERT_EQ(richtext::officeProgram(), bin.filePath(QStringLiteral("soffice")));
    for (const bool cancel : {false, true}) {
        QFile::remove(pidFile);
        int ticks = 0;
        bool progressShown = false;
        QTimer window;
        QObject::connect(&window, &QTimer::timeout, [&] {
            ++ticks;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible()) {
                    progressShown = true;
                    if (cancel && ticks > 5 && QFile::exists(pidFile))
                        progress->findChild<QPushButton*>()->click();
                }
        });
        window.start(50);
        QByteArray out;
        QString error;
        EXPECT_FALSE(richtext::convertWithOffice("{\\rtf1 x\\par }", QStringLiteral("rtf"), QStringLiteral("doc"), &out,
                                                 &error, {cancel ? 60000 : 3000}));
        EXPECT_EQ(error, cancel ? QStringLiteral("La conversione con LibreOffice è stata annullata.")
                                : QStringLiteral("La conversione con LibreOffice non si è conclusa in tempo."));
        EXPECT_GT(ticks, 5) << "the window's thread was blocked";
        EXPECT_TRUE(progressShown);
        const QList<qint64> started = pids();
        ASSERT_EQ(started.size(), 2);
        for (qint64 pid : started)
            EXPECT_FALSE(running(pid)) << pid;
    }
}

// An office program that converts by copying the input, makes the profile
// folder it is given and writes that folder's URL to a log; it fails when
// FAKE_OFFICE_EXIT says so.
class FakeOffice : public ::testing::Test {
protected:
    QTemporaryDir bin;
    QTemporaryDir cache;
    QByteArray oldPath;
    QByteArray oldCache;
    QString log;

    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid() && cache.isValid());
        log = bin.filePath(QStringLiteral("profili"));
        QFile script(bin.filePath(QStringLiteral("soffice")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "for a in \"$@\"; do case \"$a\" in -env:UserInstallation=file://*)\n"
                     "  p=\"${a#-env:UserInstallation=file://}\"; mkdir -p \"$p/user\"; echo \"$p\" >> \"$FAKE_OFFICE_LOG\";; esac; done\n"
                     "for a in \"$@\"; do last=\"$a\"; done\n"
                     "while [ $# -gt 0 ]; do [ \"$1\" = --outdir ] && out=\"$2\"; shift; done\n"
                     "b=$(basename \"$last\"); cp \"$last\" \"$out/${b%.*}.doc\"\n"
                     "exit ${FAKE_OFFICE_EXIT:-0}\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        oldPath = qgetenv("PATH");
        oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("PATH", bin.path().toUtf8() + ':' + oldPath);
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        qputenv("FAKE_OFFICE_LOG", log.toUtf8());
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        qputenv("XDG_CACHE_HOME", oldCache);
        qunsetenv("FAKE_OFFICE_LOG");
        qunsetenv("FAKE_OFFICE_EXIT");
    }

    // The profile folder each conversion was given, in order.
    QStringList profiles()
    {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }
    bool convert()
    {
        QByteArray out;
        QString error;
        return richtext::convertWithOffice("{\\rtf1 x\\par }", QStringLiteral("rtf"), QStringLiteral("doc"), &out, &error)
               && out == "{\\rtf1 x\\par }";
    }
};

TEST_F(FakeOffice, TheProfileIsMadeOnceAndKeptInTheCacheFolder)
{
    const QString folder = richtext::officeProfilesFolder();
    ASSERT_TRUE(folder.startsWith(cache.path())) << folder.toStdString();
    ASSERT_TRUE(convert());
    ASSERT_TRUE(convert());
    const QString kept = QDir(folder).filePath(QStringLiteral("profilo-0"));
    EXPECT_EQ(profiles(), QStringList({kept, kept}));
    EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/user")));

    // While a conversion holds that profile, another takes the next one.
    QLockFile held(QDir(folder).filePath(QStringLiteral("profilo-0.lock")));
    ASSERT_TRUE(held.tryLock(0));
    ASSERT_TRUE(convert());
    EXPECT_EQ(profiles().value(2), QDir(folder).filePath(QStringLiteral("profilo-1")));
    held.unlock();

    // A conversion that failed takes its profile away: it may be half made.
    qputenv("FAKE_OFFICE_EXIT", "1");
    EXPECT_FALSE(convert());
    EXPECT_EQ(profiles().value(3), kept);
    EXPECT_FALSE(QFileInfo::exists(kept));
}

// Two conversions by the office suite itself at once: each finishes with its
// own document (a shared profile would hand the second to the first).
TEST(OfficeConverterTest, TwoConversionsAtOnceBothFinish)
{
    if (richtext::officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir cache;
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    QByteArray text[2], out[2];
    QString error[2];
    bool ok[2] = {false, false};
    for (int i = 0; i < 2; ++i)
        text[i] = "{\\rtf1\\ansi Documento numero " + QByteArray::number(i + 1) + "\\par }";
    std::thread other([&] {
        ok[1] = richtext::convertWithOffice(text[1], QStringLiteral("rtf"), QStringLiteral("txt:Text"), &out[1], &error[1]);
    });
    ok[0] = richtext::convertWithOffice(text[0], QStringLiteral("rtf"), QStringLiteral("txt:Text"), &out[0], &error[0]);
    other.join();
    qputenv("XDG_CACHE_HOME", oldCache);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ok[i]) << error[i].toStdString();
        EXPECT_TRUE(out[i].contains("Documento numero " + QByteArray::number(i + 1))) << out[i].constData();
    }
}

} // namespace
