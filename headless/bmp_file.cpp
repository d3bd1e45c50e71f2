// BMP files of the headless binding: pictures load through the game's BMP
// reader; screenshots are saved as uncompressed 24-bit files.
#include "headless/bitmap.h"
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
    size_t row = (size_t(bmp->w) * 3 + 3) & ~size_t(3);
    size_t size = 54 + row * bmp->h;
    std::vector<unsigned char> out(size, 0);
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; i++) out[at + i] = (v >> (8 * i)) & 255; };
    out[0] = 'B'; out[1] = 'M';
    put32(2, uint32_t(size)); put32(10, 54); put32(14, 40);
    put32(18, bmp->w); put32(22, bmp->h);
    out[26] = 1; out[28] = 24;
    put32(34, uint32_t(row * bmp->h));
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++) {
            const unsigned char *p = rgb->line[y] + 3 * x;
            unsigned char *q = &out[54 + row * (bmp->h - 1 - y) + 3 * x];
            // our 24-bit memory layout is 0xRRGGBB little-endian: bytes B, G, R
            q[0] = p[0]; q[1] = p[1]; q[2] = p[2];
        }
    destroy_bitmap(rgb);
    FILE *f = fopen(name, "wb");
    if (!f) return -1;
    size_t written = fwrite(out.data(), 1, out.size(), f);
    int closed = fclose(f);
    return written == out.size() && closed == 0 ? 0 : -1;
}

}  // namespace engine
