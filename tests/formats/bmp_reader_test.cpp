// The BMP reader against Allegro's loader on a corpus of every form it
// takes, and its refusals of damaged or unsupported files.
#include "formats/bmp_reader.h"
#include "tests/bmp_corpus.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

using bmp_corpus::Spec;

namespace {

// Allegro without a display: its loader works on files alone.
void start_allegro() {
    static int started = 0;
    if (started) return;
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    // Keep 8-bit pictures as indices: compared index by index.
    set_color_conversion(COLORCONV_NONE);
    started = 1;
}

std::string write_temp(const std::vector<uint8_t> &bytes) {
    char name[] = "/tmp/gl_bmp_XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
    return name;
}

// Decodes with both readers and compares every pixel and the palette.
void expect_same_as_allegro(const Spec &s) {
    SCOPED_TRACE(s.name);
    start_allegro();
    const std::vector<uint8_t> file = bmp_corpus::encode(s);
    bmp::Picture ours;
    const char *error = bmp::decode(file.data(), file.size(), ours);
    ASSERT_EQ(error, nullptr) << error;
    const std::string path = write_temp(file);
    PALETTE pal;
    BITMAP *theirs = load_bmp(path.c_str(), pal);
    unlink(path.c_str());
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(ours.w, theirs->w);
    ASSERT_EQ(ours.h, theirs->h);
    int mismatches = 0;
    for (int y = 0; y < ours.h; y++)
        for (int x = 0; x < ours.w; x++) {
            const int c = getpixel(theirs, x, y);
            const size_t i = size_t(y) * ours.w + x;
            if (s.bits == 24) {
                const uint8_t *p = &ours.rgb[i * 3];
                if (p[0] != getr24(c) || p[1] != getg24(c) || p[2] != getb24(c)) mismatches++;
            } else if (ours.index[i] != c) {
                if (mismatches++ < 5) ADD_FAILURE() << "index at " << x << "," << y << ": " << int(ours.index[i]) << " vs " << c;
            }
        }
    EXPECT_EQ(mismatches, 0);
    for (int i = 0; i < ours.palette_size; i++) {
        EXPECT_EQ(ours.palette[i][0] >> 2, pal[i].r) << "palette entry " << i;
        EXPECT_EQ(ours.palette[i][1] >> 2, pal[i].g) << "palette entry " << i;
        EXPECT_EQ(ours.palette[i][2] >> 2, pal[i].b) << "palette entry " << i;
    }
    destroy_bitmap(theirs);
}

Spec plain(const std::string &name, int os2, int bits, int w, int h) {
    Spec s;
    s.name = name;
    s.os2 = os2;
    s.bits = bits;
    s.w = w;
    s.h = h;
    s.palette = bits == 24 ? 0 : 1 << bits;
    s.pixels = bmp_corpus::pattern(w, h, bits == 24 ? 0 : 1u << bits, uint32_t(w * 31 + bits + os2));
    return s;
}

Spec rle(const std::string &name, int compression, int w, int h, std::vector<uint8_t> stream) {
    Spec s;
    s.name = name;
    s.bits = compression == 1 ? 8 : 4;
    s.compression = compression;
    s.w = w;
    s.h = h;
    s.palette = 1 << s.bits;
    s.rle = std::move(stream);
    return s;
}

// Runs, an odd absolute run with its padding byte (0xFF, which would be a
// packet if it were read as one), an even one, end of line, a delta across
// a row and the end of the picture.
const std::vector<uint8_t> rle8_stream = {
    3, 5, 0, 3, 1, 2, 3, 0xFF, 0, 0,     // bottom row: 5 5 5 1 2 3
    0, 4, 7, 8, 9, 10, 4, 11, 0, 0,      // 7 8 9 10 11 11 11 11
    2, 12, 0, 2, 2, 1, 2, 13, 0, 1};     // 12 12, then two right and one up: 13 13

// Alternating nibbles of a run, an absolute run of five read in words, a
// delta, the end of the picture.
const std::vector<uint8_t> rle4_stream = {
    5, 0x12, 0, 0,                        // bottom row: 1 2 1 2 1
    0, 5, 0x34, 0x56, 0x70, 0x00, 2, 0x88, 0, 0,
    0, 2, 3, 0, 3, 0x9A, 0, 1};

}  // namespace

