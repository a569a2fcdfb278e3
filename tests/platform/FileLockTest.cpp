#include "tables/FileLock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
