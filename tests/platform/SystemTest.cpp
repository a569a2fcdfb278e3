/*
 * Checks process listing and system facts against the running test process and against prepared
 * files in temporary directories. processes, operatingSystemName and memory accept a root
 * directory or file path, so tests point them at hand-made proc entries, os-release and meminfo
 * files. The calls without one read the real system. The locale test needs the process to run
 * under an it_IT locale.
 */
#include "system/Processes.h"
#include "system/SystemInfo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(SystemProcesses, ListHoldsThisProcessWithItsProgramFile)
{
    const QString own = sysinfo::ownExecutable();
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(own, QCoreApplication::applicationFilePath());
    const qint64 pid = QCoreApplication::applicationPid();
    bool found = false;
    for (const sysinfo::Process& p : sysinfo::processes()) {
        if (p.pid == pid) {
            found = true;
            EXPECT_EQ(p.executable, own);
            // The name is the program file's base name, here the test binary.
            EXPECT_EQ(p.name, QStringLiteral("platform_tests"));
        }
    }
    EXPECT_TRUE(found);
}

TEST(SystemProcesses, ReplacedProgramFilesAndUnreadableLinksAreHandled)
{
    QTemporaryDir proc;
    QDir root(proc.path());
    ASSERT_TRUE(root.mkpath("101") && root.mkpath("202") && root.mkpath("self") && root.mkpath("303"));
    // The link target ends with the marker Linux appends for a replaced program file. The link
    // points nowhere real, so only its text is read.
    ASSERT_TRUE(QFile::link("/opt/tavrin/bin/tavrin (deleted)", proc.filePath("101/exe")));
    ASSERT_TRUE(testsupport::writeAll(proc.filePath("202/comm"), "kworker/0:1\n")); // no exe link: a kernel thread
    // 303 has neither: it ended while the list was read.

    QList<sysinfo::Process> list = sysinfo::processes(proc.path());
    // Directory order is not fixed, so rows are sorted by pid before checking.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    // The self entry is skipped, and 303, with neither link nor comm file, drops out, leaving two
    // rows.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].pid, 101);
    // The " (deleted)" suffix is removed from the path, and the name is the path's last component.
    EXPECT_EQ(list[0].executable, QStringLiteral("/opt/tavrin/bin/tavrin"));
    EXPECT_EQ(list[0].name, QStringLiteral("tavrin"));
    EXPECT_EQ(list[1].pid, 202);
    EXPECT_TRUE(list[1].executable.isEmpty());
    // Without an exe link the name comes from comm, minus its trailing newline.
    EXPECT_EQ(list[1].name, QStringLiteral("kworker/0:1"));
}

TEST(SystemInfo, OperatingSystemNameFromOsReleaseOrKernel)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("os-release");
    // PRETTY_NAME wins over NAME, with double quotes, single quotes or none removed.
    const QList<std::pair<QByteArray, QString>> cases = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         QStringLiteral("Debian GNU/Linux 12 (bookworm)")},
        {"PRETTY_NAME='Fedora Linux 39'\n", QStringLiteral("Fedora Linux 39")},
        {"PRETTY_NAME=Arch\n", QStringLiteral("Arch")},
    };
    for (const auto& [text, name] : cases) {
        ASSERT_TRUE(testsupport::writeAll(file, text));
        EXPECT_EQ(sysinfo::operatingSystemName(file), name);
    }
    // An empty PRETTY_NAME counts as none, so the result falls back to the kernel description, the
    // same as for a missing file.
    ASSERT_TRUE(testsupport::writeAll(file, "NAME=x\nPRETTY_NAME=\"\"\n"));
    const QString kernel = sysinfo::operatingSystemName(dir.filePath("manca"));
    EXPECT_TRUE(kernel.startsWith(QStringLiteral("Linux "))) << qPrintable(kernel);
    EXPECT_EQ(sysinfo::operatingSystemName(file), kernel);
}

TEST(SystemInfo, MemoryFromMeminfo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("meminfo");
    // Values are in kB and multiplied by 1024; available memory comes from MemAvailable, not
    // MemFree.
    ASSERT_TRUE(testsupport::writeAll(file, "MemTotal:       16303740 kB\nMemFree:  1 kB\nMemAvailable:   9000000 kB\n"));
    const sysinfo::Memory m = sysinfo::memory(file);
    EXPECT_EQ(m.totalBytes, 16303740LL * 1024);
    EXPECT_EQ(m.availableBytes, 9000000LL * 1024);
    // A missing file gives zero totals rather than an error; the default path reads the system's
    // own meminfo.
    EXPECT_EQ(sysinfo::memory(dir.filePath("manca")).totalBytes, 0);
    EXPECT_GT(sysinfo::memory().totalBytes, 0);
}

TEST(SystemInfo, ScreensAndLocale)
{
    const QList<sysinfo::Screen> screens = sysinfo::screens();
    ASSERT_FALSE(screens.isEmpty());
    EXPECT_GT(screens.first().geometry.width(), 0);
    const sysinfo::LocaleInfo l = sysinfo::localeInfo();
    // Under it_IT the decimal point is a comma and groups are separated by a dot.
    EXPECT_EQ(l.name, QStringLiteral("it_IT"));
    EXPECT_EQ(l.decimalPoint, QStringLiteral(","));
    EXPECT_EQ(l.groupSeparator, QStringLiteral("."));
}

} // namespace
