// The software renderer in this build's layouts: the nebula painter's
// blend and the flash on memory bitmaps.
#include "gl/draw.h"
#include "render/blit.h"
#include "render/transition.h"

namespace soft {

template void draw_additive<gl::memory_layouts>(Bitmap *, Bitmap *, int, int, int, int, int, int,
                                                int, int);
template void flash_screen<gl::memory_layouts>(Bitmap *, int, int, int);

}  // namespace soft
