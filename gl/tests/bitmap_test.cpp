// shooter-gl's memory bitmaps: pixels and bounds, colours, copies between
// depths, the texture pixels and sizes, picture loading and the software
// blend that paints backdrops.
#include "fake_platform.h"
#include "gl/bitmap.h"
#include "gl/draw.h"
#include "gl/present.h"
#include "gl/window.h"
#include "tests/bmp_corpus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

class GlBitmap : public ::testing::Test {
protected:
    // makecol and load_bmp work at the display's depth, which is global state. Some tests change
    // it midway, so each starts from 32 and leaves 24 behind.
    void SetUp() override { gl::display_window.depth = 32; }
    void TearDown() override { gl::display_window.depth = 24; }
};

// Destroys its bitmap when the scope ends, including when a failed ASSERT returns early. Copying
// one would destroy the same bitmap twice, so keep a single owner for each.
struct Owned {
    Bitmap *b;
    explicit Owned(Bitmap *bitmap) : b(bitmap) {}
    ~Owned() { destroy_bitmap(b); }
};

}  // namespace

TEST_F(GlBitmap, PixelsRoundTripAtEveryDepthAndOutsideIsMinusOne) {
    struct Case {
        int depth;
        int colour;
    } cases[] = {{16, 0xF81F}, {16, 0x1234}, {24, 0x123456}, {32, 0x7F00FF}};
    for (const Case &c : cases) {
        Owned o(create_bitmap_ex(c.depth, 3, 2));
        ASSERT_NE(o.b, nullptr);
        EXPECT_EQ(o.b->line[1] - o.b->line[0], 3 * c.depth / 8) << "rows follow each other";
        clear_bitmap(o.b);
        putpixel(o.b, 2, 1, c.colour);
        EXPECT_EQ(getpixel(o.b, 2, 1), c.colour);
        EXPECT_EQ(getpixel(o.b, 1, 1), 0);
        // One point just past each edge of the 3 by 2 bitmap. Reading there gives -1.
        for (auto xy : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}}) {
            EXPECT_EQ(getpixel(o.b, xy.first, xy.second), -1);
            putpixel(o.b, xy.first, xy.second, 1);   // nothing, and no write outside
        }
    }
    EXPECT_EQ(create_bitmap_ex(8, 2, 2), nullptr);
    EXPECT_EQ(create_bitmap_ex(32, 2, -1), nullptr);
}

TEST_F(GlBitmap, ColoursAreRedLowAndSixteenBitHasBlueHigh) {
    EXPECT_EQ(makecol(0x12, 0x34, 0x56), 0x563412);
    gl::display_window.depth = 16;
    // Sixteen-bit pixels hold red in bits 0 to 4, green in 5 to 10 and blue in 11 to 15. Scaling
    // truncates: 100 becomes 12 of 31 and 39 of 63.
    EXPECT_EQ(makecol(255, 0, 0), 31);
    EXPECT_EQ(makecol(0, 0, 255), 31 * 2048);
    EXPECT_EQ(makecol(0, 255, 0), 63 * 32);
    EXPECT_EQ(makecol(100, 100, 100), (100 * 31 / 255) * 2048 + (100 * 63 / 255) * 32 + 100 * 31 / 255);
    EXPECT_EQ(red_is_high(), 0);
    Owned b16(create_bitmap_ex(16, 1, 1)), b24(create_bitmap_ex(24, 1, 1));
    EXPECT_EQ(bitmap_mask_color(b16.b), 0xF81F);
    EXPECT_EQ(bitmap_mask_color(b24.b), 0xFF00FF);
}

// Sector starts give pure and mixed colours, and the results truncate: half of 255 is 127. A
// negative hue wraps round, so -60 equals 300, and zero saturation gives white whatever the hue.
TEST_F(GlBitmap, HsvUsesTheSixSectors) {
    struct Case {
        float h, s, v;
        int r, g, b;
    } cases[] = {{0, 1, 1, 255, 0, 0},   {120, 1, 1, 0, 255, 0}, {240, 1, 1, 0, 0, 255},
                 {60, 1, 1, 255, 255, 0}, {300, 1, 0.5f, 127, 0, 127}, {360, 0, 1, 255, 255, 255},
                 {-60, 1, 1, 255, 0, 255}};
    for (const Case &c : cases) {
        int r, g, b;
        hsv_to_rgb(c.h, c.s, c.v, &r, &g, &b);
        EXPECT_EQ(r, c.r) << c.h;
        EXPECT_EQ(g, c.g) << c.h;
        EXPECT_EQ(b, c.b) << c.h;
    }
}

