// The sprite transformer and the additive blits on fixtures of a few pixels,
// at every depth: coverage at soft edges, the angle-0 identity, skip masks,
// saturation, the factors and clipping at every edge.
#include "render/engine.h"
#include "render/pixel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Draws small sprites onto small targets and compares the pixels left behind with values worked
// out in the test itself. Picture holds the bitmaps and reads and writes them through
// pixel::with_layout, so one test body can serve several depths; the colour helpers build values
// through the same layouts. Rotated draws are checked against a blend formula, additive ones
// against literal results or exact copies. Case tables run under SCOPED_TRACE, so a failure names
// its row.
const int depths[] = {15, 16, 24, 32};

// A bitmap that frees itself; every pixel starts as `fill`.
struct Picture {
    // Owned: created in the constructor and destroyed with the Picture. Tests pass it to the draw
    // functions and set its clip fields directly.
    Bitmap *bmp;
    // `fill` is a raw pixel value in the depth's own layout, not a 24-bit RGB colour, so callers
    // build it with pack, mask_of or white_of, or write it as a literal for one known depth.
    Picture(int depth, int w, int h, uint32_t fill = 0) : bmp(create_bitmap_ex(depth, w, h)) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) set(x, y, fill);
    }
    ~Picture() { destroy_bitmap(bmp); }
    // A copy would hold the same bitmap pointer, and both destructors would destroy it.
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;
    uint32_t get(int x, int y) const {
        uint32_t c = 0;
        // with_layout calls the lambda with a layout object matching the depth. Only the type of
        // `l` matters, since read is static, and the result leaves through the captured `c`.
        pixel::with_layout(bmp->depth, [&](auto l) { c = decltype(l)::read(bmp->line[y], x); });
        return c;
    }
    // Writes straight through the line pointer, so the clip rectangle has no effect and x and y
    // must lie inside the bitmap.
    void set(int x, int y, uint32_t c) {
        pixel::with_layout(bmp->depth, [&](auto l) { decltype(l)::write(bmp->line[y], x, c); });
    }
    // Channel values at this depth's precision.
    void channels(int x, int y, int out[3]) const {
        uint32_t c = get(x, y);
        pixel::with_layout(bmp->depth, [&](auto l) {
            using L = decltype(l);
            // Values are not widened to 8 bits: white at depth 16 gives 31, 63, 31, while at depth
            // 24 it gives 255 three times.
            out[0] = L::red(c); out[1] = L::green(c); out[2] = L::blue(c);
        });
    }
    // Row by row from the top, so pixel (x, y) is at index y * w + x. Two snapshots of one bitmap
    // can be compared as a whole.
    std::vector<uint32_t> all() const {
        std::vector<uint32_t> v;
        for (int y = 0; y < bmp->h; y++)
            for (int x = 0; x < bmp->w; x++) v.push_back(get(x, y));
        return v;
    }
};

// Takes channels at the depth's own precision, as Picture::channels returns them. Tests that share
// one colour across depths keep each channel at 31 or below, so that it fits the 5-bit channels.
uint32_t pack(int depth, int r, int g, int b) {
    uint32_t c = 0;
    pixel::with_layout(depth, [&](auto l) { c = decltype(l)::pack(r, g, b); });
    return c;
}
// The value that marks a sprite pixel as transparent for draw_rotated_scaled; it differs by depth,
// so it is taken from the layout.
uint32_t mask_of(int depth) {
    uint32_t c = 0;
    pixel::with_layout(depth, [&](auto l) { c = decltype(l)::mask; });
    return c;
}
uint32_t white_of(int depth) {
    uint32_t c = 0;
    pixel::with_layout(depth, [&](auto l) {
        using L = decltype(l);
        // The channel maxima come from the layout because they are not equal at depth 16, where
        // green has 6 bits and red and blue have 5.
        c = L::pack(L::r_max, L::g_max, L::b_max);
    });
    return c;
}

// ---------------------------------------------------------------------------
// draw_rotated_scaled

