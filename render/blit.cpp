// The software sprite transformer and the additive blits, written once over
// the pixel layouts of render/pixel.h. Sprite and target must share a depth:
// a sprite read in a wider layout than it has would run off its rows, so a
// mismatch draws nothing.
#include "render/blit.h"
#include "render/pixel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool drawable_pair(const Bitmap *target, const Bitmap *sprite) {
    return target && sprite && target->line && sprite->line && target->depth == sprite->depth;
}

// ---------------------------------------------------------------------------
// draw_rotated_scaled

// Narrows [lo, hi) to the columns i where 0 < base + (i - x) * k < limit may
// hold. It is a superset (one column of slack each side); the caller still
// applies the exact strict test, so rounding here never changes a pixel.
void narrow_span(int &lo, int &hi, double base, double k, double x, double limit) {
    if (std::fabs(k) < 1e-9) return;   // constant along the row: the exact test decides
    double a = x + (0 - base) / k, b = x + (limit - base) / k;
    if (a > b) std::swap(a, b);
    double from = std::floor(a) - 1, to = std::ceil(b) + 2;
    if (from > lo) lo = from >= hi ? hi : int(from);
    if (to < hi) hi = to <= lo ? lo : int(to);
}

template <class L>
void rotate_scale_rows(Bitmap *target, Bitmap *sprite, double x, double y, double px, double py,
                       double ic, double is, int left, int top, int right, int bottom) {
    const double u_limit = sprite->w - 1, v_limit = sprite->h - 1;
    for (int j = top; j < bottom; j++) {
        const double dy = j - y;
        int lo = left, hi = right;
        narrow_span(lo, hi, px - dy * is, ic, x, u_limit);
        narrow_span(lo, hi, py + dy * ic, is, x, v_limit);
        unsigned char *row = target->line[j];
        for (int i = lo; i < hi; i++) {
            const double dx = i - x;
            const double u = px + dx * ic - dy * is;
            const double v = py + dx * is + dy * ic;
            // Strict on all four sides: the sprite's outer rows and columns
            // are never the first sample, so p11 is always inside.
            if (!(u > 0 && u < u_limit && v > 0 && v < v_limit)) continue;
            const int tx = int(u), ty = int(v);
            const double fx = u - tx, fy = v - ty;
            const unsigned char *r0 = sprite->line[ty], *r1 = sprite->line[ty + 1];
            uint32_t p00 = L::read(r0, tx), p10 = L::read(r0, tx + 1);
            uint32_t p01 = L::read(r1, tx), p11 = L::read(r1, tx + 1);
            // Coverage from the transparent neighbours, which count as black.
            int alpha = 255;
            if (p00 == L::mask) { alpha = 191; p00 = 0; }
            if (p10 == L::mask) { alpha -= 64; p10 = 0; }
            if (p01 == L::mask) { alpha -= 64; p01 = 0; }
            if (p11 == L::mask) { alpha -= 64; p11 = 0; }
            if (alpha < 0) alpha = 0;
            const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy);
            const double w01 = (1 - fx) * fy, w11 = fx * fy;
            const int cr = int(L::red(p00) * w00 + L::red(p10) * w10 + L::red(p01) * w01 +
                               L::red(p11) * w11);
            const int cg = int(L::green(p00) * w00 + L::green(p10) * w10 +
                               L::green(p01) * w01 + L::green(p11) * w11);
            const int cb = int(L::blue(p00) * w00 + L::blue(p10) * w10 + L::blue(p01) * w01 +
                               L::blue(p11) * w11);
            const uint32_t d = L::read(row, i);
            const int dr = L::red(d), dg = L::green(d), db = L::blue(d);
            L::write(row, i, L::pack(dr + (((cr - dr) * alpha) >> 8),
                                     dg + (((cg - dg) * alpha) >> 8),
                                     db + (((cb - db) * alpha) >> 8)));
        }
    }
}

// ---------------------------------------------------------------------------
// The additive blends

// A factor scales a channel by factor / 256; negative light has no meaning,
// and would borrow from the neighbouring channel, so it counts as none.
int light(int factor) { return factor < 0 ? 0 : factor; }

// Columns are drawn in chunks of this many, so that the per-call scratch
// lives on the stack: no allocation for the thousands of small particles.
constexpr int stretch_chunk = 256;

