#include "PrivateFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace secrets {

bool writePrivateFile(const QString& path, const QByteArray& bytes, Replace replace, QString* error, bool* existed)
{
    if (existed)
        *existed = false;
    const auto fail = [&](int code) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code)));
        return false;
    };
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // mode 0600
    if (fd < 0)
        return fail(errno);
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    int code = errno;
    const bool closed = ::close(fd) == 0;
    bool placed = false;
    if (written && closed) {
        if (replace == Replace::Always) {
            placed = ::rename(temporary.constData(), target.constData()) == 0;
        } else {
            // link() never replaces: of two writers, the first one wins.
            placed = ::link(temporary.constData(), target.constData()) == 0;
            if (!placed && errno == EEXIST && existed)
                *existed = true;
        }
        code = errno;
    }
    ::unlink(temporary.constData());
    return placed || fail(code);
}

} // namespace secrets