// One channel of the transformer's blend, with a flooring shift.
int blend(int d, int c, int alpha) {
    // The negative branch rounds down without shifting a negative number. With d = 25, c = 20 and
    // alpha = 255, t is -1275 and (1275 + 255) >> 8 is 5, giving 20; rounding toward zero would
    // give 21.
    int t = (c - d) * alpha;
    return d + (t >= 0 ? t >> 8 : -((-t + 255) >> 8));
}

TEST(BlitRotate, CoverageFollowsTheTransparentNeighbours) {
    // Bits of `masked`: p00, p10, p01, p11. The target pixel samples exactly
    // sprite (1, 1), so the colour is p00's (black when p00 is masked).
    struct Case { int masked; int alpha; };
    // Alpha is 64 for each unmasked pixel of the four, less 1, and not below 0: 255, 191, 127, 63,
    // 0. Which neighbour is masked makes no difference to it, only how many.
    const Case cases[] = {{0x0, 255}, {0x1, 191}, {0x2, 191}, {0x4, 191}, {0x8, 191},
                          {0x3, 127}, {0x6, 127}, {0x9, 127}, {0x7, 63},  {0xE, 63},
                          {0xF, 0}};
    for (int depth : depths)
        for (const Case &k : cases) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " masked " << k.masked);
            // In a 4 x 4 sprite, (1, 1) is off the outer rows and columns, which are not drawn,
            // and its right and lower neighbours exist too.
            Picture sprite(depth, 4, 4, pack(depth, 30, 20, 10));
            const int at[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
            for (int n = 0; n < 4; n++)
                if (k.masked & (1 << n)) sprite.set(at[n][0], at[n][1], mask_of(depth));
            Picture target(depth, 20, 20, pack(depth, 12, 25, 20));
            // Sprite point (1, 1) is pinned to target (10, 10). With angle 0 and scale 1 there is
            // no fractional offset, so the sample is exact.
            draw_rotated_scaled(target.bmp, sprite.bmp, 10, 10, 1, 1, 0, 1);
            int got[3];
            target.channels(10, 10, got);
            // A masked p00 still darkens the target when its neighbours are solid. For masked = 1,
            // red goes from 12 to 3: -12 * 191 is -2292, which floors to -9 after the shift.
            const int c[3] = {k.masked & 1 ? 0 : 30, k.masked & 1 ? 0 : 20, k.masked & 1 ? 0 : 10};
            const int d[3] = {12, 25, 20};
            for (int ch = 0; ch < 3; ch++) EXPECT_EQ(got[ch], blend(d[ch], c[ch], k.alpha)) << ch;
        }
}

TEST(BlitRotate, AngleZeroCopiesTheInteriorAndLeavesTheOuterRowsAndColumns) {
    const int w = 6, h = 5, x = 20, y = 30, px = 2, py = 3;
    for (int depth : depths) {
        SCOPED_TRACE(depth);
        Picture sprite(depth, w, h);
        // Each pixel gets its own colour, so a shift by one row or column shows up. The largest
        // channel is 22, which fits 5 bits.
        for (int v = 0; v < h; v++)
            for (int u = 0; u < w; u++) sprite.set(u, v, pack(depth, u * 4 + 1, v * 5 + 2, u + v + 3));
        const uint32_t background = pack(depth, 9, 7, 5);
        Picture target(depth, 40, 40, background);
        draw_rotated_scaled(target.bmp, sprite.bmp, x, y, px, py, 0, 1);
        for (int j = 0; j < 40; j++)
            for (int i = 0; i < 40; i++) {
                // Inverse of the placement: sprite (px, py) lands on target (x, y). Here u is i -
                // 18 and v is j - 27, so the drawn interior is columns 19 to 22 and rows 28 to 30.
                const int u = i - x + px, v = j - y + py;
                int got[3];
                target.channels(i, j, got);
                if (u > 0 && u < w - 1 && v > 0 && v < h - 1) {
                    const int c[3] = {u * 4 + 1, v * 5 + 2, u + v + 3}, d[3] = {9, 7, 5};
                    // Full coverage is alpha 255, not 256, so a channel that rises can end one
                    // short: from 9 toward 21 it gains 12 * 255 >> 8 = 11 and stops at 20. Hence
                    // the comparison with blend instead of the sprite's value.
                    for (int ch = 0; ch < 3; ch++)
                        ASSERT_EQ(got[ch], blend(d[ch], c[ch], 255)) << i << "," << j;
                } else {
                    ASSERT_EQ(target.get(i, j), background) << i << "," << j;
                }
            }
    }
}

