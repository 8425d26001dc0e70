#pragma once

#include <malloc.h>

namespace vumo::platform {

// Hands the memory freed by large pieces of work on a worker thread back to the system. The C library
// keeps each thread's freed memory for that thread's next requests; a thread that once decoded or
// encoded a large picture never asks for as much again, so without this it stays resident for good.
inline void returnFreedMemory() {
    malloc_trim(0);
}

} // namespace vumo::platform
