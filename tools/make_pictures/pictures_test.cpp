// Checks of the pictures the tool makes: the files parse as the BMPs they
// claim to be, sizes fit the game's roles, masks survive the loader's
// conversion to 16 bits, the font sheet follows the glyph-sheet convention,
// the menu overlays sit on their labels, and the output never changes.
#include "render/engine.h"
#include "tools/make_pictures/contact_sheet.h"
#include "tools/make_pictures/icon.h"
#include "tools/make_pictures/pictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

const std::vector<Picture> &pictures() {
    static const std::vector<Picture> all = make_all_pictures();
    return all;
}

const Picture &picture(const std::string &name) {
    for (const Picture &p : pictures())
        if (p.name == name) return p;
    static Picture none;
    ADD_FAILURE() << "no picture " << name;
    return none;
}

uint32_t u32(const std::vector<uint8_t> &d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24;
}

uint16_t u16(const std::vector<uint8_t> &d, size_t at) { return uint16_t(d[at] | d[at + 1] << 8); }

// Writes a picture where the headless binding's loader can read it back.
engine::Bitmap *load_via_engine(const Picture &p) {
    char dir[] = "/tmp/pictures_testXXXXXX";
    if (!mkdtemp(dir)) return nullptr;
    std::string path = std::string(dir) + "/" + p.name;
    if (!write_file(path, encode_bmp(p.image))) return nullptr;
    engine::Bitmap *b = engine::load_bmp(path.c_str(), nullptr);
    unlink(path.c_str());
    rmdir(dir);
    return b;
}

// The cutting rules of the glyph sheet, as the game applies them.
struct Cut {
    int x, y, w, h;
};
std::vector<Cut> cut_sheet(const Image &s) {
    std::vector<Cut> glyphs;
    uint32_t sep = s.get(0, 0);
    int x = 1, y = 1, last_h = 0;
    while (y < s.h) {
        while (x < s.w) {
            if (s.get(x, y) == sep) { x++; continue; }
            int gx = x, gy = y;
            while (x < s.w && s.get(x, y) != sep) x++;
            if (x >= s.w) break;
            int yy = y;
            while (yy < s.h && s.get(x - 1, yy) != sep) yy++;
            last_h = yy - gy;
            glyphs.push_back({gx, gy, x - gx, last_h});
            y = gy;
        }
        x = 1;
        y += last_h;
        while (y < s.h && s.get(1, y) == sep) y++;
    }
    return glyphs;
}

// The desktop icons: square, the ship opaque in the middle, clear corners
// and edges, and PNG files holding only the chunks of the picture (no time
// or text: the package build must be reproducible).
TEST(Icon, SizesShapeAndChunks) {
    for (int size : {64, 128, 256}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> icon = make_icon(make_ship(), size);
        ASSERT_EQ(icon.size(), size_t(size) * size * 4);
        auto alpha = [&](int x, int y) { return icon[(size_t(y) * size + x) * 4 + 3]; };
        for (int i = 0; i < size; i++) {
            EXPECT_EQ(alpha(i, 0), 0);
            EXPECT_EQ(alpha(i, size - 1), 0);
            EXPECT_EQ(alpha(0, i), 0);
            EXPECT_EQ(alpha(size - 1, i), 0);
        }
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        // The ship spans most of the width: a 42-pixel sprite must be enlarged.
        int first = size, last = -1;
        for (int x = 0; x < size; x++)
            for (int y = 0; y < size; y++)
                if (alpha(x, y)) first = std::min(first, x), last = std::max(last, x);
        EXPECT_GE(last - first + 1, size * 13 / 16);
        // No pixel keeps the mask colour.
        for (size_t i = 0; i < icon.size(); i += 4)
            if (icon[i + 3]) {
                EXPECT_FALSE(icon[i] == 255 && icon[i + 1] == 0 && icon[i + 2] == 255);
            }

        std::vector<uint8_t> png = encode_png_rgba(size, size, icon);
        ASSERT_GT(png.size(), 8u);
        std::vector<std::string> chunks;
        for (size_t at = 8; at + 8 <= png.size();) {
            uint32_t length = uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
            chunks.push_back(std::string(png.begin() + at + 4, png.begin() + at + 8));
            at += 12 + length;
        }
        EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_EQ(png[8 + 8 + 9], 6) << "colour type: RGBA";
    }
}

}  // namespace

