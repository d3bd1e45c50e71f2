// The heap a test process has in use, for tests of what the game keeps:
// the sanitizer runtime's count when it is linked in, else the C library's,
// blocks mapped apart (render/large_blocks.h) included.
#pragma once

#include <malloc.h>

#include <cstddef>

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

inline size_t heap_in_use() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}
