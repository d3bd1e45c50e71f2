// The box blur from a summed-area table, the blur transitions on the
// headless screen, the flash and the boss health bar.
#include "game/boss_bar.h"
#include "headless/headless.h"
#include "render/font.h"
#include "render/pixel.h"
#include "render/soft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using soft::box_blur;
using soft::free_summed_area_table;
using soft::make_summed_area_table;
using soft::SummedAreaTable;

// Depth 8 is left out because a paletted picture yields a table without entries, as
// RefusesWhatItCannotWrite shows.
const int depths[] = {15, 16, 24, 32};

// Reads the packed value straight from the row, in the bitmap's own layout. Neither the size nor
// the clip is consulted here, so callers must keep x and y inside the bitmap.
uint32_t get(const Bitmap *b, int x, int y) {
    uint32_t c = 0;
    pixel::with_layout(b->depth, [&](auto l) { c = decltype(l)::read(b->line[y], x); });
    return c;
}
// Writes through the row pointer and ignores the clip, unlike putpixel; the coordinates must lie
// inside the bitmap.
void set(Bitmap *b, int x, int y, uint32_t c) {
    pixel::with_layout(b->depth, [&](auto l) { decltype(l)::write(b->line[y], x, c); });
}
// Takes channels in the depth's own units, not 0..255: white is (31, 63, 31) at 16 bits and (255,
// 255, 255) at 32.
uint32_t pack(int depth, int r, int g, int b) {
    uint32_t c = 0;
    pixel::with_layout(depth, [&](auto l) { c = decltype(l)::pack(r, g, b); });
    return c;
}
// The inverse of pack, in the same units, so channel sums can be averaged and packed again without
// rescaling.
void channels(int depth, uint32_t c, int out[3]) {
    pixel::with_layout(depth, [&](auto l) {
        using L = decltype(l);
        out[0] = L::red(c); out[1] = L::green(c); out[2] = L::blue(c);
    });
}
// Row by row from the top, so two pictures compare with one ==. The width is not part of the
// result: a 7 x 8 and an 8 x 7 picture both give 56 entries.
std::vector<uint32_t> pixels(const Bitmap *b) {
    std::vector<uint32_t> v;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) v.push_back(get(b, x, y));
    return v;
}

// A picture of pseudo-random colours (fixed seed, full channel range).
Bitmap *noise_picture(int depth, int w, int h, unsigned seed) {
    Bitmap *b = create_bitmap_ex(depth, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // A linear congruential step; unsigned arithmetic makes the overflow a defined wrap.
            // Its lowest bits repeat quickly, so the channels are drawn from bit 8 upwards.
            seed = seed * 1103515245u + 12345u;
            pixel::with_layout(depth, [&](auto l) {
                using L = decltype(l);
                set(b, x, y, L::pack((seed >> 8) % (L::r_max + 1), (seed >> 14) % (L::g_max + 1),
                                     (seed >> 20) % (L::b_max + 1)));
            });
        }
    return b;
}

// Each pixel the average of its box, by brute force, over the full box size.
void expect_box_average(const Bitmap *src, const Bitmap *out, int rx, int ry) {
    // The area counts the whole box even where it leaves the picture: radii (-2, -1) give 5 x 3 =
    // 15.
    const int f = std::abs(rx), g = std::abs(ry), area = (2 * f + 1) * (2 * g + 1);
    for (int y = 0; y < src->h; y++)
        for (int x = 0; x < src->w; x++) {
            int sum[3] = {0, 0, 0};
            for (int j = y - g; j <= y + g; j++)
                for (int i = x - f; i <= x + f; i++) {
                    // Pixels outside add nothing to the sum but still count in the area, which is
                    // what darkens the edges.
                    if (i < 0 || j < 0 || i >= src->w || j >= src->h) continue;
                    int c[3];
                    channels(src->depth, get(src, i, j), c);
                    for (int k = 0; k < 3; k++) sum[k] += c[k];
                }
            // The division truncates per channel, and box_blur has to match it exactly; there is
            // no tolerance for rounding.
            ASSERT_EQ(get(out, x, y), pack(src->depth, sum[0] / area, sum[1] / area, sum[2] / area))
                << x << "," << y << " radius " << rx << "," << ry;
        }
}

TEST(TransitionBlur, RadiusZeroReproducesThePictureAtEveryDepth) {
    for (int depth : depths) {
        SCOPED_TRACE(depth);
        Bitmap *src = noise_picture(depth, 13, 9, 7u + depth);
        Bitmap *out = create_bitmap_ex(depth, 13, 9);
        SummedAreaTable table = make_summed_area_table(src);
        ASSERT_NE(table.sums, nullptr);
        // With radius 0 the box is one pixel, so the differences of the sums must give back each
        // pixel unchanged.
        box_blur(&table, out, 0, 0);
        EXPECT_EQ(pixels(out), pixels(src));   // row 0 and column 0 included
        free_summed_area_table(&table);
        destroy_bitmap(src);
        destroy_bitmap(out);
    }
}

