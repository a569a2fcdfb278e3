/*
 * Extracts an archive into a folder in two passes. The first pass judges every entry by its name
 * and attributes and adds its declared size to a running total. Only after that are the accepted
 * entries written, one by one. An early look at the end record rejects archives that declare too
 * many entries before libzip indexes them. Handles keeps the archive and the folder descriptor
 * open for the whole run and closes both on every return, and each file is created relative to
 * that one folder descriptor.
 */
#include "Zip.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace zipio {

namespace {

constexpr zip_uint32_t dosReadOnly = 0x01;
constexpr zip_uint32_t dosDirectory = 0x10;
// Each read from an entry moves at most 256 KiB.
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
    // The archive is opened read-only, so discarding it writes nothing back.
    zip_t* za = nullptr;
    // -1 means that no folder is open.
    int dirFd = -1;
    ~Handles()
    {
        if (za)
            zip_discard(za);
        if (dirFd >= 0)
            ::close(dirFd);
    }
};

// What went wrong in the archive, in the program's own words; `system` is the
// system's error behind a failed read, seek or open.
QString zipErrorText(int code, int system = 0)
{
    const auto withSystem = [system](const QString& text) {
        // The system's own text is appended in parentheses only when a system code is present.
        return system != 0 ? text + QStringLiteral(" (") + errnoText(system) + QLatin1Char(')') : text;
    };
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("non è un archivio ZIP");
    case ZIP_ER_INCONS:
        return QStringLiteral("struttura incoerente");
    case ZIP_ER_EXISTS:
        return QStringLiteral("più voci con lo stesso nome");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("archivio su più volumi");
    case ZIP_ER_CRC:
        return QStringLiteral("i dati non corrispondono al codice di controllo (CRC): la voce è danneggiata");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("i dati compressi sono danneggiati");
    case ZIP_ER_EOF:
        return QStringLiteral("il file finisce prima del previsto: è incompleto");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("metodo di compressione non supportato");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("la voce è cifrata");
    case ZIP_ER_MEMORY:
        return QStringLiteral("memoria insufficiente");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return withSystem(QStringLiteral("errore di lettura"));
    case ZIP_ER_OPEN:
        return withSystem(QStringLiteral("impossibile aprire il file"));
    case ZIP_ER_NOENT:
        return QStringLiteral("file inesistente");
    default:
        return withSystem(QStringLiteral("errore %1 della libreria ZIP").arg(code));
    }
}

QString zipErrorText(zip_error_t* e)
{
    // The second code is passed on only when libzip marks it as an errno value; any other kind
    // would mean nothing to strerror.
    return zipErrorText(zip_error_code_zip(e), zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0);
}

enum class EntryKind { File, ReadOnlyFile, Refused };