TEST_F(GlBitmap, BlitConvertsBetweenDepthsWithTruncatingScales) {
    Owned b16(create_bitmap_ex(16, 1, 1)), b24(create_bitmap_ex(24, 1, 1)), b32(create_bitmap_ex(32, 1, 1));
    // red 5 bits 17, green 6 bits 40, blue 5 bits 3
    putpixel(b16.b, 0, 0, 3 << 11 | 40 << 5 | 17);
    blit(b16.b, b32.b, 0, 0, 0, 0, 1, 1);
    // Widening scales by the full range rather than shifting, and drops the fraction: 17 becomes
    // 139, 40 becomes 161 and 3 becomes 24.
    EXPECT_EQ(getpixel(b32.b, 0, 0), (17 * 255 / 31) | (40 * 255 / 63) << 8 | (3 * 255 / 31) << 16);
    putpixel(b24.b, 0, 0, 0x80FF10);
    blit(b24.b, b16.b, 0, 0, 0, 0, 1, 1);
    // Narrowing truncates as well: blue 0x80 becomes 15 and red 0x10 becomes 1, where rounding
    // would give 16 and 2.
    EXPECT_EQ(getpixel(b16.b, 0, 0), (0x80 * 31 / 255) << 11 | 63 << 5 | (0x10 * 31 / 255));
    putpixel(b32.b, 0, 0, 0xAB123456);
    blit(b32.b, b24.b, 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(getpixel(b24.b, 0, 0), 0x123456);
}

TEST_F(GlBitmap, BlitClipsBothSides) {
    Owned src(create_bitmap_ex(32, 4, 1)), dst(create_bitmap_ex(32, 4, 1));
    // Each source pixel holds its column plus one, so a value found in the destination tells which
    // column it came from.
    for (int x = 0; x < 4; x++) putpixel(src.b, x, 0, x + 1);
    clear_bitmap(dst.b);
    // A negative destination x takes the right-hand part of the source to x = 0.
    blit(src.b, dst.b, 0, 0, -2, 0, 4, 1);
    EXPECT_EQ(getpixel(dst.b, 0, 0), 3);
    EXPECT_EQ(getpixel(dst.b, 1, 0), 4);
    EXPECT_EQ(getpixel(dst.b, 2, 0), 0);
    clear_bitmap(dst.b);
    // Source column 0 lands on destination column 1, and column 0 stays as it was. The 10 by 10
    // request is cut to what both bitmaps have, so source value 4 falls off the right end.
    blit(src.b, dst.b, -1, 0, 0, 0, 10, 10);   // negative source x moves the destination right
    EXPECT_EQ(getpixel(dst.b, 0, 0), 0);
    EXPECT_EQ(getpixel(dst.b, 1, 0), 1);
    EXPECT_EQ(getpixel(dst.b, 3, 0), 3);
    blit(src.b, dst.b, 0, 0, 4, 0, 4, 1);      // entirely outside: nothing
    blit(nullptr, dst.b, 0, 0, 0, 0, 1, 1);
}

TEST_F(GlBitmap, TexturesArePowersOfTwoAndMaskPixelsTransparent) {
    EXPECT_EQ(gl::texture_size(20), 32);
    EXPECT_EQ(gl::texture_size(1), 1);
    EXPECT_EQ(gl::texture_size(640), 1024);
    // Coordinates divide by the size less one, so the last texel maps to exactly 1. A size of 1
    // would divide zero by zero, hence the case below.
    EXPECT_DOUBLE_EQ(gl::texture_coordinate(19, 32), 19.0 / 31);
    EXPECT_EQ(gl::texture_coordinate(0, 1), 0.0);   // a one-pixel texture divides by nothing

    Owned b(create_bitmap_ex(32, 3, 1));
    gl::BitmapExtra *e = gl::extra_of(b.b);
    // The texture is one texel wider than the bitmap; that fourth texel is padding and must come
    // out all zero in both modes.
    e->tex_w = 4, e->tex_h = 1;
    putpixel(b.b, 0, 0, 0xFF00FF);          // mask
    putpixel(b.b, 1, 0, int(0x7FFF00FF));   // mask apart from the fourth byte
    putpixel(b.b, 2, 0, 0x030201);
    // Texels are blue, green, red, alpha.
    unsigned char masked[16], solid[16];
    gl::texture_pixels(b.b, 1, masked);
    // With masking on, a mask pixel loses its colour as well as its alpha, and the fourth byte
    // takes no part in the comparison. With masking off, the same pixels stay opaque magenta.
    const unsigned char want_masked[16] = {0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 1, 255, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(masked, want_masked, 16));
    gl::texture_pixels(b.b, 0, solid);
    const unsigned char want_solid[16] = {255, 0, 255, 255, 255, 0, 255, 255, 3, 2, 1, 255, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(solid, want_solid, 16));
}

TEST_F(GlBitmap, LoadedPicturesComeAtTheDisplayDepthWithTheirPalette) {
    bmp_corpus::Spec s;
    s.bits = 8;
    s.w = 3;
    s.h = 2;
    s.palette = 4;
    s.pixels = {0, 1, 2, 3, 2, 1};
    const std::vector<uint8_t> file = bmp_corpus::encode(s);
    char name[] = "/tmp/gl_load_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_EQ(write(fd, file.data(), file.size()), ssize_t(file.size()));
    close(fd);
    for (int depth : {32, 24, 16}) {
        gl::display_window.depth = depth;
        unsigned char palette[256 * 4];
        // The filler shows which palette bytes the loader writes: entry 3 starts at byte 12, takes
        // red, green and blue, and must leave byte 15 as filled.
        memset(palette, 0xEE, sizeof palette);
        Owned b(load_bmp(name, palette));
        ASSERT_NE(b.b, nullptr);
        EXPECT_NE(gl::extra_of(b.b), nullptr) << "a picture is this build's bitmap, with its texture record";
        EXPECT_EQ(b.b->depth, depth);
        uint8_t r, g, bl;
        bmp_corpus::palette_entry(3, &bl, &g, &r);
        EXPECT_EQ(palette[12], r);
        EXPECT_EQ(palette[13], g);
        EXPECT_EQ(palette[14], bl);
        EXPECT_EQ(palette[15], 0xEE);   // the fourth byte is left alone
        // Pixel (0, 1) is the fourth index in the list, 3, since rows are given from the top with
        // three pixels each. makecol packs the expected colour for the depth of this round.
        EXPECT_EQ(getpixel(b.b, 0, 1), makecol(r, g, bl)) << depth;
    }
    unlink(name);
    EXPECT_EQ(load_bmp("/nonexistent/picture.bmp", nullptr), nullptr);
}

// The nebula painter's blend: each factor on its own channel of this
// build's layout, near-black source pixels skipped, saturating.
TEST_F(GlBitmap, SoftwareStretchBlitAddsInThisBuildsLayout) {
    // Stretching 2 by 2 to 4 by 4 makes each source pixel cover a 2 by 2 block, so targets (0, 0),
    // (2, 0) and (0, 2) sample three different source pixels.
    Owned target(create_bitmap_ex(32, 4, 4)), sprite(create_bitmap_ex(32, 2, 2));
    clear_bitmap(target.b);
    putpixel(sprite.b, 0, 0, 0x0000FF);   // pure red
    putpixel(sprite.b, 1, 0, 0x040404);   // without a bit of the skip mask: skipped
    putpixel(sprite.b, 0, 1, 0xFFFFFF);
    putpixel(sprite.b, 1, 1, 0xFFFFFF);
    putpixel(target.b, 1, 0, 0x000005);
    draw_additive(target.b, sprite.b, 0, 0, 4, 4, 256, 128, 0, 256);
    EXPECT_EQ(getpixel(target.b, 0, 0), 0x0000FF);   // red only, red factor 256
    EXPECT_EQ(getpixel(target.b, 2, 0), 0);          // skipped
    EXPECT_EQ(getpixel(target.b, 0, 2), 0x007FFF);   // green at half, no blue
    // Only the lower right quarter of the stretched sprite is visible, so (0, 0) must receive the
    // white source pixel (1, 1). If clipping failed to advance the source, the red one would land
    // there and the pixel would stay red.
    draw_additive(target.b, sprite.b, -2, -2, 2, 2, 256, 256, 256, 256);   // clipped
    EXPECT_EQ(getpixel(target.b, 0, 0), 0xFFFFFF);
    draw_additive(target.b, sprite.b, 3, 3, 3, 9, 255, 255, 255, 255);     // empty
}

// The fade follows the clock, not the frames.
TEST_F(GlBitmap, FadesGoFromFullBrightnessToBlackOverTheirDuration) {
    // Brightness is 1 - elapsed / duration, held between 0 and 1: 0.375 of 0.5 leaves 0.25. A
    // duration of zero is black at once, without a division.
    struct Case {
        double elapsed, duration, brightness;
    } cases[] = {{0, 0.5, 1}, {0.25, 0.5, 0.5}, {0.375, 0.5, 0.25}, {0.5, 0.5, 0},
                 {0.7, 0.5, 0}, {-0.1, 0.5, 1}, {0.1, 0, 0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(gl::fade_brightness(c.elapsed, c.duration), c.brightness)
            << c.elapsed << " of " << c.duration;
}
