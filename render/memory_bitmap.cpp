// The parts of the memory bitmaps that do not depend on a binding's pixel
// formats: allocation, clipping and the hue conversion.
#include "render/memory_bitmap.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace memory_bitmap {

engine::Bitmap *allocate(int depth, int bytes, int w, int h) {
    if (w < 0 || h < 0 || bytes <= 0) return nullptr;
    const size_t row = size_t(w) * size_t(bytes);
    if (row > 0 && size_t(h) > (SIZE_MAX / 4) / row) return nullptr;
    // One block: the row pointers, then the pixels, with a few bytes to spare
    // so that a three-byte pixel may be read as four.
    const size_t lines = sizeof(unsigned char *) * (size_t(h) + 1);
    void *block = calloc(lines + row * size_t(h) + 4, 1);
    engine::Bitmap *b = block ? new (std::nothrow) engine::Bitmap{w, h, depth, nullptr, 0, 0, w, h, nullptr}
                              : nullptr;
    if (!b) {
        free(block);
        return nullptr;
    }
    b->line = static_cast<unsigned char **>(block);
    unsigned char *pixels = static_cast<unsigned char *>(block) + lines;
    for (int y = 0; y < h; y++) b->line[y] = pixels + row * size_t(y);
    return b;
}

void release(engine::Bitmap *b) {
    if (!b) return;
    free(b->line);
    delete b;
}

int clip_copy(int src_w, int src_h, int left, int top, int right, int bottom, int &sx, int &sy,
              int &dx, int &dy, int &w, int &h) {
    if (sx < 0) w += sx, dx -= sx, sx = 0;
    if (sy < 0) h += sy, dy -= sy, sy = 0;
    if (w > src_w - sx) w = src_w - sx;
    if (h > src_h - sy) h = src_h - sy;
    if (dx < left) w -= left - dx, sx += left - dx, dx = left;
    if (dy < top) h -= top - dy, sy += top - dy, dy = top;
    if (w > right - dx) w = right - dx;
    if (h > bottom - dy) h = bottom - dy;
    return w > 0 && h > 0;
}

void hsv_to_rgb(float h, float s, float v, int *r, int *g, int *b) {
    h = std::fmod(h, 360.0f);
    if (h < 0) h += 360.0f;
    h /= 60.0f;
    // A hue just below 0 wraps to 360.0f after rounding: sector 5 with f = 1
    // is the same colour as sector 0 with f = 0, and stays in the table.
    const int sector = h < 5 ? int(h) : 5;
    const float f = h - sector;
    const float p = v * (1 - s) * 255, q = v * (1 - s * f) * 255, t = v * (1 - s * (1 - f)) * 255;
    const float V = v * 255;
    const float table[6][3] = {{V, t, p}, {q, V, p}, {p, V, t}, {p, q, V}, {t, p, V}, {V, p, q}};
    *r = int(table[sector][0]);
    *g = int(table[sector][1]);
    *b = int(table[sector][2]);
}

}  // namespace memory_bitmap
