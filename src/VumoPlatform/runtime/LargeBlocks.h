#pragma once

#include <cstddef>

namespace vumo::platform {

// Blocks of at least this many bytes are mapped from the system one by one.
inline constexpr std::size_t largeBlockBytes = std::size_t(1) << 20;

// From now on every block of at least largeBlockBytes is handed back to the system when it is freed.
// The C library's own bound rises to the largest block freed so far (up to 32 MB), after which a
// picture's buffers are carved from a thread's arena, which keeps the memory for good once they are
// freed. Call once, before any thread starts.
void returnLargeBlocksWhenFreed();

} // namespace vumo::platform
