// The pixel layouts of the 15/16/24/32-bit depths as small traits types.
// Pixel code is written once as a template over a layout; with_layout()
// picks the instantiation that matches a bitmap's depth:
//
//     with_layout(bmp->depth, [&](auto layout) {
//         using L = decltype(layout);
//         uint32_t c = L::read(bmp->line[y], x);
//         ...
//     });
#pragma once

#include <cstdint>
#include <cstring>

namespace pixel {

// A layout whose pixel is one 2- or 4-byte integer with the three channels
// at fixed bit positions.
template <int Depth, typename Store, int RShift, int RBits, int GShift, int GBits, int BShift,
          int BBits, uint32_t Mask, uint32_t Skip>
struct packed_layout {
    using store = Store;
    static constexpr int depth = Depth;
    static constexpr int bytes = sizeof(Store);
    static constexpr int r_shift = RShift, g_shift = GShift, b_shift = BShift;
    static constexpr int r_bits = RBits, g_bits = GBits, b_bits = BBits;
    static constexpr int r_max = (1 << RBits) - 1;
    static constexpr int g_max = (1 << GBits) - 1;
    static constexpr int b_max = (1 << BBits) - 1;
    // Bits that carry colour; a 32-bit pixel's fourth byte carries none.
    static constexpr uint32_t colour_bits = uint32_t(r_max) << RShift | uint32_t(g_max) << GShift |
                                            uint32_t(b_max) << BShift;
    static constexpr uint32_t mask = Mask;   // the transparent colour
    static constexpr uint32_t skip = Skip;   // a pixel without these bits is near-black

    static uint32_t read(const unsigned char *row, int x) {
        Store v;
        std::memcpy(&v, row + x * bytes, bytes);
        return v & colour_bits;
    }
    static void write(unsigned char *row, int x, uint32_t c) {
        Store v = Store(c);
        std::memcpy(row + x * bytes, &v, bytes);
    }
    static int red(uint32_t c) { return (c >> RShift) & r_max; }
    static int green(uint32_t c) { return (c >> GShift) & g_max; }
    static int blue(uint32_t c) { return (c >> BShift) & b_max; }
    static uint32_t pack(int r, int g, int b) {
        return uint32_t(r) << RShift | uint32_t(g) << GShift | uint32_t(b) << BShift;
    }
};

using layout15 = packed_layout<15, uint16_t, 10, 5, 5, 5, 0, 5, 0x7C1F, 0xFBDE>;
using layout16 = packed_layout<16, uint16_t, 11, 5, 5, 6, 0, 5, 0xF81F, 0xF7DE>;
using layout32 = packed_layout<32, uint32_t, 16, 8, 8, 8, 0, 8, 0xFF00FF, 0xFBFBFB>;

// Three bytes a pixel, lowest byte first: the channels of the 32-bit layout
// with the same shifts, read and written a byte at a time.
template <int RShift, int BShift>
struct three_byte_layout : packed_layout<24, uint32_t, RShift, 8, 8, 8, BShift, 8, 0xFF00FF, 0xFBFBFB> {
    static constexpr int bytes = 3;
    static uint32_t read(const unsigned char *row, int x) {
        const unsigned char *p = row + x * 3;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    static void write(unsigned char *row, int x, uint32_t c) {
        unsigned char *p = row + x * 3;
        p[0] = uint8_t(c);
        p[1] = uint8_t(c >> 8);
        p[2] = uint8_t(c >> 16);
    }
};

// Memory order B, G, R.
using layout24 = three_byte_layout<16, 0>;

// Calls f with a value of whichever of `Layouts` has `depth`; false (and no
// call) when none has.
template <typename... Layouts, typename F>
bool with_layout_of(int depth, F &&f) {
    return ((depth == Layouts::depth ? (f(Layouts{}), true) : false) || ...);
}

// Calls f with a value of the layout of `depth`; false (and no call) for a
// depth without one, such as 8 bits.
template <typename F>
bool with_layout(int depth, F &&f) {
    return with_layout_of<layout15, layout16, layout24, layout32>(depth, f);
}

// The number of bytes of one pixel of `depth`, 0 for an unknown depth.
inline int bytes_per_pixel(int depth) {
    int n = 0;
    with_layout(depth, [&](auto layout) { n = decltype(layout)::bytes; });
    return n;
}

}  // namespace pixel
