#include "render/large_blocks.h"

#include <malloc.h>

namespace engine {

// Setting the size also stops the C library from moving it.
void map_large_blocks_apart() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }

}  // namespace engine