// The tinted source row: what each target column adds, channel by channel:
// (factor x channel) >> 8 at the channel's own precision, capped at the
// channel maximum (adding more saturates anyway); near-black pixels add
// nothing. Gathered first, then tinted in a loop that vectorises. Factors
// above 65535 add the maximum to any lit channel, as 65535 does; capped,
// the products stay within 16 x 16 bits.
template <class L>
void tint_source_row(const unsigned char *src, const int *column, int n, uint32_t fr,
                     uint32_t fg, uint32_t fb, typename L::store *__restrict gathered,
                     uint16_t *__restrict add_r, uint16_t *__restrict add_g,
                     uint16_t *__restrict add_b) {
    for (int k = 0; k < n; k++) gathered[k] = typename L::store(L::read(src, column[k]));
    for (int k = 0; k < n; k++) {
        const uint32_t s = gathered[k];
        const bool lit = (s & L::skip) != 0;
        const uint32_t r = std::min<uint32_t>((fr * uint16_t(L::red(s))) >> 8, L::r_max);
        const uint32_t g = std::min<uint32_t>((fg * uint16_t(L::green(s))) >> 8, L::g_max);
        const uint32_t b = std::min<uint32_t>((fb * uint16_t(L::blue(s))) >> 8, L::b_max);
        add_r[k] = lit ? uint16_t(r) : 0;
        add_g[k] = lit ? uint16_t(g) : 0;
        add_b[k] = lit ? uint16_t(b) : 0;
    }
}

// Adds a tinted row into n target pixels with saturation. Adding 0 leaves a
// pixel as it was, so skipped pixels need no branch and the loop vectorises.
template <class L>
void add_row(unsigned char *__restrict dst, int n, const uint16_t *__restrict add_r,
             const uint16_t *__restrict add_g, const uint16_t *__restrict add_b) {
    for (int k = 0; k < n; k++) {
        const uint32_t d = L::read(dst, k);
        const int r = std::min(L::red(d) + add_r[k], L::r_max);
        const int g = std::min(L::green(d) + add_g[k], L::g_max);
        const int b = std::min(L::blue(d) + add_b[k], L::b_max);
        L::write(dst, k, L::pack(r, g, b));
    }
}

template <class L>
void stretch_add(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1, int fr, int fg,
                 int fb) {
    // 16.16 steps; 64-bit so that a wide sprite or a far-off clip cannot overflow.
    const int64_t du = int64_t(sprite->w) * 65536 / (x1 - x0);
    const int64_t dv = int64_t(sprite->h) * 65536 / (y1 - y0);
    int64_t u0 = 0, v0 = 0;
    if (x0 < target->cl) { u0 = du * (int64_t(target->cl) - x0); x0 = target->cl; }
    if (y0 < target->ct) { v0 = dv * (int64_t(target->ct) - y0); y0 = target->ct; }
    x1 = std::min(x1, target->cr);
    y1 = std::min(y1, target->cb);
    if (x0 >= x1 || y0 >= y1) return;

    const uint32_t r16 = uint32_t(std::min(fr, 65535)), g16 = uint32_t(std::min(fg, 65535));
    const uint32_t b16 = uint32_t(std::min(fb, 65535));
    int column[stretch_chunk];
    typename L::store gathered[stretch_chunk];
    uint16_t add_r[stretch_chunk], add_g[stretch_chunk], add_b[stretch_chunk];
    for (int cx = x0; cx < x1; cx += stretch_chunk) {
        const int n = std::min(stretch_chunk, x1 - cx);
        const int64_t u = u0 + du * (cx - x0);
        for (int k = 0; k < n; k++) column[k] = int((u + du * k) >> 16);
        int tinted_row = -1;   // the source row the add_ arrays hold
        int64_t v = v0;
        for (int y = y0; y < y1; y++, v += dv) {
            const int sy = int(v >> 16);
            if (sy != tinted_row) {
                tint_source_row<L>(sprite->line[sy], column, n, r16, g16, b16, gathered, add_r,
                                   add_g, add_b);
                tinted_row = sy;
            }
            add_row<L>(target->line[y] + cx * L::bytes, n, add_r, add_g, add_b);
        }
    }
}

