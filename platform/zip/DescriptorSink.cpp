/*
 * Exposes an open file descriptor as a libzip source that libzip writes a new archive into. libzip
 * drives it through callback with a Sink that holds the descriptor, an error record, the size
 * limits and an optional place to report why packing stopped. The read side reports an empty file,
 * and every write must pass admit before it reaches the descriptor. The Sink is freed by the
 * callback on ZIP_SOURCE_FREE, or by descriptorSink when the source cannot be created. The
 * descriptor itself is never closed here.
 */
#include "DescriptorSink.h"

#include <algorithm>
#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace zipio {

namespace {

// Position and size are kept apart because a seek-write can move back to overwrite earlier bytes;
// size is the highest end written so far.
struct Sink {
    int fd = -1;
    zip_error_t error;
    PackLimits limits;
    PackStop* stopped = nullptr;
    zip_uint64_t position = 0; // where the next write goes
    zip_uint64_t size = 0;     // the archive's size so far
};

// The archive after a write of len bytes at the current position: false,
// with the reason, when the limits refuse it.
bool admit(Sink* sink, zip_uint64_t len)
{
    // Example: with size 100, a seek back to 40 and a 20-byte write, the size stays 100, so the
    // progress hook is not called.
    const zip_uint64_t size = std::max(sink->size, sink->position + len);
    PackStop stop = PackStop::None;
    // A negative maxArchiveBytes disables the limit. A progress hook returning false cancels the
    // write.
    if (sink->limits.maxArchiveBytes >= 0 && size > zip_uint64_t(sink->limits.maxArchiveBytes))
        stop = PackStop::TooLarge;
    else if (size != sink->size && sink->limits.progress && !sink->limits.progress(qint64(size)))
        stop = PackStop::Cancelled;
    if (stop == PackStop::None)
        return true;
    if (sink->stopped)
        *sink->stopped = stop;
    // The libzip error distinguishes an oversized archive from a cancellation.
    zip_error_set(&sink->error, stop == PackStop::TooLarge ? ZIP_ER_WRITE : ZIP_ER_CANCELLED, 0);
    return false;
}

zip_int64_t systemFailure(Sink* sink)
{
    zip_error_set(&sink->error, ZIP_ER_WRITE, errno);
    return -1;
}

zip_int64_t writeAll(Sink* sink, const void* data, zip_uint64_t len)
{
    if (!admit(sink, len))
        return -1;
    const char* bytes = static_cast<const char*>(data);
    zip_uint64_t done = 0;
    while (done < len) {
        // Partial writes loop until all bytes are out, and EINTR is retried. Any other failure, or
        // a zero-byte write, fails the whole call.
        const ssize_t n = ::write(sink->fd, bytes + done, size_t(len - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return systemFailure(sink);
        done += zip_uint64_t(n);
    }
    // The counters advance only after every byte is written.
    sink->position += len;
    sink->size = std::max(sink->size, sink->position);
    return zip_int64_t(len);
}

zip_int64_t callback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    Sink* sink = static_cast<Sink*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                              ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                              ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    // Read side: an empty file, as the archive is always written anew.
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_TELL:
        return 0;
    case ZIP_SOURCE_SEEK: {
        // The read side has length 0, so only a seek landing on offset 0 succeeds.
        const zip_int64_t offset = zip_source_seek_compute_offset(0, 0, data, len, &sink->error);
        return offset < 0 ? -1 : 0;
    }
    case ZIP_SOURCE_STAT: {
        zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &sink->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = 0;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
    }
    case ZIP_SOURCE_BEGIN_WRITE:
        // Truncating and rewinding make the new archive replace any earlier content from byte 0;
        // the counters restart with it.
        if (::ftruncate(sink->fd, 0) != 0 || ::lseek(sink->fd, 0, SEEK_SET) != 0)
            return systemFailure(sink);
        sink->position = sink->size = 0;
        return 0;
    case ZIP_SOURCE_WRITE:
        return writeAll(sink, data, len);
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_source_args_seek_t* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &sink->error);
        if (!args)
            return -1;
        // The seek goes straight to the descriptor and position follows the real offset. The size
        // changes only when a later write passes admit.
        const off_t at = ::lseek(sink->fd, off_t(args->offset), args->whence);
        if (at < 0)
            return systemFailure(sink);
        sink->position = zip_uint64_t(at);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ::lseek(sink->fd, 0, SEEK_CUR);
        return at < 0 ? systemFailure(sink) : zip_int64_t(at);
    }
    // Written bytes are already on the descriptor, so commit has nothing to do and rollback leaves
    // them in place.
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&sink->error, data, len);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&sink->error);
        delete sink;
        return 0;
    default:
        zip_error_set(&sink->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

zip_source_t* descriptorSink(int fd, zip_error_t* error, const PackLimits& limits, PackStop* stopped)
{
    // The limits are copied into the Sink, while stopped is kept as a pointer and must outlive the
    // source.
    Sink* sink = new Sink;
    sink->fd = fd;
    sink->limits = limits;
    sink->stopped = stopped;
    zip_error_init(&sink->error);
    zip_source_t* source = zip_source_function_create(callback, sink, error);
    // When creation fails, libzip never sends ZIP_SOURCE_FREE, so the Sink is released here and
    // null is returned with the error filled in.
    if (!source) {
        zip_error_fini(&sink->error);
        delete sink;
    }
    return source;
}

} // namespace zipio
