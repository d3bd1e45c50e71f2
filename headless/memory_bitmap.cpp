// Memory bitmaps of the headless binding: plain pixel arrays in the
// 15/16/24/32-bit layouts, with red in the high bits as on the display.
#include "render/engine.h"
#include "render/soft.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

int bytes_per_pixel(int depth) { return depth == 15 ? 2 : (depth + 7) / 8; }

// Reads the low byte first and checks no bounds: callers clip x and y beforehand.
int read_raw(const Bitmap *b, int x, int y) {
    const unsigned char *p = b->line[y] + x * bytes_per_pixel(b->depth);
    switch (b->depth) {
    case 15: case 16: return p[0] | p[1] << 8;
    case 24: return p[0] | p[1] << 8 | p[2] << 16;
    // The fourth byte is dropped, so whatever it holds, a pixel still compares equal to the mask
    // 0xFF00FF.
    case 32: return p[0] | p[1] << 8 | p[2] << 16;
    default: return p[0];
    }
}

void write_raw(Bitmap *b, int x, int y, int c) {
    unsigned char *p = b->line[y] + x * bytes_per_pixel(b->depth);
    switch (b->depth) {
    case 15: case 16: p[0] = c; p[1] = c >> 8; break;
    case 24: p[0] = c; p[1] = c >> 8; p[2] = c >> 16; break;
    case 32: p[0] = c; p[1] = c >> 8; p[2] = c >> 16; p[3] = 0; break;
    default: p[0] = c; break;
    }
}

// Scales each channel to 0..255 so that a full field becomes 255. Packing at the same depth
// restores the field: a 5-bit 16 becomes 16 * 255 / 31 = 131, and 131 >> 3 is 16 again.
void unpack(int depth, int c, int *r, int *g, int *b) {
    switch (depth) {
    case 15:
        *r = ((c >> 10) & 31) * 255 / 31; *g = ((c >> 5) & 31) * 255 / 31; *b = (c & 31) * 255 / 31;
        break;
    case 16:
        *r = ((c >> 11) & 31) * 255 / 31; *g = ((c >> 5) & 63) * 255 / 63; *b = (c & 31) * 255 / 31;
        break;
    default:
        *r = (c >> 16) & 255; *g = (c >> 8) & 255; *b = c & 255;
        break;
    }
}

// Channels must already be 0..255, since a larger one would spill into its neighbour. Low bits are
// cut, not rounded: 255, 128, 0 at depth 16 gives 31 << 11 | 32 << 5 = 0xFC00.
int pack(int depth, int r, int g, int b) {
    switch (depth) {
    case 15: return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case 16: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    default: return r << 16 | g << 8 | b;
    }
}

// Full red and blue without green in each colour layout; at depth 8 the mask is index 0.
int mask_of(int depth) {
    switch (depth) {
    case 15: return 0x7C1F;
    case 16: return 0xF81F;
    case 24: case 32: return 0xFF00FF;
    default: return 0;
    }
}

// Converts a pixel between depths, keeping the mask colour a mask colour.
int convert(int c, int from, int to) {
    if (from == to) return c;
    // Decides the 8-bit case, where mask 0 would otherwise unpack to black, an opaque colour at
    // the other depths.
    if (c == mask_of(from)) return mask_of(to);
    int r, g, b;
    unpack(from, c, &r, &g, &b);
    return pack(to, r, g, b);
}

// Raw pixel access with the depth known at compile time, for whole rows.
template <int Depth>
int read_at(const unsigned char *row, int x) {
    const unsigned char *p = row + x * (Depth == 15 ? 2 : Depth / 8);
    // Depth is a constant, so each instantiation needs just one of these returns.
    if (Depth == 15 || Depth == 16) return p[0] | p[1] << 8;
    if (Depth == 8) return p[0];
    return p[0] | p[1] << 8 | p[2] << 16;
}

template <int Depth>
void write_at(unsigned char *row, int x, int c) {
    unsigned char *p = row + x * (Depth == 15 ? 2 : Depth / 8);
    p[0] = c;
    if (Depth == 8) return;
    p[1] = c >> 8;
    if (Depth >= 24) p[2] = c >> 16;
    if (Depth == 32) p[3] = 0;
}

// One row converted between depths, with the same results as convert():
// level start converts the nebula backdrop, millions of pixels, this way.
template <int From, int To>
void convert_row(const unsigned char *src, unsigned char *dst, int w) {
    for (int x = 0; x < w; x++) write_at<To>(dst, x, convert(read_at<From>(src, x), From, To));
}

// Chooses the row converter once per block instead of once per pixel. The block must already be
// clipped. An 8-bit target returns false before anything is written, so blit can fall back to its
// pixel loop.
template <int From>
bool convert_rows_from(int to, Bitmap *src, Bitmap *dst, int sx, int sy, int dx, int dy, int w, int h) {
    void (*row)(const unsigned char *, unsigned char *, int) = nullptr;
    switch (to) {
    case 15: row = convert_row<From, 15>; break;
    case 16: row = convert_row<From, 16>; break;
    case 24: row = convert_row<From, 24>; break;
    case 32: row = convert_row<From, 32>; break;
    default: return false;
    }
    const int from_bytes = bytes_per_pixel(From), to_bytes = bytes_per_pixel(to);
    for (int y = 0; y < h; y++)
        row(src->line[sy + y] + sx * from_bytes, dst->line[dy + y] + dx * to_bytes, w);
    return true;
}

