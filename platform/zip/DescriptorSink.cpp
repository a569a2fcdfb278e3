#include "DescriptorSink.h"

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace zipio {

namespace {

struct Sink {
    int fd = -1;
    zip_error_t error;
};

zip_int64_t systemFailure(Sink* sink)
{
    zip_error_set(&sink->error, ZIP_ER_WRITE, errno);
    return -1;
}

zip_int64_t writeAll(Sink* sink, const void* data, zip_uint64_t len)
{
    const char* bytes = static_cast<const char*>(data);
    zip_uint64_t done = 0;
    while (done < len) {
        const ssize_t n = ::write(sink->fd, bytes + done, size_t(len - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return systemFailure(sink);
        done += zip_uint64_t(n);
    }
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
        if (::ftruncate(sink->fd, 0) != 0 || ::lseek(sink->fd, 0, SEEK_SET) != 0)
            return systemFailure(sink);
        return 0;
    case ZIP_SOURCE_WRITE:
        return writeAll(sink, data, len);
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_source_args_seek_t* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &sink->error);
        if (!args)
            return -1;
        return ::lseek(sink->fd, off_t(args->offset), args->whence) < 0 ? systemFailure(sink) : 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ::lseek(sink->fd, 0, SEEK_CUR);
        return at < 0 ? systemFailure(sink) : zip_int64_t(at);
    }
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

zip_source_t* descriptorSink(int fd, zip_error_t* error)
{
    Sink* sink = new Sink;
    sink->fd = fd;
    zip_error_init(&sink->error);
    zip_source_t* source = zip_source_function_create(callback, sink, error);
    if (!source) {
        zip_error_fini(&sink->error);
        delete sink;
    }
    return source;
}

} // namespace zipio