TEST(BlitRotate, DrawsNothingItShouldNot) {
    // A sprite under 3 pixels wide or high has no u (or v) strictly inside
    // (0, w - 1) at whole-pixel sample positions.
    struct Case { const char *what; int sw, sh; bool all_masked; double angle, scale; int sprite_depth; };
    // Each row has one reason to draw nothing. The rows that are not all mask use a white sprite,
    // so a stray pixel would stand out against the dark target.
    const Case cases[] = {
        {"all mask", 8, 8, true, 0.3, 1, 16},
        {"two columns", 2, 8, false, 0, 1, 16},
        {"two rows", 8, 2, false, 0, 1, 16},
        {"zero scale", 8, 8, false, 0.3, 0, 16},
        {"depth mismatch", 8, 8, false, 0.3, 1, 32},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Picture sprite(k.sprite_depth, k.sw, k.sh,
                       k.all_masked ? mask_of(k.sprite_depth) : white_of(k.sprite_depth));
        Picture target(16, 32, 32, pack(16, 3, 3, 3));
        // Taken before the draw and compared whole, so a change at any pixel fails the row.
        const auto before = target.all();
        draw_rotated_scaled(target.bmp, sprite.bmp, 16, 16, k.sw / 2, k.sh / 2, k.angle, k.scale);
        EXPECT_EQ(target.all(), before);
    }
}

TEST(BlitRotate, StaysInsideTheClipRectangle) {
    for (int depth : depths) {
        SCOPED_TRACE(depth);
        Picture sprite(depth, 24, 24, white_of(depth));
        Picture target(depth, 40, 40);
        // cl and ct are the first column and row inside, cr and cb the first ones outside: 15
        // columns by 18 rows.
        target.bmp->cl = 10; target.bmp->ct = 12; target.bmp->cr = 25; target.bmp->cb = 30;
        // Centred on the clip's corner so that every edge is crossed, and far off.
        draw_rotated_scaled(target.bmp, sprite.bmp, 17, 20, 12, 12, 0.52, 1.3);
        // 1e12 does not fit a 32-bit int, so this also covers positions that cannot simply be
        // converted to pixel coordinates.
        draw_rotated_scaled(target.bmp, sprite.bmp, 1e12, -1e12, 12, 12, 0.52, 1.3);
        int inside = 0;
        for (int j = 0; j < 40; j++)
            for (int i = 0; i < 40; i++) {
                const bool in_clip = i >= 10 && i < 25 && j >= 12 && j < 30;
                if (!in_clip) {
                    ASSERT_EQ(target.get(i, j), 0u) << i << "," << j;
                }
                inside += in_clip && target.get(i, j) != 0;
            }
        // The clip pixel farthest from the pivot at (17, 20) is (10, 29), about 11.4 away. The
        // sprite's drawn interior reaches at least 11 * 1.3 = 14.3 from the pivot in each
        // direction, so no corner of the clip stays black.
        EXPECT_EQ(inside, 15 * 18);   // the rotated sprite covers the whole clip
    }
}

// ---------------------------------------------------------------------------
// draw_additive

