#pragma once
// Advisory locks on table files: every open table holds a shared lock, and a
// file is "in use" when it cannot be held alone (ExclusiveFileLock).

#include <QString>

#include <utility>

namespace tables {

// The open descriptor a lock is held through: it moves, never copies, and
// closing it (on reset or destruction) drops every lock it holds.
class LockDescriptor {
public:
    LockDescriptor() = default;
    ~LockDescriptor() { reset(); }
    LockDescriptor(const LockDescriptor&) = delete;
    LockDescriptor& operator=(const LockDescriptor&) = delete;
    LockDescriptor(LockDescriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    LockDescriptor& operator=(LockDescriptor&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }

    // Closes the descriptor held, if any, and holds fd (-1: none) instead.
    void reset(int fd = -1);
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

class SharedFileLock {
public:
    SharedFileLock() = default;
    explicit SharedFileLock(const QString& path) { acquire(path); }
    ~SharedFileLock() { release(); }
    SharedFileLock(SharedFileLock&& other) noexcept = default;
    SharedFileLock& operator=(SharedFileLock&& other) noexcept = default;

    bool acquire(const QString& path);
    void release();
    bool held() const { return m_fd.valid(); }

private:
    LockDescriptor m_fd;
};

// Holds a table file for this caller alone, so that it can be copied whole.
// Taken only when nobody else uses the file: no flock (this program's open
// tables), no POSIX or open-file-description record lock (any SQLite
// connection, ours or another program's, inside a transaction), and no hot
// rollback journal or write-ahead log beside it (a change that is under way or
// was interrupted). While held, SQLite connections elsewhere get "busy" and
// cannot change the file.
class ExclusiveFileLock {
public:
    enum class Result { Held, Missing, InUse, PendingChange };

    ExclusiveFileLock() = default;
    ExclusiveFileLock(ExclusiveFileLock&& other) noexcept = default;
    ExclusiveFileLock& operator=(ExclusiveFileLock&& other) noexcept = default;

    Result acquire(const QString& path);
    void release() { m_fd.reset(); } // closing drops both the flock and the record lock
    bool held() const { return m_fd.valid(); }

private:
    LockDescriptor m_fd;
};

// True when the file exists and cannot be held alone (see ExclusiveFileLock).
bool fileInUse(const QString& path);

// True when a rollback journal that SQLite would have to play back, or a
// non-empty write-ahead log, lies beside the file.
bool hasPendingChange(const QString& path);

} // namespace tables
