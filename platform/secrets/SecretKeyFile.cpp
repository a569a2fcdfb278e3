#include "SecretKeyFile.h"

#include "PrivateFile.h"

#include <QDir>
#include <QFileInfo>

#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace secrets {
namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool readSecretKey(const QString& path, QByteArray* key, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(error, QStringLiteral("Chiave dei segreti non leggibile: %1").arg(systemError()));
    struct stat info {};
    char buffer[kSecretKeySize + 1];
    ssize_t got = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) == 0
        && info.st_uid == ::geteuid())
        got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (got != kSecretKeySize)
        return fail(error, QStringLiteral("Chiave dei segreti danneggiata: %1").arg(path));
    *key = QByteArray(buffer, kSecretKeySize);
    return true;
}

bool createSecretKey(const QString& path, QByteArray* key, QString* error)
{
    QByteArray fresh(kSecretKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), kSecretKeySize) != 1)
        return fail(error, QStringLiteral("Generatore casuale non disponibile"));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(error, QStringLiteral("Impossibile creare la cartella %1").arg(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    bool existed = false;
    if (writePrivateFile(path, fresh, Replace::OnlyIfMissing, error, &existed)) {
        *key = fresh;
        return true;
    }
    // Another process made the key first: use that one.
    if (existed && readSecretKey(path, key, nullptr))
        return true;
    // A damaged key is replaced: what it sealed could not be opened anyway.
    if (!writePrivateFile(path, fresh, Replace::Always, error))
        return false;
    *key = fresh;
    return true;
}

} // namespace secrets
