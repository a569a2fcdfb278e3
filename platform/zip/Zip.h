#pragma once
// ZIP archives of one flat folder: pack its top-level files, unpack an archive
// into a folder. Entries always carry a bare file name.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zipio {

// The plain files of the folder's top level, sorted by name: no sub-folders,
// links, hidden files (leading ".") or special files.
QStringList packableFiles(const QString& folder);

// The deflate level of packed files: table files compress well, and the
// fastest level keeps saves quick.
constexpr int kDeflateLevel = 1;

// Writes a new archive at `archive` (replacing any file there) holding every
// file of packableFiles(folder) under its bare name, deflated at kDeflateLevel,
// with its permission bits. An empty folder gives a valid empty archive.
bool packFolder(const QString& folder, const QString& archive, QString* error = nullptr);

// Writes the archive of the named files of `folder` into the open descriptor
// `fd` (which must be open for reading and writing), from its start, without
// any other file: the caller owns the only copy being written.
bool packFiles(const QString& folder, const QStringList& names, int fd, QString* error = nullptr);

// A file to pack and the bare name it gets in the archive.
struct PackEntry {
    QString path;
    QString name;
};

// What bounds the packing of an archive.
struct PackLimits {
    // The largest archive written (-1: no limit): the packing stops as soon
    // as the archive passes it, however much is left to pack.
    qint64 maxArchiveBytes = -1;
    // Hears the archive's size as it grows (from the thread that packs);
    // returning false stops the packing.
    std::function<bool(qint64 written)> progress;
};

enum class PackStop { None, TooLarge, Cancelled };

// Writes a new archive at `archive` (replacing any file there) holding each
// entry's file under its name, deflated at kDeflateLevel, with its permission
// bits. A packing that fails or is stopped leaves no file there; `stopped`
// says whether the limits stopped it.
bool packArchive(const QString& archive, const QList<PackEntry>& entries, QString* error = nullptr,
                 const PackLimits& limits = {}, PackStop* stopped = nullptr);

struct UnpackLimits {
    qint64 maxTotalBytes = qint64(2) << 30; // sum of the extracted sizes
    qint64 maxEntries = 100000;
};

// Extracts `archive` into the existing `folder`. Only entries with a bare file
// name are written (no "/", "\", ":", ".", "..", control characters, links,
// folders or repeated names); the others are skipped and listed in `refused`.
// A read-only entry comes out read-only. A damaged, truncated or empty file,
// or one over the limits, returns false with the reason; files already
// written stay in the folder.
bool unpackArchive(const QString& archive, const QString& folder, QStringList* refused = nullptr,
                   QString* error = nullptr, const UnpackLimits& limits = {});

// True for a name that can only mean a file directly inside the target folder.
bool isBareFileName(const QString& name);

} // namespace zipio
