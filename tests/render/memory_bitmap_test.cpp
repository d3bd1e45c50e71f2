// The memory bitmaps the headless and OpenGL bindings share, through the headless
// binding and through formats that narrow by scaling as shooter-gl does:
// creation, clipping, conversions between depths, the hue conversion and
// pictures loaded through the BMP reader.
#include "headless/bitmap.h"
#include "render/engine.h"
#include "render/memory_bitmap.h"
#include "tests/bmp_corpus.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// The headless layouts, narrowed by scaling instead of by shifts.
using scaled = memory_bitmap::pixel_formats<memory_bitmap::narrow_by_scale, pixel::layout16, pixel::layout32>;

struct Owned {
    Bitmap *b;
    explicit Owned(Bitmap *bitmap) : b(bitmap) {}
    ~Owned() { memory_bitmap::release(b); }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
};

std::string write_temp(const std::vector<uint8_t> &bytes) {
    char name[] = "/tmp/memory_bitmap_XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
    return name;
}

uint32_t rgb16(int r5, int g6, int b5) { return uint32_t(r5 << 11 | g6 << 5 | b5); }

}  // namespace

TEST(MemoryBitmap, CreationGivesZeroedContiguousRowsAndRefusesWhatItCannotHold) {
    struct Case { int depth, bytes; } cases[] = {{8, 1}, {15, 2}, {16, 2}, {24, 3}, {32, 4}};
    for (const Case &c : cases) {
        Owned o(create_bitmap_ex(c.depth, 5, 3));
        ASSERT_NE(o.b, nullptr) << c.depth;
        EXPECT_EQ(o.b->line[1] - o.b->line[0], 5 * c.bytes) << c.depth;
        EXPECT_EQ(o.b->line[2] - o.b->line[1], 5 * c.bytes) << c.depth;
        EXPECT_EQ(getpixel(o.b, 4, 2), 0) << c.depth;
        EXPECT_EQ(o.b->cr, 5);
        EXPECT_EQ(o.b->cb, 3);
    }
    for (auto wh : {std::pair{0, 4}, {4, 0}, {0, 0}}) {
        Bitmap *empty = create_bitmap_ex(32, wh.first, wh.second);
        ASSERT_NE(empty, nullptr);
        clear_bitmap(empty);
        destroy_bitmap(empty);
    }
    EXPECT_EQ(create_bitmap_ex(12, 2, 2), nullptr);
    EXPECT_EQ(create_bitmap_ex(32, -1, 2), nullptr);
    EXPECT_EQ(create_bitmap_ex(32, 2, -1), nullptr);
    EXPECT_EQ(create_bitmap_ex(32, INT_MAX, INT_MAX), nullptr);   // the size overflows
}

// Allegro-like shifts for the headless binding, scaling in the other
// formats: 0x80 is 16 of 31 by shift, 15 by scale.
TEST(MemoryBitmap, ConversionsNarrowTheFormatsWay) {
    struct Case { uint32_t rgb, by_shift, by_scale; } cases[] = {
        {0x808080, rgb16(16, 32, 16), rgb16(15, 31, 15)},
        {0x070308, rgb16(0, 0, 1), rgb16(0, 0, 0)},
        {0xFFFFFF, 0xFFFF, 0xFFFF},
        {0xFF00FF, 0xF81F, 0xF81F},
        {0x000000, 0, 0},
    };
    for (const Case &c : cases) {
        Owned src(create_bitmap_ex(32, 1, 1)), dst(create_bitmap_ex(16, 1, 1));
        putpixel(src.b, 0, 0, int(c.rgb));
        blit(src.b, dst.b, 0, 0, 0, 0, 1, 1);
        EXPECT_EQ(uint32_t(getpixel(dst.b, 0, 0)), c.by_shift) << std::hex << c.rgb;

        Owned src2(memory_bitmap::create<scaled>(32, 1, 1)), dst2(memory_bitmap::create<scaled>(16, 1, 1));
        memory_bitmap::put_pixel<scaled>(src2.b, 0, 0, int(c.rgb));
        memory_bitmap::blit<scaled>(src2.b, dst2.b, 0, 0, 0, 0, 1, 1);
        EXPECT_EQ(uint32_t(memory_bitmap::get_pixel<scaled>(dst2.b, 0, 0)), c.by_scale) << std::hex << c.rgb;
        EXPECT_EQ(uint32_t(memory_bitmap::make_colour<scaled>(16, c.rgb >> 16, (c.rgb >> 8) & 255, c.rgb & 255)),
                  c.by_scale);
    }
}

