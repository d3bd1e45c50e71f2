// Memory bitmaps of the headless binding: the shared memory bitmaps in this
// binding's pixel formats, and the sprite and outline drawing of the facade.
#include "headless/bitmap.h"

#include "render/engine.h"
#include "render/soft.h"

#include <algorithm>
#include <cmath>

namespace headless {

// create_bitmap and makecol both read this at the moment of the call, so a colour from makecol
// matches bitmaps made while the depth was the same. A bitmap made at another depth through
// create_bitmap_ex needs colours packed for its own depth, as shaded_quad does with b->depth.
int display_depth = 16;

}  // namespace headless

namespace engine {

namespace {

using formats = headless::pixel_formats;
using narrowing = formats::narrowing;

}  // namespace

Bitmap *create_bitmap_ex(int depth, int w, int h) { return memory_bitmap::create<formats>(depth, w, h); }

Bitmap *create_bitmap(int w, int h) { return create_bitmap_ex(headless::display_depth, w, h); }

void destroy_bitmap(Bitmap *b) { memory_bitmap::release(b); }

void clear_bitmap(Bitmap *b) { memory_bitmap::clear<formats>(b); }

int getpixel(Bitmap *b, int x, int y) { return memory_bitmap::get_pixel<formats>(b, x, y); }

void putpixel(Bitmap *b, int x, int y, int c) { memory_bitmap::put_pixel<formats>(b, x, y, c); }

int makecol(int r, int g, int b) {
    // Only the low eight bits of each channel count: 300 becomes 44 and -1 becomes 255, so callers
    // clamp first if they want saturation.
    return memory_bitmap::make_colour<formats>(headless::display_depth, r & 255, g & 255, b & 255);
}

// The mask depends on the bitmap's own depth, not on display_depth, and b must not be null.
int bitmap_mask_color(Bitmap *b) { return memory_bitmap::mask_colour<formats>(b->depth, 0); }

int red_is_high() { return 1; }

// Pictures are drawn from their pixels.
void prepare_picture(Bitmap *, int) {}

void hsv_to_rgb(float h, float s, float v, int *r, int *g, int *b) { memory_bitmap::hsv_to_rgb(h, s, v, r, g, b); }

void blit(Bitmap *src, Bitmap *dst, int sx, int sy, int dx, int dy, int w, int h) {
    memory_bitmap::blit<formats>(src, dst, sx, sy, dx, dy, w, h);
}

void draw_sprite(Bitmap *dst, Bitmap *spr, int x, int y) {
    if (!dst || !spr) return;
    // Cutting the sprite's box to the clip rectangle (cr and cb exclusive) keeps both reads and
    // writes in range. With x = -3 and cl = 0 the loop starts at i = 0 and reads source column 3;
    // a sprite wholly outside gives empty loops.
    int x0 = std::max(x, dst->cl), y0 = std::max(y, dst->ct);
    int x1 = std::min(x + spr->w, dst->cr), y1 = std::min(y + spr->h, dst->cb);
    formats::with_layouts(spr->depth, dst->depth, [&](auto s, auto d) {
        using S = decltype(s);
        using D = decltype(d);
        for (int j = y0; j < y1; j++)
            for (int i = x0; i < x1; i++) {
                uint32_t c = S::read(spr->line[j - y], i - x);
                // The mask test uses the raw source value, before conversion to the target's
                // format could change it.
                if (c != S::mask) D::write(dst->line[j], i, memory_bitmap::convert<narrowing, S, D>(c));
            }
    });
}

// Nearest-neighbour rotation about the sprite's centre; 256 units per turn
// in 16.16 fixed point, clockwise on screen.
void rotate_sprite(Bitmap *dst, Bitmap *spr, int x, int y, int fixed_angle) {
    if (!dst || !spr) return;
    // A quarter turn is 64 << 16, which gives 64 * 2 * pi / 256 = pi / 2.
    double a = fixed_angle / 65536.0 * 2 * M_PI / 256.0;
    double c = std::cos(a), s = std::sin(a);
    double cx = x + spr->w / 2.0, cy = y + spr->h / 2.0;
    // Half the diagonal covers the sprite at every angle: 32 x 32 gives 22.6, rounded up to 23,
    // plus 1 for the truncated centre.
    int radius = int(std::ceil(std::hypot(spr->w, spr->h) / 2)) + 1;
    formats::with_layouts(spr->depth, dst->depth, [&](auto sl, auto dl) {
        using S = decltype(sl);
        using D = decltype(dl);
        for (int j = int(cy) - radius; j <= int(cy) + radius; j++) {
            if (j < dst->ct || j >= dst->cb) continue;
            for (int i = int(cx) - radius; i <= int(cx) + radius; i++) {
                if (i < dst->cl || i >= dst->cr) continue;
                // Each target pixel's centre is turned back into the sprite, so the rotated
                // picture has no holes.
                double rx = i + 0.5 - cx, ry = j + 0.5 - cy;
                // floor matters here: a cast alone would turn -0.4 into 0 and smear the edge
                // column outwards.
                int u = int(std::floor(rx * c + ry * s + spr->w / 2.0));
                int v = int(std::floor(-rx * s + ry * c + spr->h / 2.0));
                if (u < 0 || v < 0 || u >= spr->w || v >= spr->h) continue;
                uint32_t col = S::read(spr->line[v], u);
                if (col != S::mask) D::write(dst->line[j], i, memory_bitmap::convert<narrowing, S, D>(col));
            }
        }
    });
}

void rect(Bitmap *b, int x1, int y1, int x2, int y2, int color) {
    // Both corners are included, so after the swap even x1 == x2 draws a line.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    for (int x = x1; x <= x2; x++) { putpixel(b, x, y1, color); putpixel(b, x, y2, color); }
    for (int y = y1; y <= y2; y++) { putpixel(b, x1, y, color); putpixel(b, x2, y, color); }
}

// Fills the quad's bounding box, shading each row between the colours of
// the top and bottom corners (the bar only ever uses axis-aligned quads).
// Like Allegro's polygon fill, the loops leave out the far edges.
void shaded_quad(Bitmap *b, const int corner_xs[4], const int corner_ys[4], const int rgb[4]) {
    const soft::quad_corners q = soft::with_far_edges(corner_xs, corner_ys);
    const int *xs = q.xs, *ys = q.ys;
    int x0 = std::min({xs[0], xs[1], xs[2], xs[3]}), x1 = std::max({xs[0], xs[1], xs[2], xs[3]});
    int y0 = std::min({ys[0], ys[1], ys[2], ys[3]}), y1 = std::max({ys[0], ys[1], ys[2], ys[3]});
    int top = rgb[0], bottom = rgb[0];
    for (int k = 0; k < 4; k++) {
        // When several corners share the top or bottom row, the last one in the array sets its
        // colour.
        if (ys[k] == y0) top = rgb[k];
        if (ys[k] == y1) bottom = rgb[k];
    }
    for (int y = y0; y < y1; y++) {
        // With y0 = 10 and y1 = 20, row 15 is an even mix and the last row, 19, has t = 0.9, just
        // short of the bottom colour.
        double t = y1 > y0 ? double(y - y0) / (y1 - y0) : 0;
        int r = int(((top >> 16) & 255) * (1 - t) + ((bottom >> 16) & 255) * t);
        int g = int(((top >> 8) & 255) * (1 - t) + ((bottom >> 8) & 255) * t);
        int bl = int((top & 255) * (1 - t) + (bottom & 255) * t);
        int c = memory_bitmap::make_colour<formats>(b->depth, r, g, bl);
        for (int x = x0; x < x1; x++) putpixel(b, x, y, c);
    }
}

}  // namespace engine