// Turns the source's run-time depth into a template argument; the target's depth follows in
// convert_rows_from.
bool convert_rows(Bitmap *src, Bitmap *dst, int sx, int sy, int dx, int dy, int w, int h) {
    switch (src->depth) {
    case 15: return convert_rows_from<15>(dst->depth, src, dst, sx, sy, dx, dy, w, h);
    case 16: return convert_rows_from<16>(dst->depth, src, dst, sx, sy, dx, dy, w, h);
    case 24: return convert_rows_from<24>(dst->depth, src, dst, sx, sy, dx, dy, w, h);
    case 32: return convert_rows_from<32>(dst->depth, src, dst, sx, sy, dx, dy, w, h);
    default: return false;
    }
}

}  // namespace

// Read by create_bitmap and makecol at the time of the call. Existing bitmaps keep their own
// depth, so a makecol colour fits only bitmaps of the depth set when it was made.
int display_depth = 16;

Bitmap *create_bitmap_ex(int depth, int w, int h) {
    if (w < 0 || h < 0 || (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32))
        return nullptr;
    // Widened before multiplying, so the byte count is not computed in int. Rows follow one
    // another without padding.
    size_t row = size_t(w) * bytes_per_pixel(depth);
    Bitmap *b = new Bitmap();
    b->w = w; b->h = h; b->depth = depth;
    b->cl = 0; b->ct = 0; b->cr = w; b->cb = h;
    // Zeroed memory makes a new bitmap black. The 4 extra bytes also keep the request above zero
    // when w or h is 0.
    unsigned char *pixels = static_cast<unsigned char *>(calloc(row * h + 4, 1));
    b->line = new unsigned char *[h > 0 ? h : 1];
    for (int y = 0; y < h; y++) b->line[y] = pixels + row * y;
    // The start of the single pixel block, kept for destroy_bitmap to free; the row pointers only
    // point into it.
    b->native = pixels;
    return b;
}

Bitmap *create_bitmap(int w, int h) { return create_bitmap_ex(display_depth, w, h); }

void destroy_bitmap(Bitmap *b) {
    if (!b) return;
    free(b->native);
    delete[] b->line;
    delete b;
}

// Ignores the clip rectangle. Zero is black, which is also the mask at depth 8 but an opaque
// colour elsewhere.
void clear_bitmap(Bitmap *b) {
    size_t row = size_t(b->w) * bytes_per_pixel(b->depth);
    for (int y = 0; y < b->h; y++) memset(b->line[y], 0, row);
}

// Tests the whole bitmap, not the clip rectangle. The -1 cannot be mistaken for a colour, as
// read_raw gives 0 to 0xFFFFFF.
int getpixel(Bitmap *b, int x, int y) {
    if (x < 0 || y < 0 || x >= b->w || y >= b->h) return -1;
    return read_raw(b, x, y);
}

// Honours the clip rectangle, which is what lets rect and shaded_quad pass coordinates outside the
// bitmap.
void putpixel(Bitmap *b, int x, int y, int c) {
    if (x < b->cl || y < b->ct || x >= b->cr || y >= b->cb) return;
    write_raw(b, x, y, c);
}

// Channels wrap instead of saturating: 256 becomes 0.
int makecol(int r, int g, int b) { return pack(display_depth, r & 255, g & 255, b & 255); }

int bitmap_mask_color(Bitmap *b) { return mask_of(b->depth); }

int red_is_high() { return 1; }

void hsv_to_rgb(float h, float s, float v, int *r, int *g, int *b) {
    h = std::fmod(h, 360.0f);
    // fmod keeps the sign, so -30 stays -30 here and becomes 330: sector 5, f = 0.5. With s = v =
    // 1 that gives 255, 0, 127.
    if (h < 0) h += 360.0f;
    h /= 60.0f;
    int sector = int(h);
    float f = h - sector;
    float p = v * (1 - s) * 255, q = v * (1 - s * f) * 255, t = v * (1 - s * (1 - f)) * 255;
    float vv = v * 255;
    float rgb[6][3] = {{vv, t, p}, {q, vv, p}, {p, vv, t}, {p, q, vv}, {t, p, vv}, {vv, p, q}};
    // A tiny negative hue plus 360 can round to exactly 360, which gives sector 6, one past the
    // table.
    sector %= 6;
    *r = int(rgb[sector][0]); *g = int(rgb[sector][1]); *b = int(rgb[sector][2]);
}