TEST(BlitStretch, SkipMasksPerDepth) {
    // a = 512 doubles the factors, so a skipped pixel would have added light.
    struct Case { int depth; uint32_t source; bool skipped; };
    // Skipping goes by bits, not by brightness. At 15 and 16 bits a pixel with nothing but the
    // lowest bit of its channels set is skipped; at 24 and 32 bits the ignored bit is the one
    // worth 4, so 0x040404 is skipped while the darker 0x010101 is drawn.
    const Case cases[] = {
        {15, 0x0421, true},  {15, 0x0000, true},  {15, 0x0422, false}, {15, 0x0800, false},
        {16, 0x0821, true},  {16, 0x0020, true},  {16, 0x0841, false}, {16, 0x1000, false},
        {24, 0x040404, true}, {24, 0x000004, true}, {24, 0x010101, false}, {24, 0x080000, false},
        {32, 0x040404, true}, {32, 0x040000, true}, {32, 0x010101, false}, {32, 0x000008, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << k.depth << " source " << std::hex << k.source);
        Picture sprite(k.depth, 2, 2, k.source);
        Picture target(k.depth, 4, 4);
        draw_additive(target.bmp, sprite.bmp, 1, 1, 3, 3, 255, 255, 255, 512);
        int s[3];
        sprite.channels(0, 0, s);
        const int f = 255 * 512 / 256;
        // f is 510, so a drawn channel of 1 adds 510 >> 8 = 1 and is visible. Had 0x040404 not
        // been skipped, it would have added 7 to each channel.
        const uint32_t expected =
            k.skipped ? 0 : pack(k.depth, (f * s[0]) >> 8, (f * s[1]) >> 8, (f * s[2]) >> 8);
        EXPECT_EQ(target.get(1, 1), expected);
        EXPECT_EQ(target.get(2, 2), expected);
        // The rectangle covers pixels 1 and 2 on both axes, as its right and lower bounds are
        // exclusive; (0, 0) lies outside it.
        EXPECT_EQ(target.get(0, 0), 0u);
    }
}

TEST(BlitStretch, FactorsAndSaturation) {
    struct Case { const char *what; int depth; uint32_t source, dest; int r, g, b, a; uint32_t expected; };
    // Each factor is tint * a / 256, and a channel adds factor * source >> 8 before it is capped
    // at its own maximum. In the per-channel row at depth 16, red reaches 30 + 30 and stops at 31,
    // green reaches 2 + 62 and stops at 63, and blue ends at 30, with no carry into a neighbouring
    // channel.
    const Case cases[] = {
        // fr = 255 * 255 / 256 = 254; 200 * 254 >> 8 = 198.
        {"tint 32", 32, 0xC8C8C8, 0x000000, 255, 255, 255, 255, 0xC6C6C6},
        {"per channel 32", 32, 0x808080, 0x010203, 256, 128, 0, 256, 0x814203},
        {"white on white 32", 32, 0xFFFFFF, 0xFFFFFF, 255, 255, 255, 255, 0xFFFFFF},
        {"saturates 24", 24, 0xFFFFFF, 0x808080, 255, 255, 255, 255, 0xFFFFFF},
        {"white on white 16", 16, 0xFFFF, 0xFFFF, 255, 255, 255, 255, 0xFFFF},
        {"saturates per channel 16", 16, 0xFFFF, pack(16, 30, 2, 0), 255, 255, 255, 255,
         pack(16, 31, 63, 30)},
        {"white on white 15", 15, 0x7FFF, 0x7FFF, 255, 255, 255, 255, 0x7FFF},
        {"a = 0 15", 15, 0x7FFF, 0x1234, 255, 255, 255, 0, 0x1234},
        {"a above 255 16", 16, pack(16, 4, 8, 4), 0, 255, 255, 255, 1024, pack(16, 15, 31, 15)},
        {"negative tint adds nothing", 32, 0xFFFFFF, 0x101010, -255, 255, 255, 255, 0x10FFFF},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Picture sprite(k.depth, 3, 3, k.source);
        Picture target(k.depth, 3, 3, k.dest);
        draw_additive(target.bmp, sprite.bmp, 0, 0, 3, 3, k.r, k.g, k.b, k.a);
        for (uint32_t c : target.all()) ASSERT_EQ(c, k.expected) << std::hex << c;
    }
}

TEST(BlitStretch, MagnifiesByRepeatingAndShrinksBySkipping) {
    Picture sprite(32, 4, 1);
    for (int u = 0; u < 4; u++) sprite.set(u, 0, pack(32, 40 * (u + 1), 0, 0));
    struct Case { int x1; std::vector<int> columns; };
    // Column x samples the source at x * 4 / x1, rounded down. For x1 = 3 the positions are 0,
    // 1.33 and 2.67, giving columns 0, 1 and 2, so the last source column is not shown.
    const Case cases[] = {{8, {0, 0, 1, 1, 2, 2, 3, 3}}, {2, {0, 2}}, {3, {0, 1, 2}}};
    for (const Case &k : cases) {
        Picture target(32, 8, 1);
        draw_additive(target.bmp, sprite.bmp, 0, 0, k.x1, 1, 256, 256, 256, 256);
        for (int x = 0; x < k.x1; x++) EXPECT_EQ(target.get(x, 0), sprite.get(k.columns[x], 0)) << x;
    }
}

