// The software sprite transformer and the additive blits, written once over
// the pixel layouts of render/pixel.h: the template definitions behind
// render/soft.h, for the files that instantiate them. Sprite and target must
// share a depth: a sprite read in a wider layout than it has would run off
// its rows, so a mismatch draws nothing.
#pragma once

#include "render/soft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace soft {

namespace blit_rows {

inline bool drawable_pair(const Bitmap *target, const Bitmap *sprite) {
    return target && sprite && target->line && sprite->line && target->depth == sprite->depth;
}

// ---------------------------------------------------------------------------
// draw_rotated_scaled

// Narrows [lo, hi) to the columns i where 0 < base + (i - x) * k < limit may
// hold. It is a superset (one column of slack each side); the caller still
// applies the exact strict test, so rounding here never changes a pixel.
inline void narrow_span(int &lo, int &hi, double base, double k, double x, double limit) {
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
inline int light(int factor) { return factor < 0 ? 0 : factor; }

// Columns are drawn in chunks of this many, so that the per-call scratch
// lives on the stack: no allocation for the thousands of small particles.
constexpr int stretch_chunk = 256;

// What one source row adds to each target column of a chunk: (factor x
// channel) >> 8 at the channel's own precision, capped at the channel
// maximum (adding more saturates anyway); near-black pixels add nothing.
// Factors above 65535 add the maximum to any lit channel, as 65535 does;
// capped, the products stay within 16 x 16 bits. 24- and 32-bit rows keep
// the three addends packed as a pixel (each fits its byte), 15- and 16-bit
// rows one array per channel.
struct tinted_row {
    uint32_t packed[stretch_chunk];
    uint16_t r[stretch_chunk], g[stretch_chunk], b[stretch_chunk];
};

struct tint {
    uint32_t r, g, b;
};

template <class L>
constexpr bool packed_addends() {
    return L::r_bits == 8;
}

template <class L>
void tint_pixel(uint32_t s, tint f, tinted_row &t, int k) {
    const bool lit = (s & L::skip) != 0;
    const uint32_t r = lit ? std::min<uint32_t>((f.r * uint16_t(L::red(s))) >> 8, L::r_max) : 0;
    const uint32_t g = lit ? std::min<uint32_t>((f.g * uint16_t(L::green(s))) >> 8, L::g_max) : 0;
    const uint32_t b = lit ? std::min<uint32_t>((f.b * uint16_t(L::blue(s))) >> 8, L::b_max) : 0;
    if constexpr (packed_addends<L>()) {
        t.packed[k] = L::pack(int(r), int(g), int(b));
    } else {
        t.r[k] = uint16_t(r);
        t.g[k] = uint16_t(g);
        t.b[k] = uint16_t(b);
    }
}

// Adds column k of a tinted row to one target pixel, saturating.
template <class L>
void add_pixel(unsigned char *dst, int k, const tinted_row &t) {
    const uint32_t d = L::read(dst, k);
    int ar, ag, ab;
    if constexpr (packed_addends<L>()) {
        ar = L::red(t.packed[k]), ag = L::green(t.packed[k]), ab = L::blue(t.packed[k]);
    } else {
        ar = t.r[k], ag = t.g[k], ab = t.b[k];
    }
    L::write(dst, k, L::pack(std::min(L::red(d) + ar, L::r_max), std::min(L::green(d) + ag, L::g_max),
                             std::min(L::blue(d) + ab, L::b_max)));
}

// The portable forms, one pixel at a time; the vector forms below finish
// their rows with these.
template <class L>
void tint_source_row(const unsigned char *src, const int *column, int from, int n, tint f,
                     tinted_row &t) {
    for (int k = from; k < n; k++) tint_pixel<L>(L::read(src, column[k]), f, t, k);
}

template <class L>
void add_row(unsigned char *dst, int from, int n, const tinted_row &t) {
    for (int k = from; k < n; k++) add_pixel<L>(dst, k, t);
}

#ifdef __SSE2__
// SSE2 is part of every x86-64 processor: these need no dispatch. Each
// computes exactly what the portable forms do, several pixels at a time.

inline uint32_t load32(const unsigned char *p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint16_t load16(const unsigned char *p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// (f x c) >> 8 capped at `cap`, for 16-bit lanes holding c << 8.
inline __m128i scale_and_cap(__m128i c_high, __m128i f, __m128i cap) {
    const __m128i v = _mm_mulhi_epu16(c_high, f);
    return _mm_sub_epi16(v, _mm_subs_epu16(v, cap));
}

// The factors in the 16-bit lanes of the bytes of two pixels of layout L.
template <class L>
__m128i factor_lanes(tint f) {
    short lane[4] = {0, 0, 0, 0};
    lane[L::r_shift / 8] = short(f.r);
    lane[L::g_shift / 8] = short(f.g);
    lane[L::b_shift / 8] = short(f.b);
    return _mm_set_epi16(lane[3], lane[2], lane[1], lane[0], lane[3], lane[2], lane[1], lane[0]);
}

template <class L>
struct tint_32 {
    __m128i factors, cap = _mm_set1_epi16(255), zero = _mm_setzero_si128();
    __m128i skip = _mm_set1_epi32(int(L::skip));
    explicit tint_32(tint f) : factors(factor_lanes<L>(f)) {}
    // The packed addends of the source pixels of columns k .. k + 3.
    __m128i operator()(const unsigned char *src, const int *column, int k) const {
        return (*this)(_mm_set_epi32(int(load32(src + 4 * column[k + 3])), int(load32(src + 4 * column[k + 2])),
                                     int(load32(src + 4 * column[k + 1])), int(load32(src + 4 * column[k]))));
    }
    // The packed addends of four source pixels.
    __m128i operator()(__m128i s) const {
        const __m128i lo = scale_and_cap(_mm_unpacklo_epi8(zero, s), factors, cap);
        const __m128i hi = scale_and_cap(_mm_unpackhi_epi8(zero, s), factors, cap);
        const __m128i dark = _mm_cmpeq_epi32(_mm_and_si128(s, skip), zero);
        return _mm_andnot_si128(dark, _mm_packus_epi16(lo, hi));
    }
};

// Adds packed addends to four 32-bit pixels, saturating each byte; the
// unused fourth byte is written as 0, as every write of a 32-bit pixel does.
template <class L>
void add_4_32(unsigned char *dst, __m128i a) {
    __m128i *p = reinterpret_cast<__m128i *>(dst);
    const __m128i colour = _mm_set1_epi32(int(L::colour_bits));
    _mm_storeu_si128(p, _mm_and_si128(_mm_adds_epu8(_mm_loadu_si128(p), a), colour));
}

template <class L>
void tint_row_32(const unsigned char *src, const int *column, int n, tint f, tinted_row &t) {
    const tint_32<L> tinted(f);
    int k = 0;
    for (; k + 4 <= n; k += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(t.packed + k), tinted(src, column, k));
    tint_source_row<L>(src, column, k, n, f, t);
}

template <class L>
void add_row_32(unsigned char *dst, int n, const tinted_row &t) {
    int k = 0;
    for (; k + 4 <= n; k += 4)
        add_4_32<L>(dst + 4 * k, _mm_loadu_si128(reinterpret_cast<const __m128i *>(t.packed + k)));
    add_row<L>(dst, k, n, t);
}

// A row whose tint serves no other row: tinted and added in one pass.
template <class L>
void tint_and_add_row_32(const unsigned char *src, const int *column, unsigned char *dst, int n,
                         tint f) {
    const tint_32<L> tinted(f);
    int k = 0;
    for (; k + 4 <= n; k += 4) add_4_32<L>(dst + 4 * k, tinted(src, column, k));
    if (k == n) return;
    // The last one to three pixels through a copy, padded with dark pixels
    // (which add nothing): blobs of every width are drawn by the thousand.
    const int rest = n - k;
    uint32_t source[4] = {0, 0, 0, 0};
    unsigned char pixels[16];
    for (int i = 0; i < rest; i++) source[i] = load32(src + 4 * column[k + i]);
    std::memcpy(pixels, dst + 4 * k, 4 * rest);
    add_4_32<L>(pixels, tinted(_mm_loadu_si128(reinterpret_cast<const __m128i *>(source))));
    std::memcpy(dst + 4 * k, pixels, 4 * rest);
}

inline __m128i channel(__m128i s, int shift, int max) {
    return _mm_and_si128(_mm_srli_epi16(s, shift), _mm_set1_epi16(short(max)));
}

// The addends of eight 15- or 16-bit pixels, one vector per channel.
struct addends_16 {
    __m128i r, g, b;
};

template <class L>
addends_16 tint_8_16(__m128i s, tint f) {
    const __m128i zero = _mm_setzero_si128();
    // The unused top bit of a 15-bit pixel is not light (the skip mask has it).
    s = _mm_and_si128(s, _mm_set1_epi16(short(L::colour_bits)));
    const __m128i lit = _mm_xor_si128(
        _mm_cmpeq_epi16(_mm_and_si128(s, _mm_set1_epi16(short(L::skip))), zero),
        _mm_cmpeq_epi16(zero, zero));
    const auto addend = [&](int shift, int max, uint32_t factor) {
        const __m128i c = _mm_slli_epi16(channel(s, shift, max), 8);
        return _mm_and_si128(
            scale_and_cap(c, _mm_set1_epi16(short(factor)), _mm_set1_epi16(short(max))), lit);
    };
    return {addend(L::r_shift, L::r_max, f.r), addend(L::g_shift, L::g_max, f.g),
            addend(L::b_shift, L::b_max, f.b)};
}

// The source pixels of columns k .. k + 7, or k .. k + 3 and four zeros.
inline __m128i gather_16(const unsigned char *src, const int *column, int k, int count) {
    const auto at = [&](int i) { return short(load16(src + 2 * column[k + i])); };
    if (count == 4) return _mm_set_epi16(0, 0, 0, 0, at(3), at(2), at(1), at(0));
    return _mm_set_epi16(at(7), at(6), at(5), at(4), at(3), at(2), at(1), at(0));
}

// Stores the first `count` (8 or 4) addends of each channel at column k.
inline void store_addends_16(const addends_16 &a, tinted_row &t, int k, int count) {
    const auto store = [&](__m128i v, uint16_t *out) {
        if (count == 8) _mm_storeu_si128(reinterpret_cast<__m128i *>(out + k), v);
        else _mm_storel_epi64(reinterpret_cast<__m128i *>(out + k), v);
    };
    store(a.r, t.r);
    store(a.g, t.g);
    store(a.b, t.b);
}

inline addends_16 load_addends_16(const tinted_row &t, int k, int count) {
    const auto load = [&](const uint16_t *in) {
        const __m128i *p = reinterpret_cast<const __m128i *>(in + k);
        return count == 8 ? _mm_loadu_si128(p) : _mm_loadl_epi64(p);
    };
    return {load(t.r), load(t.g), load(t.b)};
}

// Adds to the first `count` (8 or 4) target pixels at dst, saturating.
template <class L>
void add_16(unsigned char *dst, const addends_16 &a, int count) {
    __m128i *p = reinterpret_cast<__m128i *>(dst);
    const __m128i d = count == 8 ? _mm_loadu_si128(p) : _mm_loadl_epi64(p);
    const auto sum = [&](int shift, int max, __m128i add) {
        return _mm_min_epi16(_mm_add_epi16(channel(d, shift, max), add), _mm_set1_epi16(short(max)));
    };
    const __m128i r = sum(L::r_shift, L::r_max, a.r), g = sum(L::g_shift, L::g_max, a.g);
    const __m128i b = sum(L::b_shift, L::b_max, a.b);
    const __m128i out = _mm_or_si128(
        _mm_or_si128(_mm_slli_epi16(r, L::r_shift), _mm_slli_epi16(g, L::g_shift)),
        _mm_slli_epi16(b, L::b_shift));
    if (count == 8) _mm_storeu_si128(p, out);
    else _mm_storel_epi64(p, out);
}

// Runs step(k, count) over the row in steps of 8, then at most one of 4,
// and returns where the pixel-at-a-time rest begins.
template <class F>
int in_steps_of_8_and_4(int n, F &&step) {
    int k = 0;
    for (; k + 8 <= n; k += 8) step(k, 8);
    if (k + 4 <= n) {
        step(k, 4);
        k += 4;
    }
    return k;
}

template <class L>
void tint_row_16(const unsigned char *src, const int *column, int n, tint f, tinted_row &t) {
    const int k = in_steps_of_8_and_4(n, [&](int k, int count) {
        store_addends_16(tint_8_16<L>(gather_16(src, column, k, count), f), t, k, count);
    });
    tint_source_row<L>(src, column, k, n, f, t);
}

template <class L>
void add_row_16(unsigned char *dst, int n, const tinted_row &t) {
    const int k = in_steps_of_8_and_4(n, [&](int k, int count) {
        add_16<L>(dst + 2 * k, load_addends_16(t, k, count), count);
    });
    add_row<L>(dst, k, n, t);
}

template <class L>
void tint_and_add_row_16(const unsigned char *src, const int *column, unsigned char *dst, int n,
                         tint f, tinted_row &t) {
    const int k = in_steps_of_8_and_4(n, [&](int k, int count) {
        add_16<L>(dst + 2 * k, tint_8_16<L>(gather_16(src, column, k, count), f), count);
    });
    tint_source_row<L>(src, column, k, n, f, t);
    add_row<L>(dst, k, n, t);
}
#endif

// The row routines of a layout: the vector forms where there are some.
template <class L>
void tint_row(const unsigned char *src, const int *column, int n, tint f, tinted_row &t) {
#ifdef __SSE2__
    if constexpr (L::depth == 32)
        return tint_row_32<L>(src, column, n, f, t);
    if constexpr (L::depth == 15 || L::depth == 16) return tint_row_16<L>(src, column, n, f, t);
#endif
    tint_source_row<L>(src, column, 0, n, f, t);
}

template <class L>
void add_tinted_row(unsigned char *dst, int n, const tinted_row &t) {
#ifdef __SSE2__
    if constexpr (L::depth == 32) return add_row_32<L>(dst, n, t);
    if constexpr (L::depth == 15 || L::depth == 16) return add_row_16<L>(dst, n, t);
#endif
    add_row<L>(dst, 0, n, t);
}

template <class L>
void tint_and_add_row(const unsigned char *src, const int *column, unsigned char *dst, int n,
                      tint f, tinted_row &t) {
#ifdef __SSE2__
    if constexpr (L::depth == 32) return tint_and_add_row_32<L>(src, column, dst, n, f);
    if constexpr (L::depth == 15 || L::depth == 16)
        return tint_and_add_row_16<L>(src, column, dst, n, f, t);
#endif
    tint_row<L>(src, column, n, f, t);
    add_tinted_row<L>(dst, n, t);
}

// floor(a / b) for 0 <= a < 2^53, 0 < b: the double quotient is exact
// enough that truncating it gives the integer quotient, and it is far
// cheaper than a 64-bit integer division at a few pixels per call.
inline int64_t quotient(int64_t a, int64_t b) { return int64_t(double(a) / double(b)); }

template <class L>
void stretch_add(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1, int fr, int fg,
                 int fb) {
    // 16.16 steps; 64-bit so that a wide sprite or a far-off clip cannot overflow.
    const int64_t du = quotient(int64_t(sprite->w) * 65536, x1 - int64_t(x0));
    const int64_t dv = quotient(int64_t(sprite->h) * 65536, y1 - int64_t(y0));
    int64_t u0 = 0, v0 = 0;
    if (x0 < target->cl) { u0 = du * (int64_t(target->cl) - x0); x0 = target->cl; }
    if (y0 < target->ct) { v0 = dv * (int64_t(target->ct) - y0); y0 = target->ct; }
    x1 = std::min(x1, target->cr);
    y1 = std::min(y1, target->cb);
    if (x0 >= x1 || y0 >= y1) return;

    const tint f = {uint32_t(std::min(fr, 65535)), uint32_t(std::min(fg, 65535)),
                    uint32_t(std::min(fb, 65535))};
#ifdef __SSE2__
    // On a target too large for the caches (the nebula backdrop) ask for
    // every row at once: rows lie a pitch apart, and each would otherwise be
    // waited for in turn. A frame-sized target mostly stays cached.
    if (int64_t(target->w) * target->h * L::bytes > (4 << 20)) {
        for (int y = y0; y < y1; y++) {
            const char *row = reinterpret_cast<const char *>(target->line[y]);
            _mm_prefetch(row + x0 * L::bytes, _MM_HINT_T0);
            _mm_prefetch(row + x1 * L::bytes - 1, _MM_HINT_T0);
        }
    }
#endif
    int column[stretch_chunk];
    tinted_row tinted;
    for (int cx = x0; cx < x1; cx += stretch_chunk) {
        const int n = std::min(stretch_chunk, x1 - cx);
        int64_t u = u0 + du * (cx - x0);
        for (int k = 0; k < n; k++, u += du) column[k] = int(u >> 16);
        int tinted_source_row = -1;
        int64_t v = v0;
        unsigned char *const *rows = target->line + y0;
        for (int y = y0; y < y1; y++, v += dv) {
            const int sy = int(v >> 16);
            unsigned char *dst = *rows++ + cx * L::bytes;
            if (sy == tinted_source_row) {
                add_tinted_row<L>(dst, n, tinted);
            } else if (y + 1 < y1 && int((v + dv) >> 16) == sy) {
                // Magnified: the next row repeats this source row.
                tint_row<L>(sprite->line[sy], column, n, f, tinted);
                tinted_source_row = sy;
                add_tinted_row<L>(dst, n, tinted);
            } else {
                tint_and_add_row<L>(sprite->line[sy], column, dst, n, f, tinted);
            }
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

}  // namespace blit_rows

template <class Layouts>
void draw_rotated_scaled(Bitmap *target, Bitmap *sprite, double x, double y, double pivot_x,
                         double pivot_y, double angle, double scale) {
    if (!blit_rows::drawable_pair(target, sprite)) return;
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

    Layouts::with(target->depth, [&](auto layout) {
        blit_rows::rotate_scale_rows<decltype(layout)>(target, sprite, x, y, pivot_x, pivot_y, ic,
                                                       is, int(left), int(top), int(right),
                                                       int(bottom));
    });
}

template <class Layouts>
void draw_additive(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1, int r, int g,
                   int b, int a) {
    using blit_rows::light;
    if (!blit_rows::drawable_pair(target, sprite) || sprite->w < 1 || sprite->h < 1) return;
    if (x1 <= x0 || y1 <= y0) return;   // empty (and no division by zero)
    const int fr = light(r * a / 256), fg = light(g * a / 256), fb = light(b * a / 256);
    Layouts::with(target->depth, [&](auto layout) {
        blit_rows::stretch_add<decltype(layout)>(target, sprite, x0, y0, x1, y1, fr, fg, fb);
    });
}

template <class Layouts>
void additive_blit(Bitmap *sprite, Bitmap *target, int sx, int sy, int dx, int dy, int w, int h,
                   int r, int g, int b, int a) {
    if (!blit_rows::drawable_pair(target, sprite)) return;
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

    using blit_rows::light;
    const int fr = light((r * a) >> 8), fg = light((g * a) >> 8), fb = light((b * a) >> 8);
    Layouts::with(sprite->depth, [&](auto layout) {
        blit_rows::block_add<decltype(layout)>(sprite, target, sx, sy, dx, dy, w, h, fr, fg, fb);
    });
}

}  // namespace soft
