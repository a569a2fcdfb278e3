#include "FileLock.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tables {

namespace {

// A record lock over the whole file, owned by the open file description: it
// conflicts with the POSIX locks SQLite takes, even those of this process.
bool wholeFileRecordLock(int fd, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

qint64 sizeOf(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return qint64(st.st_size);
}

// A rollback journal needs playing back when its header is not zeroed
// (journal_mode PERSIST zeroes it once the change is complete).
bool journalIsHot(const QByteArray& journal)
{
    if (sizeOf(journal) <= 0)
        return false;
    const int fd = ::open(journal.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return true; // present but unreadable: take no chance
    std::array<unsigned char, 8> header {};
    const ssize_t n = ::read(fd, header.data(), header.size());
    ::close(fd);
    if (n <= 0)
        return n < 0;
    for (ssize_t i = 0; i < n; ++i)
        if (header[size_t(i)] != 0)
            return true;
    return false;
}

} // namespace

void LockDescriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

bool SharedFileLock::acquire(const QString& path)
{
    release();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd.reset(fd);
    return true;
}

void SharedFileLock::release()
{
    if (m_fd.valid()) {
        ::flock(m_fd.get(), LOCK_UN);
        m_fd.reset();
    }
}

ExclusiveFileLock::Result ExclusiveFileLock::acquire(const QString& path)
{
    release();
    const QByteArray name = QFile::encodeName(path);
    // Read-write, because an OFD write lock needs a descriptor open for writing;
    // a file we may only read is still checked with a read lock.
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    const bool writable = fd >= 0;
    if (!writable)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Result::Missing : Result::InUse;
    // flock locks belong to the open file description, so a fresh descriptor
    // conflicts with the tables this very process holds open.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !wholeFileRecordLock(fd, writable ? F_WRLCK : F_RDLCK)) {
        ::close(fd);
        return Result::InUse;
    }
    // Checked under the lock: no writer can start a journal now, so what is
    // found here was left by a change under way elsewhere or interrupted.
    if (hasPendingChange(path)) {
        ::close(fd);
        return Result::PendingChange;
    }
    m_fd.reset(fd);
    return Result::Held;
}

bool fileInUse(const QString& path)
{
    ExclusiveFileLock lock;
    const ExclusiveFileLock::Result result = lock.acquire(path);
    return result == ExclusiveFileLock::Result::InUse || result == ExclusiveFileLock::Result::PendingChange;
}

bool hasPendingChange(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return journalIsHot(name + "-journal") || sizeOf(name + "-wal") > 0;
}

} // namespace tables