TEST(GlBmpReader, UncompressedFormsMatchAllegroAtEveryRowPadding) {
    const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 13, 31, 32, 33, 67};
    for (int os2 = 0; os2 <= 1; os2++)
        for (int bits : {1, 4, 8, 24})
            for (int w : widths)
                expect_same_as_allegro(plain((os2 ? "os2 " : "win ") + std::to_string(bits) + " bits, width " +
                                                 std::to_string(w),
                                             os2, bits, w, 3));
}

TEST(GlBmpReader, RunLengthFormsMatchAllegro) {
    expect_same_as_allegro(rle("rle8", 1, 8, 4, rle8_stream));
    expect_same_as_allegro(rle("rle4", 2, 7, 3, rle4_stream));
}

TEST(GlBmpReader, RunLengthPacketsLandWhereTheyShould) {
    bmp::Picture p;
    std::vector<uint8_t> file = bmp_corpus::encode(rle("rle8", 1, 8, 4, rle8_stream));
    ASSERT_EQ(bmp::decode(file.data(), file.size(), p), nullptr);
    const uint8_t bottom[8] = {5, 5, 5, 1, 2, 3, 0, 0};
    const uint8_t row2[8] = {7, 8, 9, 10, 11, 11, 11, 11};
    const uint8_t row1[8] = {12, 12, 0, 0, 0, 0, 0, 0};
    const uint8_t top[8] = {0, 0, 0, 0, 13, 13, 0, 0};
    EXPECT_EQ(0, memcmp(&p.index[24], bottom, 8));
    EXPECT_EQ(0, memcmp(&p.index[16], row2, 8));
    EXPECT_EQ(0, memcmp(&p.index[8], row1, 8));
    EXPECT_EQ(0, memcmp(&p.index[0], top, 8));

    file = bmp_corpus::encode(rle("rle4", 2, 7, 3, rle4_stream));
    ASSERT_EQ(bmp::decode(file.data(), file.size(), p), nullptr);
    const uint8_t r4_bottom[7] = {1, 2, 1, 2, 1, 0, 0};
    const uint8_t r4_middle[7] = {3, 4, 5, 6, 7, 8, 8};
    const uint8_t r4_top[7] = {0, 0, 0, 9, 10, 9, 0};
    EXPECT_EQ(0, memcmp(&p.index[14], r4_bottom, 7));
    EXPECT_EQ(0, memcmp(&p.index[7], r4_middle, 7));
    EXPECT_EQ(0, memcmp(&p.index[0], r4_top, 7));
}

TEST(GlBmpReader, PalettedPixelsTakeThePaletteColours) {
    Spec s = plain("8 bits", 0, 8, 5, 2);
    std::vector<uint8_t> file = bmp_corpus::encode(s);
    bmp::Picture p;
    ASSERT_EQ(bmp::decode(file.data(), file.size(), p), nullptr);
    for (size_t i = 0; i < s.pixels.size(); i++) {
        uint8_t r, g, b;
        bmp_corpus::palette_entry(int(s.pixels[i]), &b, &g, &r);
        EXPECT_EQ(p.rgb[i * 3], r);
        EXPECT_EQ(p.rgb[i * 3 + 1], g);
        EXPECT_EQ(p.rgb[i * 3 + 2], b);
    }
}

// The row sizes of the edge cases: a file holding exactly its rows decodes,
// one byte less is refused.
TEST(GlBmpReader, RowsTakeExactlyTheirPaddedSize) {
    struct Case {
        int bits, w, row_bytes;
    } cases[] = {{24, 3, 12}, {1, 33, 8}, {4, 9, 8}, {8, 5, 8}};
    for (const Case &c : cases) {
        Spec s = plain("row size", 0, c.bits, c.w, 2);
        std::vector<uint8_t> file = bmp_corpus::encode(s);
        const size_t pixels_at = 54 + 4 * size_t(s.palette);
        EXPECT_EQ(file.size() - pixels_at, size_t(2 * c.row_bytes)) << c.bits << " bits";
        bmp::Picture p;
        EXPECT_EQ(bmp::decode(file.data(), file.size(), p), nullptr);
        file.pop_back();
        EXPECT_NE(bmp::decode(file.data(), file.size(), p), nullptr) << c.bits << " bits";
    }
}