TEST(TransitionBlur, EveryPixelIsTheAverageOverTheFullBox) {
    // Radii below, at and beyond the picture's size; negative radii count as
    // their magnitude.
    const int radii[][2] = {{1, 1}, {2, 3}, {0, 4}, {5, 0}, {-2, -1}, {20, 2}, {3, 30}};
    for (int depth : depths) {
        Bitmap *src = noise_picture(depth, 11, 8, 99u * depth);
        Bitmap *out = create_bitmap_ex(depth, 11, 8);
        SummedAreaTable table = make_summed_area_table(src);
        // One table and one target serve all the radii, so a blur that altered the table or left
        // pixels unwritten would show up in a later round.
        for (const auto &r : radii) {
            SCOPED_TRACE(testing::Message() << "depth " << depth);
            box_blur(&table, out, r[0], r[1]);
            expect_box_average(src, out, r[0], r[1]);
        }
        free_summed_area_table(&table);
        destroy_bitmap(src);
        destroy_bitmap(out);
    }
}

TEST(TransitionBlur, EdgesDarkenInProportionToTheBoxOutside) {
    // A flat grey of 180 with a 3 x 3 box: corners keep 4/9, edges 6/9.
    Bitmap *src = create_bitmap_ex(32, 6, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 6; x++) set(src, x, y, 0xB4B4B4);
    Bitmap *out = create_bitmap_ex(32, 6, 5);
    SummedAreaTable table = make_summed_area_table(src);
    box_blur(&table, out, 1, 1);
    // 180 is 0xB4. A corner keeps 4 of 9 pixels, 180 * 4 / 9 = 80 = 0x50; an edge keeps 6, giving
    // 120 = 0x78; inside, all nine count and the grey is unchanged.
    struct Case { int x, y; uint32_t expected; };
    const Case cases[] = {{0, 0, 0x505050}, {5, 4, 0x505050}, {0, 4, 0x505050}, {5, 0, 0x505050},
                          {2, 0, 0x787878}, {0, 2, 0x787878}, {5, 2, 0x787878}, {3, 4, 0x787878},
                          {2, 2, 0xB4B4B4}};
    for (const Case &k : cases) EXPECT_EQ(get(out, k.x, k.y), k.expected) << k.x << "," << k.y;
    free_summed_area_table(&table);
    destroy_bitmap(src);
    destroy_bitmap(out);
}

TEST(TransitionBlur, RefusesWhatItCannotWrite) {
    Bitmap *src = noise_picture(16, 8, 8, 3);
    SummedAreaTable table = make_summed_area_table(src);
    // A target smaller than the table is left alone.
    Bitmap *narrow = create_bitmap_ex(16, 7, 8), *low = create_bitmap_ex(16, 8, 7);
    // Each target is one short in a single dimension, so width and height must both be checked.
    // New bitmaps start zeroed, so any write would be seen.
    box_blur(&table, narrow, 1, 1);
    box_blur(&table, low, 1, 1);
    EXPECT_EQ(pixels(narrow), std::vector<uint32_t>(7 * 8, 0));
    EXPECT_EQ(pixels(low), std::vector<uint32_t>(8 * 7, 0));
    // An 8-bit picture gives a table without entries, which blurs nothing.
    Bitmap *paletted = create_bitmap_ex(8, 8, 8);
    SummedAreaTable none = make_summed_area_table(paletted);
    EXPECT_EQ(none.w, 8);
    EXPECT_EQ(none.sums, nullptr);
    // This target is as large as the table, so only the missing sums can stop the blur, not the
    // size check.
    Bitmap *out = create_bitmap_ex(16, 8, 8);
    box_blur(&none, out, 1, 1);
    EXPECT_EQ(pixels(out), std::vector<uint32_t>(64, 0));
    free_summed_area_table(&none);
    free_summed_area_table(&table);
    for (Bitmap *b : {src, narrow, low, paletted, out}) destroy_bitmap(b);
}