// Between any two headless depths the mask colour stays the mask colour
// (an 8-bit picture's is 0), and a colour survives a trip through 24 bits.
TEST(MemoryBitmap, TheMaskStaysTheMaskAndColoursSurviveATripThroughTwentyFourBits) {
    const int depths[] = {8, 15, 16, 24, 32};
    for (int from : depths)
        for (int to : depths) {
            Owned src(create_bitmap_ex(from, 2, 1)), dst(create_bitmap_ex(to, 2, 1));
            putpixel(src.b, 0, 0, bitmap_mask_color(src.b));
            putpixel(src.b, 1, 0, 1);   // not the mask, whatever the depth keeps of it
            blit(src.b, dst.b, 0, 0, 0, 0, 2, 1);
            EXPECT_EQ(getpixel(dst.b, 0, 0), bitmap_mask_color(dst.b)) << from << " to " << to;
            EXPECT_NE(getpixel(dst.b, 1, 0), bitmap_mask_color(dst.b)) << from << " to " << to;
        }
    for (int depth : {15, 16}) {
        Owned all(create_bitmap_ex(depth, 256, 256)), wide(create_bitmap_ex(24, 256, 256)),
            back(create_bitmap_ex(depth, 256, 256));
        const int colours = depth == 15 ? 1 << 15 : 1 << 16;
        for (int c = 0; c < colours; c++) putpixel(all.b, c & 255, c >> 8, c);
        blit(all.b, wide.b, 0, 0, 0, 0, 256, 256);
        blit(wide.b, back.b, 0, 0, 0, 0, 256, 256);
        int changed = 0;
        for (int c = 0; c < colours; c++) changed += getpixel(back.b, c & 255, c >> 8) != c;
        EXPECT_EQ(changed, 0) << depth;
    }
}

TEST(MemoryBitmap, CopiesAndPixelWritesKeepToTheSourceAndTheDestinationsClip) {
    Owned src(create_bitmap_ex(32, 4, 1)), dst(create_bitmap_ex(32, 6, 2));
    for (int x = 0; x < 4; x++) putpixel(src.b, x, 0, x + 1);
    dst.b->cl = 1, dst.b->cr = 4, dst.b->cb = 1;
    // A negative source x moves the copy right; the clip cuts it at x = 4 and y = 1.
    blit(src.b, dst.b, -1, 0, 0, 0, 6, 2);
    const int row0[6] = {0, 1, 2, 3, 0, 0};
    for (int x = 0; x < 6; x++) {
        EXPECT_EQ(getpixel(dst.b, x, 0), row0[x]) << x;
        EXPECT_EQ(getpixel(dst.b, x, 1), 0) << x;
    }
    // Left of the clip: the source's right-hand part lands at the clip's edge.
    blit(src.b, dst.b, 0, 0, -1, 0, 4, 1);
    const int moved[6] = {0, 3, 4, 3, 0, 0};
    for (int x = 0; x < 6; x++) EXPECT_EQ(getpixel(dst.b, x, 0), moved[x]) << x;
    putpixel(dst.b, 0, 0, 9);                    // outside the clip: nothing
    putpixel(dst.b, 4, 0, 9);
    EXPECT_EQ(getpixel(dst.b, 0, 0), 0);
    EXPECT_EQ(getpixel(dst.b, 4, 0), 0);
    EXPECT_EQ(getpixel(dst.b, 6, 0), -1);        // outside the bitmap
    EXPECT_EQ(getpixel(dst.b, 0, -1), -1);
    blit(nullptr, dst.b, 0, 0, 0, 0, 1, 1);
    blit(src.b, nullptr, 0, 0, 0, 0, 1, 1);
}

