/*
 * Checks the shell helpers: which targets count as addresses, and which codes open and start
 * return for missing files, unknown programs, directories and files without execute permission.
 */
#include "shell/Shell.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(Shell, RecognisesAddresses)
{
    // Schemes match without regard to case. A bare path, a name that only begins with https, and
    // the javascript scheme are not addresses.
    const QList<std::pair<QString, bool>> cases = {
        {QStringLiteral("https://example.org/a"), true}, {QStringLiteral("HTTP://example.org"), true},
        {QStringLiteral("mailto:a@b.it"), true},         {QStringLiteral("file:///tmp/x.pdf"), true},
        {QStringLiteral("/tmp/x.pdf"), false},           {QStringLiteral("https.pdf"), false},
        {QStringLiteral("javascript:alert(1)"), false},
    };
    for (const auto& [target, url] : cases)
        EXPECT_EQ(shell::isUrl(target), url) << qPrintable(target);
}

TEST(Shell, OpeningWhatDoesNotExistSaysFileNotFound)
{
    QTemporaryDir dir;
    EXPECT_EQ(shell::open(QString()), shell::FileNotFound);
    EXPECT_EQ(shell::open(dir.filePath("manca.pdf")), shell::FileNotFound);
    // A file URL is resolved to its path, so a missing file gives FileNotFound just as the bare
    // path does.
    EXPECT_EQ(shell::open(QStringLiteral("file://") + dir.filePath("manca.pdf")), shell::FileNotFound);
}

TEST(Shell, StartsProgramsWithArgumentsAndReportsWhyNot)
{
    QTemporaryDir dir;
    qint64 pid = 0;
    // Success is any code above 32, with the new process id stored. The argument with a space and
    // the one with a semicolon go to true, which ignores them.
    EXPECT_GT(shell::start(QStringLiteral("true"), {QStringLiteral("a b"), QStringLiteral("; rm -rf x")}, dir.path(), &pid),
              32);
    EXPECT_GT(pid, 0);
    EXPECT_EQ(shell::start(dir.filePath("manca"), {}), shell::FileNotFound);
    // A name without a slash is looked up as a program, and an unknown one gives FileNotFound, as
    // does a directory.
    EXPECT_EQ(shell::start(QStringLiteral("programma-che-non-esiste-xyz"), {}), shell::FileNotFound);
    EXPECT_EQ(shell::start(dir.path(), {}), shell::FileNotFound);
    const QString plain = dir.filePath("testo.sh");
    ASSERT_TRUE(testsupport::writeAll(plain, "#!/bin/sh\n"));
    // Readable but not executable, so start reports AccessDenied rather than FileNotFound.
    QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(shell::start(plain, {}), shell::AccessDenied);
}

} // namespace
