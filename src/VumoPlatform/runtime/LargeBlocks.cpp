#include "VumoPlatform/runtime/LargeBlocks.h"

#include <malloc.h>

namespace vumo::platform {

void returnLargeBlocksWhenFreed() {
    // A fixed bound also keeps the trim bound where it is, so a freed top of the heap goes back too.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(largeBlockBytes));
}

} // namespace vumo::platform