TEST(GlBmpReader, RefusesWhatItCannotRead) {
    Spec good = plain("good", 0, 24, 4, 4);
    struct Case {
        const char *what;
        size_t at;
        uint32_t value;
        int bytes;
    } cases[] = {
        {"no BM", 0, 'B' | 'X' << 8, 2},
        {"header size 108", 14, 108, 4},
        {"header size 124", 14, 124, 4},
        {"header size 0", 14, 0, 4},
        {"compression 3", 30, 3, 4},
        {"compression 4", 30, 4, 4},
        {"RLE8 on 24 bits", 30, 1, 4},
        {"negative height (top-down)", 22, uint32_t(-4), 4},
        {"zero width", 18, 0, 4},
        {"width past the limit", 18, 16385, 4},
        {"pixel count past the limit", 18, 16384, 4},   // with height 4096 below
        {"width that overflows a row size", 18, 0x7FFFFFFF, 4},
        {"0 bits per pixel", 28, 0, 2},
        {"2 bits per pixel", 28, 2, 2},
        {"15 bits per pixel", 28, 15, 2},
        {"a palette of a million entries", 10, 54 + 4 * 1000000, 4},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> file = bmp_corpus::encode(good);
        if (c.bytes == 2) bmp_corpus::put16(file, c.at, c.value);
        else bmp_corpus::put32(file, c.at, c.value);
        if (std::string(c.what) == "pixel count past the limit") bmp_corpus::put32(file, 22, 4096);
        bmp::Picture p;
        EXPECT_NE(bmp::decode(file.data(), file.size(), p), nullptr) << c.what;
    }
}

// Every prefix of every form is either refused or decoded, never read past.
TEST(GlBmpReader, TruncatedFilesAreRefusedWithoutReadingPastTheEnd) {
    std::vector<std::vector<uint8_t>> files = {
        bmp_corpus::encode(plain("24", 0, 24, 5, 3)), bmp_corpus::encode(plain("8", 0, 8, 5, 3)),
        bmp_corpus::encode(plain("1 os2", 1, 1, 33, 2)),
        bmp_corpus::encode(rle("rle8", 1, 8, 4, rle8_stream)),
        bmp_corpus::encode(rle("rle4", 2, 7, 3, rle4_stream))};
    for (const auto &file : files) {
        for (size_t n = 0; n < file.size(); n++) {
            // A copy of exactly n bytes, so that a read past it is a heap error.
            std::vector<uint8_t> cut(file.begin(), file.begin() + long(n));
            bmp::Picture p;
            EXPECT_NE(bmp::decode(cut.data(), cut.size(), p), nullptr) << "cut at " << n;
        }
    }
}

// Runs past the row's end and deltas below the bottom row write nothing
// outside the picture.
TEST(GlBmpReader, RunsAndDeltasOutsideThePictureAreDropped) {
    const std::vector<std::vector<uint8_t>> streams = {
        {200, 7, 200, 7, 0, 1},               // runs far past the row
        {0, 2, 250, 250, 5, 7, 0, 1},         // a delta past the right and below the bottom
        {0, 255, 0, 0},                       // an absolute run longer than the data
        {0, 2, 0, 1, 3, 9, 0, 1},             // a delta up off a one-row picture, then a run
    };
    for (const auto &stream : streams) {
        for (int compression : {1, 2}) {
            Spec s = rle("damaged", compression, 3, 1, stream);
            std::vector<uint8_t> file = bmp_corpus::encode(s);
            bmp::Picture p;
            const char *error = bmp::decode(file.data(), file.size(), p);
            if (!error) {
                EXPECT_EQ(p.index.size(), 3u);
                EXPECT_EQ(p.rgb.size(), 9u);
            }
        }
    }
    // The first run fills the one row; the second is past it.
    Spec s = rle("runs", 1, 3, 1, streams[0]);
    std::vector<uint8_t> file = bmp_corpus::encode(s);
    bmp::Picture p;
    ASSERT_EQ(bmp::decode(file.data(), file.size(), p), nullptr);
    EXPECT_EQ(p.index, std::vector<uint8_t>({7, 7, 7}));
}

