// BMP files of the headless binding: pictures load through the game's BMP
// reader; screenshots are saved as uncompressed 24-bit files.
#include "headless/bitmap.h"
#include "formats/bmp_writer.h"
#include "render/engine.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace engine {

Bitmap *load_bmp(const char *name, void *palette) {
    return memory_bitmap::load_bmp<headless::pixel_formats>(name, palette, headless::display_depth);
}

int save_bmp(const char *name, Bitmap *bmp, void *) {
    if (!bmp) return -1;
    Bitmap *rgb = create_bitmap_ex(24, bmp->w, bmp->h);
    blit(bmp, rgb, 0, 0, 0, 0, bmp->w, bmp->h);
    // Our 24-bit memory layout is 0xRRGGBB little-endian: bytes B, G, R, as the file has them.
    int result = bmp::write_24(name, bmp->w, bmp->h, [&](int y) { return rgb->line[y]; });
    destroy_bitmap(rgb);
    return result;
}

}  // namespace engine
