#pragma once

#include <malloc.h>

namespace vumo::platform {

// Large blocks get mappings of their own, which go back to the system as soon as they are freed. By
// default the C library raises that threshold, up to 32 MiB, each time such a block is freed, and then
// keeps the memory freed on a worker thread's heap resident for good: after a copied 4K photograph was
// decoded and stored, some 30 to 60 MB stayed resident although nothing used them. Called once at the
// start of the process, before any other thread runs.
inline void returnLargeBlocksWhenFreed() {
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
}

} // namespace vumo::platform