EntryKind entryKind(zip_t* za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // An entry whose attributes cannot be read is refused.
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
        return EntryKind::Refused;
    // The DOS attribute byte is honoured whatever system made the entry.
    bool readOnly = (attributes & dosReadOnly) != 0;
    if (attributes & dosDirectory)
        return EntryKind::Refused;
    if (opsys == ZIP_OPSYS_UNIX || opsys == ZIP_OPSYS_OS_X) {
        // Unix-made entries keep their mode in the high 16 bits, which is also how packEntries
        // writes it.
        const mode_t mode = mode_t(attributes >> 16);
        // A type field of zero means that no type was recorded, and the entry is accepted as a
        // plain file.
        if ((mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG)
            return EntryKind::Refused; // links, folders, devices
        // A mode of zero carries no permissions, so only the DOS flag decides in that case.
        if (mode != 0)
            readOnly = readOnly || (mode & 0222) == 0;
    }
    return readOnly ? EntryKind::ReadOnlyFile : EntryKind::File;
}

// The number of entries the end-of-central-directory record declares, read
// before libzip builds its table of every entry; -1 when it cannot be found
// (libzip then judges the file).
qint64 declaredEntryCount(const QString& archive)
{
    QFile f(archive);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const qint64 size = f.size();
    // The record is 22 bytes and may be followed by a comment of up to 0xFFFF bytes, so it lies
    // within this tail. A smaller file is read whole.
    const qint64 tail = qMin<qint64>(size, 22 + 0xFFFF);
    if (!f.seek(size - tail))
        return -1;
    const QByteArray end = f.read(tail);
    // The last match is taken, because the comment could contain an earlier one.
    const qsizetype at = end.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (at < 0 || end.size() - at < 22)
        return -1;
    // Reads `bytes` bytes as little-endian; for example, 0x34 0x12 gives 0x1234.
    auto little = [](const QByteArray& b, qsizetype from, int bytes) {
        quint64 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | quint8(b.at(from + i));
        return v;
    };
    // Offset 10 holds the two-byte count of entries in the whole archive.
    const quint64 count = little(end, at + 10, 2);
    // 0xFFFF marks a count too large for the two-byte field.
    if (count != 0xFFFF)
        return qint64(count);
    // ZIP64: the locator just before the record points at the larger record.
    if (at < 20 || end.mid(at - 20, 4) != QByteArray("PK\x06\x07", 4))
        return -1;
    // Offset 8 of the 20-byte locator holds the eight-byte position of the larger record.
    const quint64 recordAt = little(end, at - 20 + 8, 8);
    if (recordAt > quint64(size) || !f.seek(qint64(recordAt)))
        return -1;
    const QByteArray record = f.read(40);
    if (record.size() < 40 || !record.startsWith(QByteArray("PK\x06\x06", 4)))
        return -1;
    // The eight-byte count sits at offset 32. Values beyond qint64 are clamped, so the comparison
    // with the limit still rejects them.
    const quint64 count64 = little(record, 32, 8);
    return count64 > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(count64);
}

// "2 GB", "512 MB", "800 KB": the size a limit names in a message.
QString sizeText(qint64 bytes)
{
    // Whole gigabytes only: 2 << 30 gives "2 GB", while 1.5 GB falls through to megabytes.
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return QStringLiteral("%1 GB").arg(bytes >> 30);
    if (bytes >= (qint64(1) << 20))
        return QStringLiteral("%1 MB").arg((bytes + (qint64(1) << 19)) >> 20);
    // Rounded up: 819200 gives 800, and any size from 1 to 1023 bytes gives 1.
    return QStringLiteral("%1 KB").arg((bytes + 1023) >> 10);
}

QString countText(qint64 n)
{
    // Uses Italian digit grouping, for example "100.000".
    return QLocale(QLocale::Italian, QLocale::Italy).toString(n);
}

QString tooManyEntries(const QString& archive, qint64 count, qint64 limit)
{
    return QStringLiteral("L'archivio \"%1\" contiene %2 voci, più del massimo consentito di %3.")
        .arg(archive, countText(count), countText(limit));
}

// True when the stored name holds a control byte; checked on the bytes as
// stored, before any conversion of the character set could hide one.
bool rawNameHasControlBytes(const char* raw)
{
    // A null pointer ends the loop at once and counts as having no control bytes.
    for (const char* p = raw; p && *p; ++p)
        if (quint8(*p) < 0x20 || quint8(*p) == 0x7f)
            return true;
    return false;
}

// A refused name as the user may read it: control bytes become "?".
QString shownName(const char* raw)
{
    QByteArray bytes(raw ? raw : "");
    for (char& c : bytes)
        if (quint8(c) < 0x20 || quint8(c) == 0x7f)
            c = '?';
    // Latin-1 maps every byte to a character, so the name can be shown even when its encoding is
    // unknown.
    return QString::fromLatin1(bytes);
}

} // namespace