// 16- and 32-bit files are taken, with their pixel data unread: every pixel
// is palette index 0 (black without a palette).
TEST(GlBmpReader, SixteenAndThirtyTwoBitFilesComeOutBlack) {
    for (int bits : {16, 32}) {
        Spec s = plain("deep", 0, 24, 2, 2);
        s.bits = bits;
        s.palette = 0;
        std::vector<uint8_t> file = bmp_corpus::encode(s);
        bmp::Picture p;
        ASSERT_EQ(bmp::decode(file.data(), file.size(), p), nullptr);
        EXPECT_EQ(p.rgb, std::vector<uint8_t>(12, 0));
    }
}

// A header can claim any size: what the file cannot hold is refused before
// the picture is allocated. Each case is decoded at the edge: the file as
// made, then one byte or one pixel past what it holds.
TEST(GlBmpReader, DeclaredSizesMustFitTheFile) {
    // 16 and 32 bits: their rows must be there, though they are not decoded.
    for (int bits : {16, 32}) {
        Spec s = plain("deep", 0, 24, 3, 2);
        s.bits = bits;
        s.palette = 0;
        std::vector<uint8_t> file = bmp_corpus::encode(s);
        bmp::Picture p;
        EXPECT_EQ(bmp::decode(file.data(), file.size(), p), nullptr) << bits << " bits";
        file.pop_back();
        EXPECT_NE(bmp::decode(file.data(), file.size(), p), nullptr) << bits << " bits, a byte short";
    }
    // A run-length stream gives at most 255 pixels for each two of its
    // bytes: an end of picture alone may stand for 255 pixels, not 256.
    struct Case {
        int w, h;
        bool taken;
    } cases[] = {{15, 17, true}, {16, 16, false}, {255, 1, true}, {256, 1, false}};
    for (const Case &c : cases) {
        for (int compression : {1, 2}) {
            std::vector<uint8_t> file = bmp_corpus::encode(rle("blank", compression, c.w, c.h, {0, 1}));
            bmp::Picture p;
            const char *error = bmp::decode(file.data(), file.size(), p);
            EXPECT_EQ(error == nullptr, c.taken) << c.w << "x" << c.h << " RLE" << (compression == 1 ? 8 : 4);
            if (!error) {
                EXPECT_EQ(p.index, std::vector<uint8_t>(size_t(c.w) * c.h, 0));
            }
        }
    }
}

// Entries past the 256 an index can reach are skipped, and the pixels read
// after them; every pixel left unset takes entry 0's colour.
TEST(GlBmpReader, LongPalettesAndUnsetPixels) {
    Spec s = plain("300 entries", 0, 8, 5, 2);
    s.palette = 300;
    std::vector<uint8_t> file = bmp_corpus::encode(s);
    bmp::Picture p;
    ASSERT_EQ(bmp::decode(file.data(), file.size(), p), nullptr);
    EXPECT_EQ(p.palette_size, 256);
    for (size_t i = 0; i < s.pixels.size(); i++) EXPECT_EQ(p.index[i], s.pixels[i]) << "pixel " << i;

    // A run of two, then the end: the other pixels are index 0.
    file = bmp_corpus::encode(rle("unset", 1, 3, 2, {2, 9, 0, 1}));
    ASSERT_EQ(bmp::decode(file.data(), file.size(), p), nullptr);
    EXPECT_EQ(p.index, std::vector<uint8_t>({0, 0, 0, 9, 9, 0}));
    uint8_t zero[3], nine[3];
    bmp_corpus::palette_entry(0, &zero[2], &zero[1], &zero[0]);
    bmp_corpus::palette_entry(9, &nine[2], &nine[1], &nine[0]);
    for (size_t i = 0; i < 6; i++) {
        const uint8_t *want = p.index[i] == 9 ? nine : zero;
        EXPECT_EQ(0, memcmp(&p.rgb[i * 3], want, 3)) << "pixel " << i;
    }
}
