// The one software blend of shooter-gl: the stretched additive blit that
// paints the nebula backdrops into memory bitmaps of this build's layouts.
#include "gl/bitmap.h"
#include "gl/draw.h"
#include "gl/window.h"
#include "render/blit.h"

#include <algorithm>

namespace {

template <class L>
void add_stretched(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1, int fr, int fg, int fb) {
    // Source positions are 16.16 fixed point: 2 sprite columns over 4 target columns step by
    // 32768, half a column per pixel. The divisions rely on the caller having turned away empty
    // rectangles.
    const int du = int(sprite->w * 65536LL / (x1 - x0)), dv = int(sprite->h * 65536LL / (y1 - y0));
    int u0 = 0, v = 0;
    // Clipping on the left must advance the source too: with that step, x0 = -2 starts at 65536,
    // which is column 1. x0 is zeroed last because the product still needs it.
    if (x0 < 0) u0 = int(std::min<long long>(1LL * du * -x0, 0x7fffffff)), x0 = 0;
    if (y0 < 0) v = int(std::min<long long>(1LL * dv * -y0, 0x7fffffff)), y0 = 0;
    x1 = std::min(x1, target->w);
    y1 = std::min(y1, target->h);
    for (int y = y0; y < y1; y++, v += dv) {
        const int sy = v >> 16;
        if (sy >= sprite->h) break;
        const unsigned char *in = sprite->line[sy];
        unsigned char *out = target->line[y];
        int u = u0;
        for (int x = x0; x < x1; x++, u += du) {
            const int sx = u >> 16;
            if (sx >= sprite->w) break;
            const uint32_t s = L::read(in, sx);
            if (!(s & L::skip)) continue;
            const uint32_t d = L::read(out, x);
            // Factors are in 256ths, so 256 keeps a channel whole and 128 turns 255 into 127. The
            // cap keeps a full channel from carrying into its neighbour.
            L::write(out, x,
                     L::pack(std::min(L::red(d) + ((fr * L::red(s)) >> 8), L::r_max),
                             std::min(L::green(d) + ((fg * L::green(s)) >> 8), L::g_max),
                             std::min(L::blue(d) + ((fb * L::blue(s)) >> 8), L::b_max)));
        }
    }
}

}  // namespace

void additive_stretch_blit(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1, int r, int g,
                           int b, int a) {
    if (!target || !sprite) return;
    if (gl::is_display(target)) {
        gl::additive_quad(target, sprite, x0, y0, x1, y1, r, g, b, a);
        return;
    }
    // One layout reads both bitmaps, so their depths must match.
    if (sprite->depth != target->depth) return;
    if (x1 <= x0 || y1 <= y0 || x0 >= target->w || y0 >= target->h || x1 <= 0 || y1 <= 0) return;
    gl::with_layout(target->depth, [&](auto layout) {
        add_stretched<decltype(layout)>(target, sprite, x0, y0, x1, y1, r * a / 256, g * a / 256, b * a / 256);
    });
}