TEST(TransitionFlash, WhiteStaysWhiteAndBlackTakesTheScaledColour) {
    struct Case { int depth; uint32_t white, orange; };
    // (255, 128, 0): 16-bit green 128 * 63 / 255 = 31, 15-bit 128 * 31 / 255 = 15.
    const Case cases[] = {{15, 0x7FFF, pack(15, 31, 15, 0)}, {16, 0xFFFF, pack(16, 31, 31, 0)},
                          {24, 0xFFFFFF, 0xFF8000}, {32, 0xFFFFFF, 0xFF8000}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.depth);
        Bitmap *b = create_bitmap_ex(k.depth, 4, 2);
        // Only row 0 is made white; row 1 keeps the zeros from creation and serves as the black
        // case.
        for (int x = 0; x < 4; x++) set(b, x, 0, k.white);
        flash_screen(b, 255, 128, 0);
        for (int x = 0; x < 4; x++) {
            EXPECT_EQ(get(b, x, 0), k.white);
            EXPECT_EQ(get(b, x, 1), k.orange);
        }
        // Saturates per channel: a second flash tops red out, green goes on.
        flash_screen(b, 255, 128, 0);
        int c[3];
        channels(k.depth, get(b, 0, 1), c);
        int o[3], max[3];
        channels(k.depth, k.orange, o);
        channels(k.depth, k.white, max);
        EXPECT_EQ(c[0], o[0]);
        // Green doubles until it hits the channel's maximum: 15 to 30 at 15 bits, 31 to 62 at 16,
        // but 128 to 255 at 24 and 32, where 256 would not fit.
        EXPECT_EQ(c[1], std::min(2 * o[1], max[1]));
        destroy_bitmap(b);
    }
}

// Screen and back buffer swapped for small ones of the test's own; the
// originals are put back afterwards.
struct TransitionScreen : ::testing::Test {
    Bitmap *saved_screen = nullptr, *saved_back = nullptr;
    int saved_line_height = 0;
    void SetUp() override {
        headless::reset();
        // Saved after the reset, so these are the bitmaps the reset leaves in place.
        saved_screen = screen;
        saved_back = back_buffer;
        saved_line_height = line_height;
    }
    void TearDown() override {
        // Only a bitmap that a test put in is destroyed, and before the global is pointed back,
        // since afterwards nothing would refer to it.
        if (screen != saved_screen) destroy_bitmap(screen);
        if (back_buffer != saved_back) destroy_bitmap(back_buffer);
        screen = saved_screen;
        back_buffer = saved_back;
        line_height = saved_line_height;
    }
    // Hands both bitmaps to the fixture, which destroys them separately, so they must be two
    // different ones. Whatever was in use before is not freed here.
    void use(Bitmap *new_screen, Bitmap *new_back) {
        screen = new_screen;
        back_buffer = new_back;
    }
};

TEST_F(TransitionScreen, FadeInEndsWithTheLastBlurredFrameWithoutPresenting) {
    use(create_bitmap_ex(16, 48, 36), noise_picture(16, 48, 36, 5));
    // Taken before the fade, to show afterwards that the back buffer was only read.
    const auto sharp = pixels(back_buffer);
    const int start = headless::now_ms();
    fade_screen(FADE_IN, 1.0);
    EXPECT_GE(headless::now_ms() - start, 500);
    EXPECT_LT(headless::now_ms() - start, 510);
    // The last frame has c close to 0: radius 0, the picture itself.
    EXPECT_EQ(pixels(screen), sharp);
    EXPECT_EQ(pixels(back_buffer), sharp);
    EXPECT_EQ(headless::presented_frames(), 0);
}

TEST_F(TransitionScreen, FadeOutEndsSmearedAndDarkened) {
    use(create_bitmap_ex(32, 40, 30), noise_picture(32, 40, 30, 11));
    const auto sharp = pixels(back_buffer);
    // The ten-millisecond step pins down the last frame: 490 of 500 ms is t = 0.98, and 30 x
    // 0.9604 = 28.8 truncates to 28. Another step would end on other radii.
    headless::set_ms_per_read(10);
    fade_screen(FADE_OUT, 1.0);
    // The last frame is at t = 0.98: rx = 9, ry = trunc(30 x 0.98^2) = 28.
    Bitmap *expected = create_bitmap_ex(32, 40, 30);
    // Built from the back buffer after the fade, which is sound only because the buffer is also
    // checked against its earlier copy below.
    SummedAreaTable table = make_summed_area_table(back_buffer);
    box_blur(&table, expected, 9, 28);
    EXPECT_EQ(pixels(screen), pixels(expected));
    EXPECT_EQ(pixels(back_buffer), sharp);
    free_summed_area_table(&table);
    destroy_bitmap(expected);
}

