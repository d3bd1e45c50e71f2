// BMP loading and saving for the headless binding: uncompressed 8-, 24- and
// 32-bit pictures, enough for the game's own data and screenshots.
#include "render/engine.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace engine {

extern int display_depth;

namespace {

uint32_t u32(const unsigned char *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const unsigned char *p) { return uint16_t(p[0] | p[1] << 8); }

std::vector<unsigned char> read_file(const char *name) {
    std::vector<unsigned char> data;
    FILE *f = fopen(name, "rb");
    if (!f) return data;
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    fclose(f);
    return data;
}

}  // namespace

Bitmap *load_bmp(const char *name, void *) {
    std::vector<unsigned char> d = read_file(name);
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return nullptr;
    uint32_t offset = u32(&d[10]), header = u32(&d[14]);
    if (header < 40 || 14 + size_t(header) > d.size()) return nullptr;
    int32_t w = int32_t(u32(&d[18])), h = int32_t(u32(&d[22]));
    int bits = u16(&d[28]);
    uint32_t compression = u32(&d[30]);
    if (compression != 0 || w <= 0 || h == 0 || w > 16384 || h > 16384 || h < -16384) return nullptr;
    if (bits != 8 && bits != 24 && bits != 32) return nullptr;
    bool top_down = h < 0;
    if (top_down) h = -h;
    size_t row = (size_t(w) * bits / 8 + 3) & ~size_t(3);
    if (offset > d.size() || row * h > d.size() - offset) return nullptr;
    uint32_t palette[256] = {0};
    if (bits == 8) {
        uint32_t colours = u32(&d[46]);
        if (colours == 0 || colours > 256) colours = 256;
        size_t pal = 14 + header;
        for (uint32_t i = 0; i < colours && pal + 4 * i + 4 <= d.size(); i++)
            palette[i] = d[pal + 4 * i] | d[pal + 4 * i + 1] << 8 | d[pal + 4 * i + 2] << 16;
    }
    Bitmap *b = create_bitmap_ex(32, w, h);
    if (!b) return nullptr;
    for (int y = 0; y < h; y++) {
        const unsigned char *src = &d[offset + row * (top_down ? y : h - 1 - y)];
        for (int x = 0; x < w; x++) {
            uint32_t c;
            if (bits == 8) c = palette[src[x]];
            else c = src[x * (bits / 8)] | src[x * (bits / 8) + 1] << 8 | src[x * (bits / 8) + 2] << 16;
            putpixel(b, x, y, int(c));
        }
    }
    if (display_depth == 32) return b;
    Bitmap *converted = create_bitmap(w, h);
    blit(b, converted, 0, 0, 0, 0, w, h);
    destroy_bitmap(b);
    return converted;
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