// What a 1:1 draw of `sprite` at (x0, y0) should leave in a target whose
// pixels start at 0 and whose clip rectangle is (cl, ct)-(cr, cb).
void expect_copied_inside_clip(const Picture &target, const Picture &sprite, int x0, int y0) {
    const Bitmap *t = target.bmp;
    for (int y = 0; y < t->h; y++)
        for (int x = 0; x < t->w; x++) {
            const int u = x - x0, v = y - y0;
            const bool drawn = x >= t->cl && x < t->cr && y >= t->ct && y < t->cb && u >= 0 &&
                               v >= 0 && u < sprite.bmp->w && v < sprite.bmp->h;
            ASSERT_EQ(target.get(x, y), drawn ? sprite.get(u, v) : 0u) << x << "," << y;
        }
}

struct ClipCase { const char *what; int x, y; };
// Positions of a 6 x 5 sprite against the clip (3, 4)-(15, 16). At "left", x = 1 puts sprite
// column 2 on the first visible column, so a clip that forgot to advance the source would show
// column 0 there.
const ClipCase clip_cases[] = {
    {"inside", 6, 6}, {"left", 1, 6}, {"top", 6, 2}, {"right", 12, 7}, {"bottom", 7, 13},
    {"top left", 0, 0}, {"bottom right", 13, 14}, {"outside left", -20, 6}, {"outside below", 6, 40},
};

TEST(BlitStretch, ClipsAtEveryEdge) {
    for (int depth : depths)
        for (const ClipCase &k : clip_cases) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " " << k.what);
            Picture sprite(depth, 6, 5);
            for (int v = 0; v < 5; v++)
                for (int u = 0; u < 6; u++) sprite.set(u, v, pack(depth, u * 5 + 6, v * 6 + 4, u + v * 4 + 6));
            Picture target(depth, 20, 20);
            target.bmp->cl = 3; target.bmp->ct = 4; target.bmp->cr = 15; target.bmp->cb = 16;
            // Factors of 256 copy the sprite exactly onto black.
            draw_additive(target.bmp, sprite.bmp, k.x, k.y, k.x + 6, k.y + 5, 256, 256, 256, 256);
            expect_copied_inside_clip(target, sprite, k.x, k.y);
        }
}

TEST(BlitStretch, EmptyOrInvertedRectanglesDrawNothing) {
    Picture sprite(16, 4, 4, 0xFFFF);
    Picture target(16, 8, 8);
    // In order: zero width, zero height, left and right swapped, top and bottom swapped. Swapped
    // bounds must not mirror the sprite.
    const int rects[][4] = {{2, 2, 2, 6}, {2, 2, 6, 2}, {6, 2, 2, 6}, {2, 6, 6, 2}};
    for (const auto &r : rects) draw_additive(target.bmp, sprite.bmp, r[0], r[1], r[2], r[3], 255, 255, 255, 255);
    // A null sprite must be accepted and draw nothing.
    draw_additive(target.bmp, nullptr, 0, 0, 4, 4, 255, 255, 255, 255);
    for (uint32_t c : target.all()) ASSERT_EQ(c, 0u);
}

// ---------------------------------------------------------------------------
// additive_blit