TEST(Pictures, AllFilesInLoadOrderWithIntendedSizes) {
    const std::vector<std::pair<std::string, std::pair<int, int>>> expected = {
        {"particle.bmp", {32, 32}},  {"particle2.bmp", {64, 16}}, {"particle3.bmp", {320, 19}},
        {"particle4.bmp", {320, 19}}, {"particle5.bmp", {64, 32}}, {"particle6.bmp", {48, 16}},
        {"particle7.bmp", {640, 16}}, {"particle8.bmp", {64, 64}}, {"ship.bmp", {42, 22}},
        {"item1.bmp", {28, 28}},     {"item2.bmp", {28, 28}},     {"item3.bmp", {28, 28}},
        {"item4.bmp", {28, 28}},     {"boss1.bmp", {168, 144}},   {"boss2.bmp", {56, 32}},
        {"boss3.bmp", {150, 150}},   {"boss4.bmp", {52, 40}},     {"star1.bmp", {16, 16}},
        {"star3.bmp", {16, 16}},     {"star4.bmp", {16, 16}},     {"enemy1.bmp", {30, 20}},
        {"enemy2.bmp", {22, 22}},    {"enemy3.bmp", {34, 22}},    {"enemy4.bmp", {32, 24}},
        {"enemy5.bmp", {26, 18}},    {"enemy6.bmp", {28, 28}},    {"enemy7.bmp", {54, 54}},
        {"enemy8.bmp", {36, 26}},    {"enemy9.bmp", {40, 32}},    {"enemy10.bmp", {28, 20}},
        {"enemy11.bmp", {32, 12}},   {"enemy12.bmp", {36, 22}},   {"enemy13.bmp", {96, 80}},
        {"enemy14.bmp", {34, 28}},   {"enemy15.bmp", {30, 22}},   {"enemy16.bmp", {32, 32}},
        {"enemy17.bmp", {40, 26}},   {"enemy18.bmp", {30, 24}},   {"enemy19.bmp", {36, 30}},
        {"menu.bmp", {640, 480}},    {"menu1.bmp", {640, 480}},   {"menu2.bmp", {640, 480}},
        {"menu3.bmp", {640, 480}},   {"menu4.bmp", {640, 480}},   {"menu5.bmp", {640, 480}},
        {"menu6.bmp", {640, 480}},   {"pause.bmp", {200, 64}},
    };
    ASSERT_EQ(pictures().size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(pictures()[i].name, expected[i].first);
        EXPECT_EQ(pictures()[i].image.w, expected[i].second.first);
        EXPECT_EQ(pictures()[i].image.h, expected[i].second.second);
    }
    EXPECT_EQ(pictures().back().name, "font.bmp");
}

TEST(Pictures, BmpHeadersAreConsistentAndPixelsRoundTrip) {
    for (const Picture &p : pictures()) {
        SCOPED_TRACE(p.name);
        std::vector<uint8_t> d = encode_bmp(p.image);
        size_t row = (size_t(p.image.w) * 3 + 3) & ~size_t(3);
        ASSERT_GE(d.size(), 54u);
        EXPECT_EQ(d[0], 'B');
        EXPECT_EQ(d[1], 'M');
        EXPECT_EQ(u32(d, 2), d.size());
        EXPECT_EQ(u32(d, 10), 54u);
        EXPECT_EQ(u32(d, 14), 40u);
        EXPECT_EQ(int32_t(u32(d, 18)), p.image.w);
        EXPECT_EQ(int32_t(u32(d, 22)), p.image.h);   // positive: bottom-up
        EXPECT_EQ(u16(d, 26), 1);
        EXPECT_EQ(u16(d, 28), 24);
        EXPECT_EQ(u32(d, 30), 0u);
        EXPECT_EQ(u32(d, 34), row * p.image.h);
        ASSERT_EQ(d.size(), 54 + row * p.image.h);
        for (int y = 0; y < p.image.h; y += 7)
            for (int x = 0; x < p.image.w; x += 3) {
                const uint8_t *px = &d[54 + row * (p.image.h - 1 - y) + x * 3];
                ASSERT_EQ(uint32_t(px[2]) << 16 | px[1] << 8 | px[0], p.image.get(x, y)) << x << "," << y;
            }
        for (size_t pad = size_t(p.image.w) * 3; pad < row; pad++) EXPECT_EQ(d[54 + pad], 0);
    }
}