bool isBareFileName(const QString& name)
{
    // An empty name, "." or ".." would name the folder itself or its parent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // Checked one UTF-16 unit at a time: both kinds of separator, a drive colon and control
        // characters are refused.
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
    // Fails both for a missing path and for one that is not a regular file.
    if (!info.isFile())
        return fail(error, QStringLiteral("Il file \"%1\" non esiste.").arg(archive));
    // libzip would take an empty file for an empty archive.
    if (info.size() == 0)
        return fail(error, QStringLiteral("Il file \"%1\" è vuoto e non contiene un documento.").arg(archive));

    // A result of -1 skips this check; the count from zip_get_num_entries is checked against the
    // same limit below.
    const qint64 declared = declaredEntryCount(archive);
    if (declared > limits.maxEntries)
        return fail(error, tooManyEntries(archive, declared, limits.maxEntries));

    Handles h;
    int openError = 0;
    h.za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &openError);
    if (!h.za) {
        return fail(error, QStringLiteral("Il file \"%1\" non è un archivio valido o è danneggiato (%2).")
                               .arg(archive, zipErrorText(openError)));
    }
    // Every file is created relative to this descriptor, so a folder that is renamed or replaced
    // during the extraction does not redirect the writes.
    h.dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (h.dirFd < 0)
        return fail(error, QStringLiteral("Impossibile aprire la cartella \"%1\": %2.").arg(folder, errnoText(errno)));

    const zip_int64_t count = zip_get_num_entries(h.za, 0);
    if (count < 0 || count > limits.maxEntries)
        return fail(error, tooManyEntries(archive, count, limits.maxEntries));

    // Every entry is judged, and the sizes the archive declares are added up,
    // before a single byte is written.
    struct Entry {
        zip_uint64_t index;
        QString name;
        EntryKind kind;
        zip_uint64_t size;
    };
    std::vector<Entry> accepted;
    qint64 declaredTotal = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        // The raw stored bytes are checked first. Only a name free of control bytes is converted,
        // using the encoding libzip guesses.
        const char* rawName = zip_get_name(h.za, i, ZIP_FL_ENC_RAW);
        const bool controlBytes = !rawName || rawNameHasControlBytes(rawName);
        const char* guessed = controlBytes ? nullptr : zip_get_name(h.za, i, ZIP_FL_ENC_GUESS);
        const QString name = guessed ? QString::fromUtf8(guessed) : shownName(rawName);
        const EntryKind kind = entryKind(h.za, i);
        // A refused entry neither counts toward the total nor stops the extraction; a null raw
        // name ends up here as an empty name.
        if (controlBytes || !isBareFileName(name) || kind == EntryKind::Refused) {
            if (refused)
                *refused << name;
            continue;
        }
        zip_stat_t st;
        // Without a known size the total cannot be bounded, so the whole archive is rejected.
        if (zip_stat_index(h.za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return fail(error, QStringLiteral("La voce \"%1\" dell'archivio \"%2\" è danneggiata.").arg(name, archive));
        // Comparing with the room left, instead of adding, cannot overflow. With a 2 GB limit and
        // 1.5 GB already counted, an entry above 512 MB is refused.
        if (st.size > zip_uint64_t(limits.maxTotalBytes - declaredTotal))
            return fail(error, QStringLiteral("L'archivio \"%1\" supera la dimensione massima consentita di %2 una volta estratto.")
                                   .arg(archive, sizeText(limits.maxTotalBytes)));
        declaredTotal += qint64(st.size);
        accepted.push_back({i, name, kind, st.size});
    }

    std::vector<char> buffer(bufferSize);
    for (const Entry& entry : accepted) {
        const zip_uint64_t i = entry.index;
        const QString& name = entry.name;
        const EntryKind kind = entry.kind;
        // O_EXCL and O_NOFOLLOW: a repeated name or anything already lying in
        // the folder is never overwritten or followed.
        const QByteArray fsName = QFile::encodeName(name);
        const int fd = ::openat(h.dirFd, fsName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            // A name repeated in the archive meets its own earlier file here and is refused, as is
            // a link already lying in the folder.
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
            failure = zipErrorText(zip_get_error(h.za));
        // Reading goes on until libzip reports the end or an error, or a write fails.
        while (zf && failure.isEmpty()) {
            const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
            if (n < 0) {
                failure = zipErrorText(zip_file_get_error(zf));
                break;
            }
            if (n == 0)
                break;
            written += n;
            // More data than was declared would exceed the total checked in the first pass, so the
            // entry fails as soon as it overruns.
            if (zip_uint64_t(written) > entry.size) {
                failure = QStringLiteral("dimensione diversa da quella dichiarata");
                break;
            }
            for (qint64 off = 0; off < n;) {
                const ssize_t w = ::write(fd, buffer.data() + off, size_t(n - off));
                // An interrupted write is retried at the same offset.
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
        // Write bits are removed only after the data is in; for example, 0644 becomes 0444.
        if (failure.isEmpty() && kind == EntryKind::ReadOnlyFile && ::fstat(fd, &created) == 0)
            ::fchmod(fd, created.st_mode & 07555);
        // A failed close can report a delayed write error.
        if (::close(fd) != 0 && failure.isEmpty())
            failure = errnoText(errno);
        if (!failure.isEmpty()) {
            ::unlinkat(h.dirFd, fsName.constData(), 0);
            return fail(error, QStringLiteral("Impossibile estrarre la voce \"%1\" dell'archivio \"%2\": %3.")
                                   .arg(name, archive, failure));
        }
    }
    return true;
}

} // namespace zipio
