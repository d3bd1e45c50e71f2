#include "render/large_blocks.h"

#include <malloc.h>

namespace engine {

// Setting the size also stops the C library from moving it. Not lower:
// Mesa's software renderer allocates and frees blocks of some hundreds of
// kilobytes every frame, and mapping each of them doubled shooter-gl's
// median frame.
void map_large_blocks_apart() { mallopt(M_MMAP_THRESHOLD, 1024 * 1024); }

}  // namespace engine
