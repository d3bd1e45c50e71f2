// BMP files of the bindings whose frame is a memory bitmap (headless,
// browser): pictures load through the game's BMP reader; screenshots are
// saved as uncompressed 24-bit files, then handed to the binding.
#include "headless/bitmap.h"
#include "formats/bmp_writer.h"
#include "render/engine.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace engine {

Bitmap *load_bmp(const char *name, void *palette) {
    return memory_bitmap::load_bmp<headless::pixel_formats>(name, palette, headless::display_depth);
}

// Our 24-bit memory layout is 0xRRGGBB little-endian: bytes B, G, R, as the file has them.
static int save(const char *name, Bitmap *bmp, int only_new) {
    if (!bmp) return EINVAL;
    Bitmap *rgb = create_bitmap_ex(24, bmp->w, bmp->h);
    if (!rgb) return ENOMEM;
    blit(bmp, rgb, 0, 0, 0, 0, bmp->w, bmp->h);
    auto row = [&](int y) { return rgb->line[y]; };
    int result = only_new ? bmp::write_new_24(name, bmp->w, bmp->h, row) : bmp::write_24(name, bmp->w, bmp->h, row);
    destroy_bitmap(rgb);
    return result;
}

int save_bmp(const char *name, Bitmap *bmp, void *) { return save(name, bmp, 0); }
int save_new_bmp(const char *name, Bitmap *bmp) {
    const int result = save(name, bmp, 1);
    if (result == 0) headless::screenshot_written(name);
    return result;
}

}  // namespace engine