template <class L>
void block_add(Bitmap *sprite, Bitmap *target, int sx, int sy, int dx, int dy, int w, int h,
               int fr, int fg, int fb) {
    for (int j = 0; j < h; j++) {
        const unsigned char *src = sprite->line[sy + j];
        unsigned char *dst = target->line[dy + j];
        for (int i = 0; i < w; i++) {
            const uint32_t s = L::read(src, sx + i), d = L::read(dst, dx + i);
            const int r = std::min(L::red(d) + ((L::red(s) * fr) >> 8), L::r_max);
            const int g = std::min(L::green(d) + ((L::green(s) * fg) >> 8), L::g_max);
            const int b = std::min(L::blue(d) + ((L::blue(s) * fb) >> 8), L::b_max);
            L::write(dst, dx + i, L::pack(r, g, b));
        }
    }
}

}  // namespace

void draw_rotated_scaled(Bitmap *target, Bitmap *sprite, double x, double y, double pivot_x,
                         double pivot_y, double angle, double scale) {
    if (!drawable_pair(target, sprite)) return;
    const double c = std::cos(angle) * scale, n = std::sin(angle) * scale;
    const double ic = std::cos(-angle) / scale, is = std::sin(-angle) / scale;
    // A zero or non-finite scale maps no target pixel inside the sprite.
    if (!std::isfinite(c) || !std::isfinite(n) || !std::isfinite(ic) || !std::isfinite(is))
        return;

    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    const double corner_u[4] = {0, double(sprite->w), 0, double(sprite->w)};
    const double corner_v[4] = {0, 0, double(sprite->h), double(sprite->h)};
    for (int k = 0; k < 4; k++) {
        const double X = x + (corner_u[k] - pivot_x) * c - (corner_v[k] - pivot_y) * n;
        const double Y = y + (corner_u[k] - pivot_x) * n + (corner_v[k] - pivot_y) * c;
        left = std::min(left, std::trunc(X));
        top = std::min(top, std::trunc(Y));
        right = std::max(right, std::trunc(X + 1));
        bottom = std::max(bottom, std::trunc(Y + 1));
    }
    // Clip in floating point first: a far-off position must not overflow an int.
    left = std::max(left, double(target->cl));
    top = std::max(top, double(target->ct));
    right = std::min(right, double(target->cr));
    bottom = std::min(bottom, double(target->cb));
    if (!(left < right) || !(top < bottom)) return;

    pixel::with_layout(target->depth, [&](auto layout) {
        rotate_scale_rows<decltype(layout)>(target, sprite, x, y, pivot_x, pivot_y, ic, is,
                                            int(left), int(top), int(right), int(bottom));
    });
}

void additive_stretch_blit(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1, int r,
                           int g, int b, int a) {
    if (!drawable_pair(target, sprite) || sprite->w < 1 || sprite->h < 1) return;
    if (x1 <= x0 || y1 <= y0) return;   // empty (and no division by zero)
    const int fr = light(r * a / 256), fg = light(g * a / 256), fb = light(b * a / 256);
    pixel::with_layout(target->depth, [&](auto layout) {
        stretch_add<decltype(layout)>(target, sprite, x0, y0, x1, y1, fr, fg, fb);
    });
}

void additive_blit(Bitmap *sprite, Bitmap *target, int sx, int sy, int dx, int dy, int w, int h,
                   int r, int g, int b, int a) {
    if (!drawable_pair(target, sprite)) return;
    // Clip the block to the sprite, then to the target's clip rectangle.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (int64_t(sx) + w > sprite->w) w = sprite->w - sx;
    if (int64_t(sy) + h > sprite->h) h = sprite->h - sy;
    if (dx < target->cl) { int d = target->cl - dx; w -= d; sx += d; dx = target->cl; }
    if (dy < target->ct) { int d = target->ct - dy; h -= d; sy += d; dy = target->ct; }
    if (int64_t(dx) + w > target->cr) w = target->cr - dx;
    if (int64_t(dy) + h > target->cb) h = target->cb - dy;
    if (w <= 0 || h <= 0) return;

    int fr = light((r * a) >> 8), fg = light((g * a) >> 8), fb = light((b * a) >> 8);
    // The red factor always scales red, wherever the display keeps it.
    if (!red_is_high()) std::swap(fr, fb);
    pixel::with_layout(sprite->depth, [&](auto layout) {
        block_add<decltype(layout)>(sprite, target, sx, sy, dx, dy, w, h, fr, fg, fb);
    });
}
