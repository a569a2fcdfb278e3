#pragma once
// Advisory locks on table files: every open table holds a shared lock, and a
// file is "in use" when it cannot be held alone (ExclusiveFileLock).

#include <QString>

namespace tables {

class SharedFileLock {
public:
    SharedFileLock() = default;
    explicit SharedFileLock(const QString& path) { acquire(path); }
    ~SharedFileLock() { release(); }
    SharedFileLock(const SharedFileLock&) = delete;
    SharedFileLock& operator=(const SharedFileLock&) = delete;
    SharedFileLock(SharedFileLock&& other) noexcept;
    SharedFileLock& operator=(SharedFileLock&& other) noexcept;

    bool acquire(const QString& path);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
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
    ~ExclusiveFileLock() { release(); }
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock(ExclusiveFileLock&& other) noexcept;
    ExclusiveFileLock& operator=(ExclusiveFileLock&& other) noexcept;

    Result acquire(const QString& path);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// True when the file exists and cannot be held alone (see ExclusiveFileLock).
bool fileInUse(const QString& path);

// True when a rollback journal that SQLite would have to play back, or a
// non-empty write-ahead log, lies beside the file.
bool hasPendingChange(const QString& path);

} // namespace tables