// The standard six sectors; a hue just below 0 rounds to 360.0f, the edge
// of the last sector, and must give the colour of hue 0.
TEST(MemoryBitmap, HueConversionCoversTheSixSectorsAndWrapsAtTheEdge) {
    struct Case { float h, s, v; int r, g, b; } cases[] = {
        {0, 1, 1, 255, 0, 0},        {60, 1, 1, 255, 255, 0},    {120, 1, 1, 0, 255, 0},
        {180, 1, 0.5f, 0, 127, 127}, {240, 1, 1, 0, 0, 255},     {300, 1, 1, 255, 0, 255},
        {360, 1, 1, 255, 0, 0},      {840, 1, 1, 0, 255, 0},     {-240, 1, 1, 0, 255, 0},
        {-1e-6f, 1, 1, 255, 0, 0},   {-1e-30f, 0.5f, 1, 255, 127, 127},
        {359.99997f, 1, 1, 255, 0, 0}, {0, 0, 0.5f, 127, 127, 127},
    };
    for (const Case &c : cases) {
        int r = -1, g = -1, b = -1;
        memory_bitmap::hsv_to_rgb(c.h, c.s, c.v, &r, &g, &b);
        EXPECT_EQ(r, c.r) << c.h;
        EXPECT_EQ(g, c.g) << c.h;
        EXPECT_EQ(b, c.b) << c.h;
        int r2, g2, b2;
        hsv_to_rgb(c.h, c.s, c.v, &r2, &g2, &b2);   // the headless binding's is the same one
        EXPECT_EQ(r2 << 16 | g2 << 8 | b2, r << 16 | g << 8 | b) << c.h;
    }
}

// Pictures come through the BMP reader at the display depth, narrowed the
// formats' way, with the palette handed out; what the reader refuses is null.
TEST(MemoryBitmap, PicturesLoadThroughTheReaderAtTheDisplayDepth) {
    bmp_corpus::Spec deep;
    deep.bits = 24, deep.w = 3, deep.h = 1;
    deep.pixels = {0x808080, 0xFF00FF, 0x070308};
    const std::string deep_file = write_temp(bmp_corpus::encode(deep));
    ASSERT_EQ(headless::display_depth, 16);
    Owned shifted(load_bmp(deep_file.c_str(), nullptr));
    ASSERT_NE(shifted.b, nullptr);
    EXPECT_EQ(shifted.b->depth, 16);
    EXPECT_EQ(uint32_t(getpixel(shifted.b, 0, 0)), rgb16(16, 32, 16));
    EXPECT_EQ(getpixel(shifted.b, 1, 0), 0xF81F);
    EXPECT_EQ(uint32_t(getpixel(shifted.b, 2, 0)), rgb16(0, 0, 1));
    Owned by_scale(memory_bitmap::load_bmp<scaled>(deep_file.c_str(), nullptr, 16));
    ASSERT_NE(by_scale.b, nullptr);
    EXPECT_EQ(uint32_t(getpixel(by_scale.b, 0, 0)), rgb16(15, 31, 15));
    headless::display_depth = 32;
    Owned full(load_bmp(deep_file.c_str(), nullptr));
    headless::display_depth = 16;
    ASSERT_NE(full.b, nullptr);
    EXPECT_EQ(full.b->depth, 32);
    EXPECT_EQ(getpixel(full.b, 2, 0), 0x070308);

    bmp_corpus::Spec paletted;
    paletted.bits = 8, paletted.w = 2, paletted.h = 2, paletted.palette = 3;
    paletted.pixels = {0, 1, 2, 1};
    const std::string paletted_file = write_temp(bmp_corpus::encode(paletted));
    unsigned char palette[256 * 4];
    memset(palette, 0xEE, sizeof palette);
    Owned indexed(memory_bitmap::load_bmp<scaled>(paletted_file.c_str(), palette, 32));
    ASSERT_NE(indexed.b, nullptr);
    uint8_t r, g, b;
    bmp_corpus::palette_entry(2, &b, &g, &r);
    EXPECT_EQ(palette[8], r);
    EXPECT_EQ(palette[9], g);
    EXPECT_EQ(palette[10], b);
    EXPECT_EQ(palette[11], 0xEE);   // the fourth byte is left alone
    EXPECT_EQ(palette[12], 0xEE);   // and entries the file does not give
    EXPECT_EQ(uint32_t(getpixel(indexed.b, 0, 1)), uint32_t(r) << 16 | g << 8 | b);

    bmp_corpus::Spec top_down = deep;
    std::vector<uint8_t> bytes = bmp_corpus::encode(top_down);
    bmp_corpus::put32(bytes, 22, uint32_t(-1));
    const std::string top_down_file = write_temp(bytes);
    EXPECT_EQ(load_bmp(top_down_file.c_str(), nullptr), nullptr);
    EXPECT_EQ(load_bmp("/nonexistent/picture.bmp", nullptr), nullptr);
    for (const std::string &name : {deep_file, paletted_file, top_down_file}) unlink(name.c_str());
}
