// The office conversion: the profile URL, and a program that hangs or is
// cancelled killed with everything it started, while the windows stay alive.
#include "richtext/OfficeConverter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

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

} // namespace
