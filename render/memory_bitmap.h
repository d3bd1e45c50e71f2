// Memory bitmaps over the pixel layouts of pixel.h, for the bindings that
// keep pixels in plain memory (headless and shooter-gl). Each binding names
// its pixel formats: the layouts its bitmaps come in and how it narrows an
// 8-bit channel. The facade's bitmap calls of such a binding are these
// functions instantiated with its formats.
#pragma once

#include "formats/bmp_reader.h"
#include "render/engine.h"
#include "render/pixel.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace memory_bitmap {

// Narrowing of an 8-bit channel to `bits` bits; both truncate. Allegro, and
// so the headless binding, drops the low bits; shooter-gl scales.
struct narrow_by_shift {
    static int narrow(int c8, int bits) { return c8 >> (8 - bits); }
};
struct narrow_by_scale {
    static int narrow(int c8, int bits) { return c8 * ((1 << bits) - 1) / 255; }
};

// A binding's pixel formats: `Layouts` (one per depth) and `Narrowing`.
template <typename Narrowing, typename... Layouts>
struct pixel_formats {
    using narrowing = Narrowing;

    // Calls f with the layout of `depth`; false (and no call) when none has it.
    template <typename F>
    static bool with_layout(int depth, F &&f) {
        return pixel::with_layout_of<Layouts...>(depth, f);
    }
    // Calls f with the layouts of both depths; false unless both have one.
    template <typename F>
    static bool with_layouts(int from, int to, F &&f) {
        bool done = false;
        with_layout(from, [&](auto s) { done = with_layout(to, [&](auto d) { f(s, d); }); });
        return done;
    }
    // Bytes of one pixel of `depth`; 0 for a depth without a layout.
    static int bytes_per_pixel(int depth) {
        int n = 0;
        with_layout(depth, [&](auto layout) { n = decltype(layout)::bytes; });
        return n;
    }
};

// A channel of `bits` bits widened to 8, truncating; a channel without bits is 0.
inline int widen(int c, int bits) {
    const int max = (1 << bits) - 1;
    return max ? c * 255 / max : 0;
}

// A colour of layout L from 8-bit channels.
template <typename N, typename L>
uint32_t pack8(int r, int g, int b) {
    return L::pack(N::narrow(r, L::r_bits), N::narrow(g, L::g_bits), N::narrow(b, L::b_bits));
}

// A pixel of From as one of To: each channel widened to 8 bits, then
// narrowed. The mask colour stays the mask colour (an 8-bit pixel's 0 too).
template <typename N, typename From, typename To>
uint32_t convert(uint32_t c) {
    if constexpr (std::is_same_v<From, To>) {
        return c;
    } else {
        if (c == From::mask) return To::mask;
        return pack8<N, To>(widen(From::red(c), From::r_bits), widen(From::green(c), From::g_bits),
                            widen(From::blue(c), From::b_bits));
    }
}

// A w x h bitmap of `depth` at `bytes` a pixel: zeroed pixels, rows one
// after another, clip rectangle the whole bitmap, `native` null. Null for a
// negative size or without memory.
engine::Bitmap *allocate(int depth, int bytes, int w, int h);
// Frees what allocate made; `native` is the binding's to free first.
void release(engine::Bitmap *b);

// Clips a w x h copy from (sx, sy) of a src_w x src_h picture to (dx, dy)
// of a destination writable in [left, right) x [top, bottom), in place;
// 0 when nothing is left to copy.
int clip_copy(int src_w, int src_h, int left, int top, int right, int bottom, int &sx, int &sy,
              int &dx, int &dy, int &w, int &h);

// The standard six-sector conversion, in float and truncated: hue in
// degrees (any), saturation and value 0..1, channels 0..255.
void hsv_to_rgb(float h, float s, float v, int *r, int *g, int *b);

template <typename Formats>
engine::Bitmap *create(int depth, int w, int h) {
    const int bytes = Formats::bytes_per_pixel(depth);
    return bytes ? allocate(depth, bytes, w, h) : nullptr;
}

template <typename Formats>
void clear(engine::Bitmap *b) {
    const size_t row = size_t(b->w) * Formats::bytes_per_pixel(b->depth);
    for (int y = 0; y < b->h; y++) memset(b->line[y], 0, row);
}

