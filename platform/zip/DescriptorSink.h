#pragma once
// A libzip source that writes a new archive straight into an open file
// descriptor, so that the caller decides where the only copy lives (libzip's
// own file writer would add a temporary file of its own beside the target).

#include "Zip.h"

#include <zip.h>

namespace zipio {

// A writable source over `fd` that reads as an empty file; the descriptor
// stays the caller's. A write that would take the archive past the limits'
// size, or that their progress refuses, fails and says so in `stopped`.
// Null with `error` set on failure.
zip_source_t* descriptorSink(int fd, zip_error_t* error, const PackLimits& limits = {}, PackStop* stopped = nullptr);

} // namespace zipio
