/*
 * Packs files into a ZIP archive that is written through an open descriptor. packFolder collects
 * the folder's top-level plain files with packableFiles, and entriesOf pairs each name with its
 * path. packArchive opens the target file and hands its descriptor to packEntries, which writes
 * through descriptorSink; packFiles skips the open and writes into the caller's descriptor
 * instead. An empty entry list bypasses libzip and writes the bare end record by hand.
 */
#include "Zip.h"
#include "DescriptorSink.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <sys/stat.h>
#include <zip.h>

namespace zipio {

namespace {

QString zipMessage(zip_t* za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

// An archive without entries is only its end-of-central-directory record
// (libzip writes nothing at all for it).
bool writeEmptyArchive(int fd, QString* error)
{
    // 22 bytes in all: the four-byte signature followed by eighteen zero bytes, so every count,
    // size, offset and comment length in the record is zero.
    QByteArray eocd("PK\x05\x06", 4);
    eocd.append(18, '\0');
    // Truncating and rewinding first matters for packFiles, whose caller's descriptor may already
    // hold data or sit past its start. A short write counts as a failure.
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0
        || ::write(fd, eocd.constData(), size_t(eocd.size())) != eocd.size()) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere l'archivio: %1.").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

} // namespace

QStringList packableFiles(const QString& folder)
{
    namespace fs = std::filesystem;
    QStringList names;
    std::error_code ec;
    // Errors go to `ec` instead of throwing. An unreadable folder ends the loop at once and gives
    // an empty list.
    fs::directory_iterator it(fs::path(QFile::encodeName(folder).toStdString()), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code statError;
        // symlink_status does not follow links, so a link to a plain file is left out. A failed
        // stat skips only that one entry.
        if (!fs::is_regular_file(it->symlink_status(statError)) || statError)
            continue;
        const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().string()));
        if (!name.startsWith(QLatin1Char('.')))
            names << name;
    }
    // Sorting gives a fixed entry order, whatever order the directory returns.
    names.sort();
    return names;
}

namespace {

QList<PackEntry> entriesOf(const QString& folder, const QStringList& names)
{
    const QDir dir(folder);
    QList<PackEntry> entries;
    for (const QString& name : names)
        entries.append({dir.filePath(name), name});
    return entries;
}

// On every failure the archive is discarded and false is returned. The descriptor is never closed
// here; that stays with the caller.
bool packEntries(const QList<PackEntry>& entries, int fd, QString* error, const PackLimits& limits, PackStop* stopped)
{
    if (entries.isEmpty())
        return writeEmptyArchive(fd, error);

    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* sink = descriptorSink(fd, &ze, limits, stopped);
    // With ZIP_TRUNCATE, the sink's empty read is taken as a new archive. If the open fails, the
    // sink is freed here; once the open succeeds, the archive owns it.
    zip_t* za = sink ? zip_open_from_source(sink, ZIP_CREATE | ZIP_TRUNCATE, &ze) : nullptr;
    if (!za) {
        if (sink)
            zip_source_free(sink);
        if (error)
            *error = QStringLiteral("Impossibile creare l'archivio: %1.").arg(QString::fromLocal8Bit(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);

    for (const PackEntry& entry : entries) {
        const QByteArray path = QFile::encodeName(entry.path);
        struct stat st {};
        // lstat refuses anything but a plain file at the moment of packing, and it fills `st` for
        // the permission bits below. The file's data is read only when zip_close writes the
        // archive.
        zip_source_t* src = ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)
                                ? zip_source_file(za, path.constData(), 0, -1)
                                : nullptr;
        const zip_int64_t idx = src ? zip_file_add(za, entry.name.toUtf8().constData(), src, ZIP_FL_ENC_GUESS) : -1;
        if (idx < 0) {
            if (error)
                *error = QStringLiteral("Impossibile aggiungere il file \"%1\" all'archivio: %2.")
                             .arg(entry.name, src ? zipMessage(za) : QStringLiteral("file non leggibile"));
            // A source that zip_file_add did not take is still ours to free.
            if (src)
                zip_source_free(src);
            zip_discard(za);
            return false;
        }
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, kDeflateLevel);
        // The Unix type and permission bits go in the high 16 bits; for example, mode 0644 gives
        // (0100000 | 0644) << 16.
        zip_uint32_t attributes = zip_uint32_t(S_IFREG | (st.st_mode & 07777)) << 16;
        if ((st.st_mode & 0222) == 0)
            attributes |= 0x01; // the read-only flag that other tools read
        zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, attributes);
    }

    // zip_close reads every source, deflates it and writes it through the sink, so this is where
    // the size limit and the progress callback act. On failure the handle stays open and must be
    // discarded.
    if (zip_close(za) != 0) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere l'archivio: %1.").arg(zipMessage(za));
        zip_discard(za);
        return false;
    }
    return true;
}

} // namespace

bool packFolder(const QString& folder, const QString& archive, QString* error)
{
    return packArchive(archive, entriesOf(folder, packableFiles(folder)), error);
}

bool packArchive(const QString& archive, const QList<PackEntry>& entries, QString* error, const PackLimits& limits,
                 PackStop* stopped)
{
    if (stopped)
        *stopped = PackStop::None;
    const QByteArray path = QFile::encodeName(archive);
    // O_RDWR is needed because the sink is read as well as written. O_TRUNC replaces any earlier
    // file at that path.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("Impossibile creare l'archivio \"%1\": %2.")
                         .arg(archive, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const bool packed = packEntries(entries, fd, error, limits, stopped);
    // The descriptor is closed whatever packEntries returned, and a failed close also counts as a
    // failed write.
    const bool closed = ::close(fd) == 0;
    if (packed && closed)
        return true;
    // A packing failure keeps its own message; only a failed close gets the errno text.
    if (packed && error)
        *error = QStringLiteral("Impossibile scrivere l'archivio: %1.").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // Nothing half-written stays.
    ::unlink(path.constData());
    return false;
}

bool packFiles(const QString& folder, const QStringList& names, int fd, QString* error)
{
    return packEntries(entriesOf(folder, names), fd, error, {}, nullptr);
}

} // namespace zipio
