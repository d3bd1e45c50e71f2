// draw_additive on rows wide enough for the vector paths (8, 4 and
// single-pixel steps, magnified rows tinted once and shrunk rows tinted and
// added in one pass), against the formula written out one pixel at a time.
// The pixels are random bytes, so the unused top bit of 15-bit pixels and
// the fourth byte of 32-bit pixels are set in about half of them.
#include "render/engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

namespace {

struct Layout {
    int depth, bytes, shift[3], max[3];
    uint32_t colour, skip;
};

const Layout layouts[] = {
    {15, 2, {10, 5, 0}, {31, 31, 31}, 0x7FFF, 0xFBDE},
    {16, 2, {11, 5, 0}, {31, 63, 31}, 0xFFFF, 0xF7DE},
    {24, 3, {16, 8, 0}, {255, 255, 255}, 0xFFFFFF, 0xFBFBFB},
    {32, 4, {16, 8, 0}, {255, 255, 255}, 0xFFFFFF, 0xFBFBFB},
};

uint32_t read(const Layout &l, const Bitmap *b, int x, int y) {
    uint32_t v = 0;
    std::memcpy(&v, b->line[y] + x * l.bytes, l.bytes);
    return v;
}

// Random bytes; a quarter of the sprite's pixels near-black (only bits
// outside the skip mask set), as at a soft edge.
Bitmap *random_bitmap(const Layout &l, int w, int h, std::mt19937 &rng, bool dark_spots) {
    Bitmap *b = create_bitmap_ex(l.depth, w, h);
    for (int y = 0; y < h; y++) {
        for (int i = 0; i < w * l.bytes; i++) b->line[y][i] = uint8_t(rng());
        if (dark_spots)
            for (int x = 0; x < w; x++)
                if (rng() % 4 == 0) {
                    // Bits that carry no colour may be set too: they are not light.
                    const uint32_t dark = (uint32_t(rng()) & ~l.skip) | (uint32_t(rng()) & ~l.colour);
                    std::memcpy(b->line[y] + x * l.bytes, &dark, l.bytes);
                }
    }
    return b;
}

// What the target pixel (x, y) must hold after the blit: the formula with
// the target's old pixel `d` and the source pixel `s` it samples.
uint32_t expected(const Layout &l, uint32_t d, uint32_t s, const int64_t factor[3]) {
    d &= l.colour;
    s &= l.colour;
    if (!(s & l.skip)) return d;
    uint32_t out = 0;
    for (int c = 0; c < 3; c++) {
        int64_t v = ((d >> l.shift[c]) & l.max[c]) + ((factor[c] * ((s >> l.shift[c]) & l.max[c])) >> 8);
        out |= uint32_t(v > l.max[c] ? l.max[c] : v) << l.shift[c];
    }
    return out;
}

struct Case {
    int sprite_w, sprite_h, x0, y0, x1, y1, r, g, b, a;
};

TEST(BlitStretchRows, MatchTheFormulaPixelByPixel) {
    const Case cases[] = {
        {32, 32, 10, 7, 14, 11, 200, 150, 100, 64},      // 4 x 4: one short step per row
        {32, 32, 3, 2, 19, 18, 255, 255, 255, 255},      // 16 x 16, shrunk
        {45, 45, 100, 20, 145, 65, 255, 128, 0, 24},     // 45 x 45: every step size, 1:1
        {32, 32, 5, 1, 133, 60, 90, 200, 255, 300},      // magnified: rows repeat
        {7, 5, 0, 0, 303, 61, 255, 255, 255, 255},       // many columns per source pixel
        {70, 40, 1, 3, 30, 13, 70000, 30, 1000, 255},    // factors above 65535 and 256
        {33, 17, -9, -4, 290, 70, 120, -40, 255, 200},   // clipped left and top, negative light
        {64, 64, 250, 40, 331, 90, 255, 255, 255, 512},  // clipped right and bottom
        {300, 20, 0, 10, 300, 30, 128, 128, 128, 255},   // wider than one 256-column chunk
    };
    std::mt19937 rng(7);
    for (const Layout &l : layouts) {
        for (const Case &k : cases) {
            SCOPED_TRACE(testing::Message() << "depth " << l.depth << " rect " << k.x0 << "," << k.y0
                                            << " - " << k.x1 << "," << k.y1);
            Bitmap *target = random_bitmap(l, 320, 80, rng, false);
            Bitmap *sprite = random_bitmap(l, k.sprite_w, k.sprite_h, rng, true);
            Bitmap *before = random_bitmap(l, 320, 80, rng, false);
            for (int y = 0; y < 80; y++) std::memcpy(before->line[y], target->line[y], 320 * l.bytes);

            draw_additive(target, sprite, k.x0, k.y0, k.x1, k.y1, k.r, k.g, k.b, k.a);

            const int64_t du = int64_t(k.sprite_w) * 65536 / (k.x1 - k.x0);
            const int64_t dv = int64_t(k.sprite_h) * 65536 / (k.y1 - k.y0);
            int64_t factor[3] = {k.r * k.a / 256, k.g * k.a / 256, k.b * k.a / 256};
            for (int64_t &f : factor) f = f < 0 ? 0 : f;
            int wrong = 0;
            for (int y = 0; y < 80; y++)
                for (int x = 0; x < 320; x++) {
                    const uint32_t d = read(l, before, x, y);
                    uint32_t got = read(l, target, x, y);
                    uint32_t want = d;
                    if (x >= k.x0 && x < k.x1 && y >= k.y0 && y < k.y1) {
                        const uint32_t s = read(l, sprite, int(du * (x - k.x0) >> 16), int(dv * (y - k.y0) >> 16));
                        want = expected(l, d, s, factor);
                        got &= l.colour;   // bits that carry no colour are not compared

                    }
                    if (got != want && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " != " << want;
                }
            destroy_bitmap(target);
            destroy_bitmap(sprite);
            destroy_bitmap(before);
        }
    }
}

}  // namespace
