// The bitmap font: cutting glyphs out of sheets built in memory, and the
// layout of left-aligned and centred text, observed in the drawn pixels.
#include "render/font.h"
#include "headless/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Rect {
    int x, y, w, h;
};

struct FontTest : ::testing::Test {
    int sep = 0, ink = 0;
    void SetUp() override {
        headless::reset();
        open_display(640, 480);
        sep = makecol(255, 0, 255);
        ink = makecol(255, 255, 255);
    }

    // A sheet of the separator colour with the given glyph rectangles in ink.
    Bitmap *sheet(int w, int h, const std::vector<Rect> &glyphs) {
        Bitmap *b = create_bitmap(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) putpixel(b, x, y, sep);
        for (const Rect &r : glyphs)
            for (int y = r.y; y < r.y + r.h; y++)
                for (int x = r.x; x < r.x + r.w; x++) putpixel(b, x, y, ink);
        return b;
    }

    static std::vector<std::pair<int, int>> sizes(Font *f) {
        std::vector<std::pair<int, int>> out;
        for (int c = 32; c < 256 && f->glyph[c]; c++) out.push_back({f->glyph[c]->w, f->glyph[c]->h});
        return out;
    }
};

using Sizes = std::vector<std::pair<int, int>>;

struct SheetCase {
    const char *name;
    int w, h;
    std::vector<Rect> glyphs;
    Sizes expected;   // (w, h) of codes 32, 33, ... in order
    int line_height;
};

class FontSheetTest : public FontTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(FontSheetTest, CutsGlyphsInReadingOrder) {
    const SheetCase &c = GetParam();
    line_height = -1;
    Font *f = build_font(sheet(c.w, c.h, c.glyphs));
    EXPECT_EQ(sizes(f), c.expected);
    for (int code = 0; code < 32; code++) EXPECT_EQ(f->glyph[code], nullptr);
    EXPECT_EQ(f->line_height, c.line_height);
    EXPECT_EQ(line_height, c.line_height);
}