// At 16 bits near-magenta becomes the mask colour: a masked sprite must keep
// exactly its intended transparent pixels, and nothing else may have any.
TEST(Pictures, MasksSurviveTheLoaderAt16Bits) {
    for (const Picture &p : pictures()) {
        SCOPED_TRACE(p.name);
        engine::Bitmap *b = load_via_engine(p);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->w, p.image.w);
        ASSERT_EQ(b->h, p.image.h);
        int mask = engine::bitmap_mask_color(b), transparent = 0;
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++) {
                bool want = p.image.get(x, y) == mask_colour;
                bool got = engine::getpixel(b, x, y) == mask;
                if (p.kind == PictureKind::masked) {
                    ASSERT_EQ(got, want) << x << "," << y;
                } else if (p.kind != PictureKind::sheet) {
                    ASSERT_FALSE(got) << x << "," << y;
                }
                transparent += want;
            }
        if (p.kind == PictureKind::masked) {
            EXPECT_GT(transparent, 0);
            EXPECT_LT(transparent, b->w * b->h);
        }
        engine::destroy_bitmap(b);
    }
}

// Masked sprites are transparent at their corners (nothing solid but the
// shape) and light pictures fade to black at their edges, so a stretched
// particle never shows its rectangle.
TEST(Pictures, SpritesHaveClearCornersAndLightsDarkEdges) {
    for (const Picture &p : pictures()) {
        SCOPED_TRACE(p.name);
        const Image &img = p.image;
        if (p.kind == PictureKind::masked && p.name.rfind("menu", 0) != 0) {
            EXPECT_EQ(img.get(0, 0), mask_colour);
            EXPECT_EQ(img.get(img.w - 1, img.h - 1), mask_colour);
        }
        if (p.kind != PictureKind::light) continue;
        int brightest_edge = 0, brightest = 0;
        for (int y = 0; y < img.h; y++)
            for (int x = 0; x < img.w; x++) {
                const uint8_t *c = img.at(x, y);
                int v = std::max({c[0], c[1], c[2]});
                brightest = std::max(brightest, v);
                if (x == 0 || y == 0 || x == img.w - 1 || y == img.h - 1) brightest_edge = std::max(brightest_edge, v);
            }
        EXPECT_LE(brightest_edge, 12);
        EXPECT_GE(brightest, 200);
    }
}

TEST(Pictures, FontSheetFollowsTheGlyphConvention) {
    const Picture &sheet = picture("font.bmp");
    const Image &s = sheet.image;
    ASSERT_EQ(s.get(0, 0), mask_colour);
    std::vector<Cut> glyphs = cut_sheet(s);
    ASSERT_EQ(glyphs.size(), 95u);   // codes 32 to 126
    int line = glyphs[0].h;
    EXPECT_GE(line, 15);
    EXPECT_LE(line, 20);
    for (size_t i = 0; i < glyphs.size(); i++) {
        const Cut &g = glyphs[i];
        SCOPED_TRACE(std::string("code ") + std::to_string(32 + i));
        EXPECT_EQ(g.h, line);                  // one height: rows are found again after each row
        EXPECT_LT(g.x + g.w, s.w);             // never touching the right edge
        int lit = 0;
        for (int y = g.y; y < g.y + g.h; y++)
            for (int x = g.x; x < g.x + g.w; x++) {
                uint32_t c = s.get(x, y);
                ASSERT_NE(c, mask_colour) << "hole at " << x << "," << y;   // solid rectangle
                ASSERT_TRUE((c >> 16 & 255) == (c >> 8 & 255) && (c >> 8 & 255) == (c & 255));   // greys only
                lit += c != 0;
            }
        if (i == 0) {
            EXPECT_EQ(lit, 0);   // the blank is all black
        } else {
            EXPECT_GT(lit, 0);
        }
        EXPECT_GE(g.w, i == 0 ? 3 : 1);
    }
    // Each row starts at x = 1.
    for (size_t i = 0; i < glyphs.size(); i++) {
        if (i == 0 || glyphs[i].y != glyphs[i - 1].y) {
            EXPECT_EQ(glyphs[i].x, 1);
        }
    }
    // Proportional: "i" is narrower than "M".
    EXPECT_LT(glyphs['i' - 32].w, glyphs['M' - 32].w);

    // The same cut after the loader converts the sheet to 16 bits.
    engine::Bitmap *b = load_via_engine(sheet);
    ASSERT_NE(b, nullptr);
    Image back(b->w, b->h);
    int sep = engine::getpixel(b, 0, 0);
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) back.set(x, y, engine::getpixel(b, x, y) == sep ? mask_colour : 0x808080u);
    std::vector<Cut> again = cut_sheet(back);
    ASSERT_EQ(again.size(), glyphs.size());
    for (size_t i = 0; i < glyphs.size(); i++) {
        EXPECT_EQ(again[i].x, glyphs[i].x);
        EXPECT_EQ(again[i].w, glyphs[i].w);
    }
    engine::destroy_bitmap(b);
}

