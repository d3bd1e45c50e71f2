// BMP files of the browser binding: pictures load through the game's BMP
// reader; screenshots are saved as 24-bit files in the player's storage and
// offered as downloads.
#define ENGINE_BINDING
#include "formats/bmp_writer.h"
#include "headless/bitmap.h"
#include "render/engine.h"
#include "web/page.h"

#include <cerrno>

namespace engine {

Bitmap *load_bmp(const char *name, void *palette) {
    return memory_bitmap::load_bmp<headless::pixel_formats>(name, palette, headless::display_depth);
}

// The 24-bit memory layout is 0xRRGGBB little-endian: bytes B, G, R, as the file has them.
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

// A screenshot: kept in storage, and downloaded, where a player finds it.
int save_new_bmp(const char *name, Bitmap *bmp) {
    const int result = save(name, bmp, 1);
    if (result == 0) web_page::download_file(name);
    return result;
}

}  // namespace engine
