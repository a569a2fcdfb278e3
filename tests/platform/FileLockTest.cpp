#include "tables/FileLock.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(FileLock, SharedLockMakesFileInUseUntilReleased)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("INDICE.DAT"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(tables::fileInUse(path));
    {
        tables::SharedFileLock lock(path);
        ASSERT_TRUE(lock.held());
        EXPECT_TRUE(tables::fileInUse(path));
    }
    EXPECT_FALSE(tables::fileInUse(path));
    EXPECT_FALSE(tables::fileInUse(dir.filePath(QStringLiteral("MANCA.DAT"))));
}

// A lock that moves keeps the file held; one assigned over drops what it held.
TEST(FileLock, MovedLocksKeepHoldingAndAssignedOnesLetGo)
{
    QTemporaryDir dir;
    const QString uno = dir.filePath(QStringLiteral("UNO.DAT"));
    const QString due = dir.filePath(QStringLiteral("DUE.DAT"));
    for (const QString& path : {uno, due}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        tables::SharedFileLock primo(uno);
        tables::SharedFileLock spostato(std::move(primo));
        EXPECT_FALSE(primo.held());
        EXPECT_TRUE(spostato.held());
        EXPECT_TRUE(tables::fileInUse(uno));
        spostato = tables::SharedFileLock(due);
        EXPECT_FALSE(tables::fileInUse(uno));
        EXPECT_TRUE(tables::fileInUse(due));
    }
    EXPECT_FALSE(tables::fileInUse(due));
    {
        tables::ExclusiveFileLock esclusivo;
        ASSERT_EQ(esclusivo.acquire(uno), tables::ExclusiveFileLock::Result::Held);
        tables::ExclusiveFileLock spostato(std::move(esclusivo));
        EXPECT_FALSE(esclusivo.held());
        EXPECT_TRUE(spostato.held());
        tables::ExclusiveFileLock altro;
        EXPECT_EQ(altro.acquire(uno), tables::ExclusiveFileLock::Result::InUse);
        spostato = tables::ExclusiveFileLock();
        EXPECT_EQ(altro.acquire(uno), tables::ExclusiveFileLock::Result::Held);
    }
}

// Another process holding an SQLite-style POSIX record lock (not our flock),
// or a journal left beside the table: the file cannot be held alone.
TEST(FileLock, RecordLocksOfAnotherProcessAndPendingJournalsMeanInUse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("INDICE.DAT"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();

    int pronto[2], fine[2];
    ASSERT_EQ(::pipe(pronto), 0);
    ASSERT_EQ(::pipe(fine), 0);
    const QByteArray nome = QFile::encodeName(path);
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        // A shared lock on one byte, as a reader inside a transaction holds.
        const int fd = ::open(nome.constData(), O_RDONLY);
        struct flock fl {};
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 1073741824 + 2;
        fl.l_len = 510;
        const char esito = (fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0) ? 'y' : 'n';
        (void)!::write(pronto[1], &esito, 1);
        char c;
        (void)!::read(fine[0], &c, 1);
        ::_exit(0);
    }
    char esito = 0;
    ASSERT_EQ(::read(pronto[0], &esito, 1), 1);
    ASSERT_EQ(esito, 'y');
    tables::ExclusiveFileLock lock;
    EXPECT_EQ(lock.acquire(path), tables::ExclusiveFileLock::Result::InUse);
    EXPECT_TRUE(tables::fileInUse(path));
    (void)!::write(fine[1], "x", 1);
    ::waitpid(figlio, nullptr, 0);
    for (int fd : {pronto[0], pronto[1], fine[0], fine[1]})
        ::close(fd);
    EXPECT_FALSE(tables::fileInUse(path));

    // A rollback journal with its header still set: a change to play back.
    QFile diario(path + QStringLiteral("-journal"));
    ASSERT_TRUE(diario.open(QIODevice::WriteOnly));
    diario.write(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, '\0'));
    diario.close();
    EXPECT_EQ(lock.acquire(path), tables::ExclusiveFileLock::Result::PendingChange);
    EXPECT_FALSE(lock.held());
    // Zeroed (a finished change in PERSIST mode), it is harmless.
    ASSERT_TRUE(diario.open(QIODevice::WriteOnly));
    diario.write(QByteArray(512, '\0'));
    diario.close();
    EXPECT_EQ(lock.acquire(path), tables::ExclusiveFileLock::Result::Held);
    // While held, nobody else can take it.
    EXPECT_TRUE(tables::fileInUse(path));
    lock.release();
    EXPECT_FALSE(tables::fileInUse(path));
}
