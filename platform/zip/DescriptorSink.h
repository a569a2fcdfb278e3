#pragma once
// A libzip source that writes a new archive straight into an open file
// descriptor, so that the caller decides where the only copy lives (libzip's
// own file writer would add a temporary file of its own beside the target).

#include <zip.h>

namespace zipio {

// A writable source over `fd` that reads as an empty file; the descriptor
// stays the caller's. Null with `error` set on failure.
zip_source_t* descriptorSink(int fd, zip_error_t* error);

} // namespace zipio