// The colour at (x, y); -1 outside the bitmap.
template <typename Formats>
int get_pixel(const engine::Bitmap *b, int x, int y) {
    if (x < 0 || y < 0 || x >= b->w || y >= b->h) return -1;
    int c = -1;
    Formats::with_layout(b->depth, [&](auto layout) { c = int(decltype(layout)::read(b->line[y], x)); });
    return c;
}

// Writes the colour's channel bits, inside the clip rectangle only.
template <typename Formats>
void put_pixel(engine::Bitmap *b, int x, int y, int colour) {
    if (x < b->cl || y < b->ct || x >= b->cr || y >= b->cb) return;
    Formats::with_layout(b->depth, [&](auto layout) {
        using L = decltype(layout);
        L::write(b->line[y], x, uint32_t(colour) & L::colour_bits);
    });
}

// The colour of 8-bit channels at `depth`; 0 for a depth without a layout.
template <typename Formats>
int make_colour(int depth, int r, int g, int b) {
    int c = 0;
    Formats::with_layout(depth, [&](auto layout) {
        c = int(pack8<typename Formats::narrowing, decltype(layout)>(r, g, b));
    });
    return c;
}

// The transparent colour of `depth`, `otherwise` for a depth without a layout.
template <typename Formats>
int mask_colour(int depth, int otherwise) {
    int c = otherwise;
    Formats::with_layout(depth, [&](auto layout) { c = int(decltype(layout)::mask); });
    return c;
}

// Copies a clipped rectangle, converting between depths.
template <typename Formats>
void blit(engine::Bitmap *src, engine::Bitmap *dst, int sx, int sy, int dx, int dy, int w, int h) {
    if (!src || !dst) return;
    if (!clip_copy(src->w, src->h, dst->cl, dst->ct, dst->cr, dst->cb, sx, sy, dx, dy, w, h)) return;
    if (src->depth == dst->depth) {
        const int bytes = Formats::bytes_per_pixel(src->depth);
        for (int y = 0; y < h; y++)
            memmove(dst->line[dy + y] + dx * bytes, src->line[sy + y] + sx * bytes, size_t(w) * bytes);
        return;
    }
    // Level start converts the nebula backdrop, millions of pixels, here.
    Formats::with_layouts(src->depth, dst->depth, [&](auto s, auto d) {
        using S = decltype(s);
        using D = decltype(d);
        for (int y = 0; y < h; y++) {
            const unsigned char *in = src->line[sy + y];
            unsigned char *out = dst->line[dy + y];
            for (int x = 0; x < w; x++)
                D::write(out, dx + x, convert<typename Formats::narrowing, S, D>(S::read(in, sx + x)));
        }
    });
}

// Decodes a BMP file's bytes with the game's reader into a bitmap of
// `depth` made by the binding's create_bitmap_ex, its colours narrowed the
// binding's way. When `palette` is given, the file's palette entries go
// there, four bytes each: red, green, blue and a fourth left alone. Null
// when the bytes cannot be decoded.
template <typename Formats>
engine::Bitmap *bmp_bitmap(const uint8_t *data, size_t size, void *palette, int depth) {
    bmp::Picture picture;
    if (bmp::decode(data, size, picture)) return nullptr;
    if (palette) {
        unsigned char *entries = static_cast<unsigned char *>(palette);
        for (int i = 0; i < picture.palette_size; i++) memcpy(entries + i * 4, picture.palette[i], 3);
    }
    engine::Bitmap *b = engine::create_bitmap_ex(depth, picture.w, picture.h);
    if (!b) return nullptr;
    // The decoded rows are red, green, blue bytes: a three-byte layout.
    using rgb_bytes = pixel::three_byte_layout<0, 16>;
    Formats::with_layout(depth, [&](auto layout) {
        using L = decltype(layout);
        for (int y = 0; y < picture.h; y++) {
            const unsigned char *in = &picture.rgb[size_t(y) * picture.w * 3];
            for (int x = 0; x < picture.w; x++)
                L::write(b->line[y], x, convert<typename Formats::narrowing, rgb_bytes, L>(rgb_bytes::read(in, x)));
        }
    });
    return b;
}

// bmp_bitmap of a file's bytes; null when the file cannot be read either.
template <typename Formats>
engine::Bitmap *load_bmp(const char *name, void *palette, int depth) {
    std::vector<uint8_t> bytes;
    if (!bmp::read_file(name, bytes)) return nullptr;
    return bmp_bitmap<Formats>(bytes.data(), bytes.size(), palette, depth);
}

}  // namespace memory_bitmap
