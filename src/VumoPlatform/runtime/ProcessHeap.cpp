#include "VumoPlatform/runtime/ProcessHeap.h"

#include <malloc.h>

namespace vumo::platform {

void keepProcessHeapLean() {
    // A fixed bound also keeps the trim bound where it is, so a freed top of the heap goes back too.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(largeBlockBytes));
    mallopt(M_ARENA_MAX, heapArenas);
}

void releaseFreeHeap() {
    malloc_trim(0);
}

} // namespace vumo::platform