INSTANTIATE_TEST_SUITE_P(Sheets, FontSheetTest, ::testing::Values(
    SheetCase{"one_column_separators", 13, 8, {{1, 1, 3, 5}, {5, 1, 2, 5}, {8, 1, 4, 5}},
              {{3, 5}, {2, 5}, {4, 5}}, 5},
    SheetCase{"touching_glyphs_read_as_one", 10, 6, {{1, 1, 3, 4}, {4, 1, 2, 4}},
              {{5, 4}}, 4},
    // The height is the run down the right-most column; ink further down on
    // the left is not part of the glyph.
    SheetCase{"height_from_the_right_most_column", 8, 10, {{1, 1, 4, 6}, {2, 7, 2, 2}},
              {{4, 6}}, 6},
    SheetCase{"glyph_at_the_right_edge_is_dropped_and_ends_the_row", 10, 12,
              {{1, 1, 3, 4}, {5, 1, 5, 4}, {1, 6, 2, 3}},
              {{3, 4}, {2, 3}}, 4},
    // The tall glyph sits mid-row; the row advance uses the last glyph's
    // height and then skips separator rows in column 1.
    SheetCase{"rows_of_mixed_heights", 14, 16,
              {{1, 1, 3, 3}, {5, 1, 3, 6}, {9, 1, 3, 3}, {1, 9, 2, 4}},
              {{3, 3}, {3, 6}, {3, 3}, {2, 4}}, 6},
    // A taller first glyph reaches below the advance: its lower part is read
    // as the next row, as the sheet convention says it must not be drawn.
    SheetCase{"taller_first_glyph_is_cut_again_below_the_last_glyph", 10, 10,
              {{1, 1, 3, 6}, {5, 1, 3, 2}},
              {{3, 6}, {3, 2}, {3, 4}}, 6},
    // The first glyph is dropped before any height is known; the scan still
    // moves on and finds the next row.
    SheetCase{"dropped_first_glyph_does_not_stall", 8, 10, {{1, 1, 7, 3}, {1, 6, 2, 2}},
              {{2, 2}}, 2},
    SheetCase{"border_only", 1, 1, {}, {}, 0},
    SheetCase{"no_glyphs", 6, 6, {}, {}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FontTest, TakesCodesUpTo255Only) {
    std::vector<Rect> glyphs;
    for (int i = 0; i < 230; i++) glyphs.push_back({1 + 2 * i, 1, 1, 2 + (i >= 224)});
    Font *f = build_font(sheet(2 * 230 + 2, 6, glyphs));
    EXPECT_EQ(sizes(f).size(), 224u);
    ASSERT_NE(f->glyph[255], nullptr);
    EXPECT_EQ(f->line_height, 2) << "glyphs after code 255 are not taken";
}

TEST_F(FontTest, CopiesTheGlyphPixels) {
    Bitmap *s = sheet(8, 6, {{1, 1, 3, 3}, {5, 1, 2, 3}});
    int black = makecol(0, 0, 0), red = makecol(255, 0, 0);
    putpixel(s, 1, 1, black);   // the blank's inside may be black...
    putpixel(s, 3, 3, red);     // ...or any colour but the separator
    Font *f = build_font(s);
    ASSERT_NE(f->glyph[32], nullptr);
    EXPECT_EQ(getpixel(f->glyph[32], 0, 0), black);
    EXPECT_EQ(getpixel(f->glyph[32], 2, 2), red);
    EXPECT_EQ(getpixel(f->glyph[32], 1, 1), ink);
    EXPECT_EQ(f->glyph[32]->depth, 16);
}

TEST_F(FontTest, NullSheetGivesAnEmptyFont) {
    Font *f = build_font(nullptr);
    EXPECT_EQ(sizes(f).size(), 0u);
    EXPECT_EQ(f->line_height, 0);
}

// Drawing: a hand-made font of solid glyphs, a black target, and the lit
// pixels of one row shown as a string of '#' and '.'.
struct TextTest : FontTest {
    Font f{};
    Bitmap *target = nullptr;

    void SetUp() override {
        FontTest::SetUp();
        add_glyph('a', 3, 4);
        add_glyph('b', 5, 4);
        add_glyph('c', 2, 4);
        add_glyph('w', 9, 4);
        add_glyph('i', 1, 1);
        f.line_height = 6;
        target = create_bitmap(1100, 60);
        clear_bitmap(target);
    }
    void add_glyph(unsigned char c, int w, int h) {
        Bitmap *g = create_bitmap(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) putpixel(g, x, y, ink);
        f.glyph[c] = g;
    }
    std::string row(int y, int x0, int x1) {
        std::string s;
        for (int x = x0; x < x1; x++) s += getpixel(target, x, y) ? '#' : '.';
        return s;
    }
    int lit_pixels() {
        int n = 0;
        for (int y = 0; y < target->h; y++)
            for (int x = 0; x < target->w; x++) n += getpixel(target, x, y) != 0;
        return n;
    }
};

TEST_F(TextTest, DrawTextStartsEachLineAtXOneLineHeightLower) {
    draw_text(target, &f, 10, 20, 255, 255, 255, 255, "a\nbc");
    EXPECT_EQ(row(19, 8, 20), "............");
    EXPECT_EQ(row(20, 8, 20), "..###.......");
    EXPECT_EQ(row(23, 8, 20), "..###.......");
    EXPECT_EQ(row(24, 8, 20), "............");
    EXPECT_EQ(row(26, 8, 20), "..#######...");   // b at (10, 26), c right after it
    EXPECT_EQ(row(29, 8, 20), "..#######...");
    EXPECT_EQ(row(30, 8, 20), "............");
}

TEST_F(TextTest, DrawTextFormatsAndSkipsCodesWithoutGlyphs) {
    draw_text(target, &f, 0, 0, 255, 255, 255, 255, "%c%s\x01~%d", 'a', "b", 7);
    EXPECT_EQ(row(0, 0, 10), "########..");   // a, b; \x01, ~ and 7 have no glyph
}

TEST_F(TextTest, DrawTextCentredCentresEveryLine) {
    draw_text_centred(target, &f, 100, 0, 255, 255, 255, 255, "w");
    EXPECT_EQ(row(0, 94, 108), "..#########...");   // width 9 at cx 100 starts at 96
    clear_bitmap(target);
    draw_text_centred(target, &f, 100, 10, 255, 255, 255, 255, "ab\n\nc");
    EXPECT_EQ(row(10, 94, 106), "..########..");     // width 8: 96..103
    EXPECT_EQ(row(16, 94, 106), "............");     // the empty line only advances
    EXPECT_EQ(row(22, 94, 106), ".....##.....");     // width 2: 99..100
}

TEST_F(TextTest, TextWidthStopsAtTheFirstLineFeed) {
    EXPECT_EQ(text_width(&f, "ab\nwww"), 8);
    EXPECT_EQ(text_width(&f, "abc"), 10);
    EXPECT_EQ(text_width(&f, "\nab"), 0);
    EXPECT_EQ(text_width(&f, ""), 0);
    EXPECT_EQ(text_width(&f, "a?b"), 8);   // no glyph, no width
}

TEST_F(TextTest, EmptyTextDrawsNothing) {
    draw_text(target, &f, 10, 10, 255, 255, 255, 255, "%s", "");
    draw_text_centred(target, &f, 100, 10, 255, 255, 255, 255, "%s", "");
    EXPECT_EQ(lit_pixels(), 0);
}

TEST_F(TextTest, FormattingIsBoundedTo1023Characters) {
    std::string long_text(2000, 'i');
    draw_text(target, &f, 0, 0, 255, 255, 255, 255, "%s", long_text.c_str());
    EXPECT_EQ(lit_pixels(), 1023);
    clear_bitmap(target);
    draw_text_centred(target, &f, 550, 0, 255, 255, 255, 255, "%s", long_text.c_str());
    EXPECT_EQ(lit_pixels(), 1023);
}

}  // namespace