// draw_sprite puts each overlay over menu.bmp: it must show only its entry's
// box, the boxes must not overlap, run top to bottom, and sit over the label.
TEST(Pictures, MenuOverlaysCoverOnlyTheirLabels) {
    const Image &menu = picture("menu.bmp").image;
    int previous_bottom = 0;
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        const Image &over = picture("menu" + std::to_string(i + 1) + ".bmp").image;
        LabelBox b = menu_label_box(i);
        EXPECT_GE(b.y0, previous_bottom);
        previous_bottom = b.y1;
        int label_pixels = 0, changed = 0;
        for (int y = 0; y < over.h; y++)
            for (int x = 0; x < over.w; x++) {
                bool inside = x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
                ASSERT_EQ(over.get(x, y) != mask_colour, inside) << x << "," << y;
                if (!inside) continue;
                const uint8_t *m = menu.at(x, y);
                label_pixels += m[0] > 120 && m[1] > 120 && m[2] > 150;   // the pale label text
                changed += over.get(x, y) != menu.get(x, y);
            }
        EXPECT_GT(label_pixels, 30);
        EXPECT_GT(changed, (b.x1 - b.x0) * (b.y1 - b.y0) / 4);
    }
}

TEST(Pictures, SameBytesEveryTime) {
    std::vector<Picture> again = make_all_pictures();
    ASSERT_EQ(again.size(), pictures().size());
    for (size_t i = 0; i < again.size(); i++)
        EXPECT_TRUE(encode_bmp(again[i].image) == encode_bmp(pictures()[i].image)) << again[i].name;
}

TEST(Pictures, ContactSheetIsAValidPng) {
    Image sheet = make_contact_sheet(pictures());
    std::vector<uint8_t> png = encode_png(sheet);
    ASSERT_GT(png.size(), 33u);
    const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
    auto be32 = [&](size_t at) { return uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]; };
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(int(be32(16)), sheet.w);
    EXPECT_EQ(int(be32(20)), sheet.h);
    // Walk the chunks, check every CRC and inflate the pixel data.
    size_t at = 8;
    std::vector<uint8_t> packed;
    std::string last;
    while (at + 12 <= png.size()) {
        uint32_t len = be32(at);
        ASSERT_LE(at + 12 + len, png.size());
        last = std::string(png.begin() + at + 4, png.begin() + at + 8);
        EXPECT_EQ(crc32(0, &png[at + 4], len + 4), be32(at + 8 + len)) << last;
        if (last == "IDAT") packed.insert(packed.end(), png.begin() + at + 8, png.begin() + at + 8 + len);
        at += 12 + len;
    }
    EXPECT_EQ(last, "IEND");
    std::vector<uint8_t> raw((size_t(sheet.w) * 3 + 1) * sheet.h);
    uLongf raw_size = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &raw_size, packed.data(), uLong(packed.size())), Z_OK);
    EXPECT_EQ(raw_size, raw.size());
}
