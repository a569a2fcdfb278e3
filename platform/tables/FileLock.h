#pragma once
// Advisory locks on table files: every open table holds a shared lock, and a
// file is "in use" when an exclusive lock cannot be taken without waiting.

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

// True when the file exists and some descriptor (in this process or another)
// holds a lock on it.
bool fileInUse(const QString& path);

} // namespace tables
