#pragma once

#include <cstddef>

namespace vumo::platform {

// Blocks of at least this many bytes are mapped from the system one by one: the C library's own
// starting bound, held there.
inline constexpr std::size_t largeBlockBytes = std::size_t(128) << 10;

// From now on every block of at least largeBlockBytes is handed back to the system when it is freed.
// The C library's own bound rises to the largest block freed so far (up to 32 MB), after which a
// picture's buffers are carved from a thread's arena, which keeps the memory for good once they are
// freed; and the window's frame, made anew at each size of the drawer, would leave holes of its size
// in the heap. Call once, before any thread starts.
void returnLargeBlocksWhenFreed();

} // namespace vumo::platform
