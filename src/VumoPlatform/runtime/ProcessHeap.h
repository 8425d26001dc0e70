#pragma once

#include <cstddef>

namespace vumo::platform {

// Blocks of at least this many bytes are mapped from the system one by one: the C library's own
// starting bound, held there.
inline constexpr std::size_t largeBlockBytes = std::size_t(128) << 10;

// The heap's arenas: the main thread's, and one that every other thread shares.
inline constexpr int heapArenas = 2;

// Sets the C library's heap up for a process that runs all day and spends most of it at rest. Call once,
// before any thread starts.
// - Every block of at least largeBlockBytes is handed back to the system when it is freed. The C
//   library's own bound rises to the largest block freed so far (up to 32 MB), after which a picture's
//   buffers are carved from a thread's arena, which keeps the memory for good once they are freed; and
//   the window's frame, made anew at each size of the drawer, would leave holes of its size in the heap.
// - The heap has at most heapArenas arenas. By default each thread gets an arena of its own when it
//   first allocates, up to eight for each core, each keeping its own freed pages and leftovers; the
//   notch's threads, the QML loader's among them, mostly allocate little and seldom at once, and would
//   gain nothing from theirs but resident memory.
void keepProcessHeapLean();

// Hands the heap's free pages back to the system, from every arena. The C library keeps what was freed
// for the next requests, resident, and returns only a freed top of the main heap by itself: after a
// view's first frame or a large picture, the scratch of making it is free but still held.
void releaseFreeHeap();

} // namespace vumo::platform