void blit(Bitmap *src, Bitmap *dst, int sx, int sy, int dx, int dy, int w, int h) {
    if (!src || !dst) return;
    // Clip against the source, then the destination's clip rectangle.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    // Moving the source start moves the target by the same amount: sy = -3, dy = 5, h = 10 become
    // sy = 0, dy = 8, h = 7.
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    w = std::min(w, src->w - sx);
    h = std::min(h, src->h - sy);
    // Here the source follows the target, so the visible part keeps its place in the picture.
    if (dx < dst->cl) { int d = dst->cl - dx; w -= d; sx += d; dx = dst->cl; }
    if (dy < dst->ct) { int d = dst->ct - dy; h -= d; sy += d; dy = dst->ct; }
    w = std::min(w, dst->cr - dx);
    h = std::min(h, dst->cb - dy);
    if (w <= 0 || h <= 0) return;
    // Equal depths copy raw bytes, mask pixels included; memmove allows the two spans of a row to
    // overlap when src and dst are one bitmap.
    if (src->depth == dst->depth) {
        int bpp = bytes_per_pixel(src->depth);
        for (int y = 0; y < h; y++)
            memmove(dst->line[dy + y] + dx * bpp, src->line[sy + y] + sx * bpp, size_t(w) * bpp);
        return;
    }
    // Refused only when one side is 8-bit, which leaves the block to the slow loop below.
    if (convert_rows(src, dst, sx, sy, dx, dy, w, h)) return;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            write_raw(dst, dx + x, dy + y, convert(read_raw(src, sx + x, sy + y), src->depth, dst->depth));
}

void draw_sprite(Bitmap *dst, Bitmap *spr, int x, int y) {
    if (!dst || !spr) return;
    int mask = mask_of(spr->depth);
    // Clipping the loop bounds up front means write_raw needs no test per pixel; a sprite wholly
    // outside gives empty loops.
    int x0 = std::max(x, dst->cl), y0 = std::max(y, dst->ct);
    int x1 = std::min(x + spr->w, dst->cr), y1 = std::min(y + spr->h, dst->cb);
    for (int j = y0; j < y1; j++)
        for (int i = x0; i < x1; i++) {
            int c = read_raw(spr, i - x, j - y);
            // The mask is tested in the sprite's own depth, before conversion.
            if (c != mask) write_raw(dst, i, j, convert(c, spr->depth, dst->depth));
        }
}

// Nearest-neighbour rotation about the sprite's centre; 256 units per turn
// in 16.16 fixed point, clockwise on screen.
void rotate_sprite(Bitmap *dst, Bitmap *spr, int x, int y, int fixed_angle) {
    if (!dst || !spr) return;
    // A quarter turn is 64 << 16, which gives 64 * 2 * pi / 256 = pi / 2.
    double a = fixed_angle / 65536.0 * 2 * M_PI / 256.0;
    double c = std::cos(a), s = std::sin(a);
    double cx = x + spr->w / 2.0, cy = y + spr->h / 2.0;
    // Half the diagonal reaches the corners at any angle: a 32 x 32 sprite gives ceil(22.6) + 1 =
    // 24.
    int radius = int(std::ceil(std::hypot(spr->w, spr->h) / 2)) + 1;
    int mask = mask_of(spr->depth);
    for (int j = int(cy) - radius; j <= int(cy) + radius; j++) {
        if (j < dst->ct || j >= dst->cb) continue;
        for (int i = int(cx) - radius; i <= int(cx) + radius; i++) {
            if (i < dst->cl || i >= dst->cr) continue;
            // Samples at the pixel's centre, hence the half.
            double rx = i + 0.5 - cx, ry = j + 0.5 - cy;
            // Turns the target pixel back into the sprite, so every target pixel is looked up once
            // and enlarged gaps cannot appear between rotated pixels. floor matters at the edge:
            // truncation would turn -0.5 into column 0 and let it pass the test below.
            int u = int(std::floor(rx * c + ry * s + spr->w / 2.0));
            int v = int(std::floor(-rx * s + ry * c + spr->h / 2.0));
            if (u < 0 || v < 0 || u >= spr->w || v >= spr->h) continue;
            int col = read_raw(spr, u, v);
            if (col != mask) write_raw(dst, i, j, convert(col, spr->depth, dst->depth));
        }
    }
}

// Both corners are inclusive and may come in either order.
void rect(Bitmap *b, int x1, int y1, int x2, int y2, int color) {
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
    // Where corners share the top or bottom row, the last one in the array sets that row's colour,
    // so shading runs only vertically.
    for (int k = 0; k < 4; k++) {
        if (ys[k] == y0) top = rgb[k];
        if (ys[k] == y1) bottom = rgb[k];
    }
    for (int y = y0; y < y1; y++) {
        // The bottom row is left out, so t stays below 1: four rows use 0, 0.25, 0.5 and 0.75.
        double t = y1 > y0 ? double(y - y0) / (y1 - y0) : 0;
        int r = int(((top >> 16) & 255) * (1 - t) + ((bottom >> 16) & 255) * t);
        int g = int(((top >> 8) & 255) * (1 - t) + ((bottom >> 8) & 255) * t);
        int bl = int((top & 255) * (1 - t) + (bottom & 255) * t);
        // Packed for this bitmap's depth, which may differ from display_depth, so makecol would
        // not do.
        int c = pack(b->depth, r, g, bl);
        for (int x = x0; x < x1; x++) putpixel(b, x, y, c);
    }
}

}  // namespace engine