// The headless fade draws only its last step: it must leave the screen as
// the drawn-out fade does, after as many clock reads.
TEST_F(TransitionScreen, AnUnseenFadeEndsAsTheShownOneAfterTheSameTime) {
    struct Case { fade_direction direction; double strength; int ms_per_read, depth; };
    const Case cases[] = {{FADE_OUT, 1.0, 1, 16}, {FADE_OUT, 0.25, 7, 32}, {FADE_IN, 0.5, 16, 15},
                          {FADE_IN, 1.0, 3, 24}, {FADE_OUT, 0.5, 499, 16}, {FADE_IN, 0.25, 600, 32}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.direction << " " << k.strength << " " << k.ms_per_read);
        if (screen != saved_screen) destroy_bitmap(screen);
        if (back_buffer != saved_back) destroy_bitmap(back_buffer);
        use(create_bitmap_ex(k.depth, 40, 30), noise_picture(k.depth, 40, 30, 17));
        // What the screen showed before the fade, put back before each.
        Bitmap *earlier = noise_picture(k.depth, 40, 30, 23);
        const auto before = pixels(earlier);
        headless::set_ms_per_read(k.ms_per_read);
        blit(earlier, screen, 0, 0, 0, 0, 40, 30);
        int start = headless::now_ms();
        soft::fade_screen(k.direction, k.strength);
        const int shown_ms = headless::now_ms() - start;
        const auto shown = pixels(screen);
        blit(earlier, screen, 0, 0, 0, 0, 40, 30);
        start = headless::now_ms();
        soft::fade_screen_unseen(k.direction, k.strength);
        EXPECT_EQ(headless::now_ms() - start, shown_ms);
        EXPECT_EQ(pixels(screen), shown);
        // A fade no longer than one clock read has no step at all.
        if (k.ms_per_read < 500) EXPECT_NE(shown, before);
        else EXPECT_EQ(shown, before);
        destroy_bitmap(earlier);
    }
}

TEST_F(TransitionScreen, BossBarRoundsUpToTwentiethsAndStaysInsideItsOutline) {
    const int L = 16, left = 224, right = 416, x0 = 226;
    // x1 is exclusive. For 0.01 the fraction becomes 0.05, 226 + 9.4 truncates to 235, and x1 is
    // 236. An empty bar still shows one column, and fractions outside 0..1 act as the nearer end.
    struct Case { double fraction; int x1; };
    // x1 = trunc(x0 + 188 f) + 1 with f rounded up to a twentieth.
    const Case cases[] = {{0.96, 415}, {1.0, 415}, {0.5, 321}, {0.01, 236}, {0.0, 227},
                          {-0.4, 227}, {3.0, 415}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.fraction);
        // Frees the pair of the previous round, as use() does not; in the first round both are
        // still the saved ones and stay. TearDown frees the last pair.
        if (screen != saved_screen) destroy_bitmap(screen);
        if (back_buffer != saved_back) destroy_bitmap(back_buffer);
        use(create_bitmap_ex(16, 640, 20), create_bitmap_ex(16, 640, 20));
        // The bar takes its vertical layout from this global: with 16 the outline runs from row 2
        // to row 14 and the brightest row is 8.
        line_height = L;
        boss_bar(k.fraction);
        const uint32_t white = pack(16, 31, 63, 31), grey = makecol(128, 128, 128);
        // The outline.
        for (int x = left; x <= right; x++) {
            ASSERT_EQ(get(back_buffer, x, 2), white) << x;
            ASSERT_EQ(get(back_buffer, x, L - 2), white) << x;
        }
        for (int y = 2; y <= L - 2; y++) {
            ASSERT_EQ(get(back_buffer, left, y), white) << y;
            ASSERT_EQ(get(back_buffer, right, y), white) << y;
        }
        // The bar spans [x0, x1): grey at its top row, brightest in the middle.
        for (int x = left + 1; x < right; x++) {
            // A full bar covers 226..414, which leaves one dark column, 225 and 415, between it
            // and the outline on either side.
            const bool in_bar = x >= x0 && x < k.x1;
            ASSERT_EQ(get(back_buffer, x, 4), in_bar ? grey : 0u) << x;
            ASSERT_EQ(get(back_buffer, x, L / 2), in_bar ? white : 0u) << x;
            // Row 3 is the dark gap between the outline's top at row 2 and the bar's first row at
            // 4.
            ASSERT_EQ(get(back_buffer, x, 3), 0u) << x;
        }
        // Nothing outside the outline.
        for (int y = 0; y < 20; y++) {
            // Checks the columns directly beside the outline, 223 and 417, over the buffer's full
            // height.
            ASSERT_EQ(get(back_buffer, left - 1, y), 0u);
            ASSERT_EQ(get(back_buffer, right + 1, y), 0u);
        }
    }
}

}  // namespace
