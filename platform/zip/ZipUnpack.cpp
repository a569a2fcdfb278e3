#include "Zip.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace zipio {

namespace {

constexpr zip_uint32_t dosReadOnly = 0x01;
constexpr zip_uint32_t dosDirectory = 0x10;
constexpr size_t bufferSize = 256 * 1024;

QString errnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Closes what it owns on every road out.
struct Handles {
    zip_t* za = nullptr;
    int dirFd = -1;
    ~Handles()
    {
        if (za)
            zip_discard(za);
        if (dirFd >= 0)
            ::close(dirFd);
    }
};

QString openErrorText(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("non è un archivio ZIP");
    case ZIP_ER_INCONS:
        return QStringLiteral("struttura incoerente");
    case ZIP_ER_EXISTS:
        return QStringLiteral("più voci con lo stesso nome");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("archivio su più volumi");
    default: {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return text;
    }
    }
}

enum class EntryKind { File, ReadOnlyFile, Refused };

EntryKind entryKind(zip_t* za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
        return EntryKind::Refused;
    bool readOnly = (attributes & dosReadOnly) != 0;
    if (attributes & dosDirectory)
        return EntryKind::Refused;
    if (opsys == ZIP_OPSYS_UNIX || opsys == ZIP_OPSYS_OS_X) {
        const mode_t mode = mode_t(attributes >> 16);
        if ((mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG)
            return EntryKind::Refused; // links, folders, devices
        if (mode != 0)
            readOnly = readOnly || (mode & 0222) == 0;
    }
    return readOnly ? EntryKind::ReadOnlyFile : EntryKind::File;
}

} // namespace

bool isBareFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool unpackArchive(const QString& archive, const QString& folder, QStringList* refused, QString* error,
                   const UnpackLimits& limits)
{
    const QFileInfo info(archive);
    if (!info.isFile())
        return fail(error, QStringLiteral("Il file \"%1\" non esiste.").arg(archive));
    // libzip would take an empty file for an empty archive.
    if (info.size() == 0)
        return fail(error, QStringLiteral("Il file \"%1\" è vuoto e non contiene un documento.").arg(archive));

    Handles h;
    int openError = 0;
    h.za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &openError);
    if (!h.za) {
        return fail(error, QStringLiteral("Il file \"%1\" non è un archivio valido o è danneggiato (%2).")
                               .arg(archive, openErrorText(openError)));
    }
    h.dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (h.dirFd < 0)
        return fail(error, QStringLiteral("Impossibile aprire la cartella \"%1\": %2.").arg(folder, errnoText(errno)));

    const zip_int64_t count = zip_get_num_entries(h.za, 0);
    if (count < 0 || count > limits.maxEntries)
        return fail(error, QStringLiteral("L'archivio \"%1\" contiene troppe voci.").arg(archive));

    std::vector<char> buffer(bufferSize);
    qint64 total = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        const char* rawName = zip_get_name(h.za, i, ZIP_FL_ENC_GUESS);
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        const EntryKind kind = entryKind(h.za, i);
        if (!isBareFileName(name) || kind == EntryKind::Refused) {
            if (refused)
                *refused << name;
            continue;
        }
        zip_stat_t st;
        if (zip_stat_index(h.za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return fail(error, QStringLiteral("La voce \"%1\" dell'archivio \"%2\" è danneggiata.").arg(name, archive));
        if (st.size > zip_uint64_t(limits.maxTotalBytes - total))
            return fail(error, QStringLiteral("L'archivio \"%1\" supera la dimensione massima consentita.").arg(archive));

        // O_EXCL and O_NOFOLLOW: a repeated name or anything already lying in
        // the folder is never overwritten or followed.
        const QByteArray fsName = QFile::encodeName(name);
        const int fd = ::openat(h.dirFd, fsName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == ELOOP) {
                if (refused)
                    *refused << name;
                continue;
            }
            return fail(error, QStringLiteral("Impossibile scrivere il file \"%1\": %2.").arg(name, errnoText(errno)));
        }

        zip_file_t* zf = zip_fopen_index(h.za, i, 0);
        QString failure;
        qint64 written = 0;
        if (!zf)
            failure = QString::fromLocal8Bit(zip_strerror(h.za));
        while (zf && failure.isEmpty()) {
            const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
            if (n < 0) {
                failure = QString::fromLocal8Bit(zip_file_strerror(zf));
                break;
            }
            if (n == 0)
                break;
            written += n;
            if (zip_uint64_t(written) > st.size) {
                failure = QStringLiteral("dimensione diversa da quella dichiarata");
                break;
            }
            for (qint64 off = 0; off < n;) {
                const ssize_t w = ::write(fd, buffer.data() + off, size_t(n - off));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    failure = errnoText(errno);
                    break;
                }
                off += w;
            }
        }
        if (zf)
            zip_fclose(zf);
        struct stat created {};
        if (failure.isEmpty() && kind == EntryKind::ReadOnlyFile && ::fstat(fd, &created) == 0)
            ::fchmod(fd, created.st_mode & 07555);
        if (::close(fd) != 0 && failure.isEmpty())
            failure = errnoText(errno);
        if (!failure.isEmpty()) {
            ::unlinkat(h.dirFd, fsName.constData(), 0);
            return fail(error, QStringLiteral("Impossibile estrarre la voce \"%1\" dell'archivio \"%2\": %3.")
                                   .arg(name, archive, failure));
        }
        total += written;
    }
    return true;
}

} // namespace zipio
