// Memory bitmaps of the headless binding: red in the high bits as on the
// display, and colours narrowed like Allegro's conversions.
#pragma once

#include "render/memory_bitmap.h"
#include "render/pixel.h"

namespace headless {

// The depth of the display and of create_bitmap's bitmaps; open_display sets 16.
extern int display_depth;

// One byte a pixel: a palette index, which conversions take for blue alone.
using layout8 = pixel::packed_layout<8, uint8_t, 0, 0, 0, 0, 0, 8, 0, 0>;

using pixel_formats = memory_bitmap::pixel_formats<memory_bitmap::narrow_by_shift, layout8, pixel::layout15,
                                                   pixel::layout16, pixel::layout24, pixel::layout32>;

// A screenshot just written to `path`: the tests leave it there, the
// browser also offers it as a download, where a player finds it.
void screenshot_written(const char *path);

}  // namespace headless