TEST(BlitAdditive, FactorsAndSaturationPerDepth) {
    for (int depth : depths) {
        SCOPED_TRACE(depth);
        pixel::with_layout(depth, [&](auto l) {
            using L = decltype(l);
            // The layout's constants are needed here, so the checks run inside the lambda, once
            // per depth. Blue is a small 3 to show the rounding: 3 * 254 >> 8 is 2.
            Picture sprite(depth, 2, 2, L::pack(L::r_max, L::g_max / 2, 3));
            // a = 0 leaves the target unchanged.
            Picture unchanged(depth, 2, 2, L::pack(1, 2, 3));
            // additive_blit takes the sprite first and the target second, the reverse of
            // draw_additive, and a width and height in place of a second corner.
            additive_blit(sprite.bmp, unchanged.bmp, 0, 0, 0, 0, 2, 2, 255, 255, 255, 0);
            EXPECT_EQ(unchanged.get(1, 1), L::pack(1, 2, 3));
            // r = g = b = a = 255 adds 254/256 of each channel, and no pixel is skipped.
            Picture black(depth, 2, 2);
            additive_blit(sprite.bmp, black.bmp, 0, 0, 0, 0, 2, 2, 255, 255, 255, 255);
            EXPECT_EQ(black.get(0, 0), L::pack(L::r_max * 254 >> 8, (L::g_max / 2) * 254 >> 8, 3 * 254 >> 8));
            // Saturation: white on white stays white.
            Picture white(depth, 2, 2, white_of(depth));
            Picture white_sprite(depth, 2, 2, white_of(depth));
            additive_blit(white_sprite.bmp, white.bmp, 0, 0, 0, 0, 2, 2, 255, 255, 255, 255);
            EXPECT_EQ(white.get(1, 0), white_of(depth));
        });
    }
}

TEST(BlitAdditive, ClipsToTheSpriteAndTheTarget) {
    struct Case { const char *what; int sx, sy, dx, dy, w, h; };
    // sx, sy is the block's corner in the sprite and dx, dy its corner in the target. A negative
    // source start must not slide the sprite: with sx = -2 and dx = 5, sprite column 0 appears at
    // x = 7, and columns 0 to 3 fill x = 7 to 10.
    const Case cases[] = {
        {"whole sprite", 0, 0, 5, 6, 6, 5},
        {"block inside sprite", 1, 2, 5, 6, 3, 2},
        {"negative source x", -2, 0, 5, 6, 6, 5},
        {"negative source y", 0, -3, 5, 6, 6, 5},
        {"block past sprite", 3, 2, 5, 6, 10, 10},
        {"source outside sprite", 6, 0, 5, 6, 4, 4},
        {"clip left", 0, 0, 1, 6, 6, 5},
        {"clip top", 0, 0, 6, 1, 6, 5},
        {"clip right", 0, 0, 12, 6, 6, 5},
        {"clip bottom", 0, 0, 6, 14, 6, 5},
        {"far outside", 0, 0, -100, 100, 6, 5},
    };
    for (int depth : depths)
        for (const Case &k : cases) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " " << k.what);
            Picture sprite(depth, 6, 5);
            for (int v = 0; v < 5; v++)
                for (int u = 0; u < 6; u++) sprite.set(u, v, pack(depth, u * 5 + 6, v * 6 + 4, u + v * 4 + 6));
            Picture target(depth, 20, 20);
            target.bmp->cl = 3; target.bmp->ct = 4; target.bmp->cr = 15; target.bmp->cb = 16;
            additive_blit(sprite.bmp, target.bmp, k.sx, k.sy, k.dx, k.dy, k.w, k.h, 256, 256, 256, 256);
            // Target pixel (x, y) shows sprite (x - dx + sx, y - dy + sy) where that
            // lies in the sprite, in the requested block and in the clip.
            for (int y = 0; y < 20; y++)
                for (int x = 0; x < 20; x++) {
                    const int u = x - k.dx + k.sx, v = y - k.dy + k.sy;
                    // All three limits apply together. For "block past sprite", u is x - 2, so
                    // only x = 5 to 7 show sprite columns 3 to 5, although the requested block is
                    // 10 wide.
                    const bool drawn = x >= 3 && x < 15 && y >= 4 && y < 16 && u >= 0 && v >= 0 &&
                                       u < 6 && v < 5 && x >= k.dx && y >= k.dy &&
                                       x < k.dx + k.w && y < k.dy + k.h;
                    ASSERT_EQ(target.get(x, y), drawn ? sprite.get(u, v) : 0u) << x << "," << y;
                }
        }
}

}  // namespace
