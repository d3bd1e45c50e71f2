// The Allegro binding against its contract, on a virtual X server: bitmaps
// that the game can write through their row pointers, pixel access at the
// edges, depth conversion, the clocks, the loaders and their failures, and
// sound captured from ALSA's file device (allegro.cfg beside this program).
#include "render/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string temp_path(const char *name) { return std::string(BINDING_TMP_DIR) + "/" + name; }

void write_bytes(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string le32(unsigned v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string le16(unsigned v) { return {char(v), char(v >> 8)}; }

// Half a second of a 440 Hz tone, 16-bit mono at 22050 Hz.
std::string tone_wav() {
    std::string data;
    for (int i = 0; i < 11025; i++) data += le16(unsigned(short(12000 * std::sin(2 * M_PI * 440 * i / 22050))));
    return "RIFF" + le32(36 + unsigned(data.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
           le32(22050) + le32(44100) + le16(2) + le16(16) + "data" + le32(unsigned(data.size())) + data;
}

// A few seconds of notes on channel 1 in the given General MIDI program.
std::string notes_midi(int program) {
    std::string track = std::string("\x00\xC0", 2) + char(program);
    for (int note : {60, 64, 67, 72, 67, 64, 60, 55}) {
        track += std::string("\x00\x90", 2) + char(note) + char(100);
        track += std::string("\x83\x60\x80", 3) + char(note) + char(0);   // after 480 ticks
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    auto be32 = [](unsigned v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    return "MThd" + be32(6) + std::string("\x00\x00\x00\x01\x01\xE0", 6) + "MTrk" +
           be32(unsigned(track.size())) + track;
}

class AllegroBinding : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool opened = false;
        if (opened) return;
        opened = true;
        open_display(640, 480);
        open_audio();
    }
};

TEST_F(AllegroBinding, DisplayAndBackBufferAre640x480At16Bits) {
    for (Bitmap *b : {screen, back_buffer}) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->w, 640);
        EXPECT_EQ(b->h, 480);
        EXPECT_EQ(b->depth, 16);
        EXPECT_EQ(b->cl, 0);
        EXPECT_EQ(b->ct, 0);
        EXPECT_EQ(b->cr, 640);
        EXPECT_EQ(b->cb, 480);
    }
    // Under Xvfb at 24 bits Allegro keeps red in the high bits of 16-bit pixels.
    EXPECT_EQ(red_is_high(), 1);
    EXPECT_EQ(makecol(255, 0, 0), 0xF800);
    EXPECT_EQ(makecol(0, 0, 255), 0x001F);
}

TEST_F(AllegroBinding, RowPointersAreThePixelsAllegroSees) {
    Bitmap *b = must_create_bitmap(7, 5);
    EXPECT_EQ(b->depth, 16);
    clear_bitmap(b);
    reinterpret_cast<unsigned short *>(b->line[3])[4] = 0x1234;
    EXPECT_EQ(getpixel(b, 4, 3), 0x1234);
    putpixel(b, 6, 4, 0xBEEF);
    EXPECT_EQ(reinterpret_cast<unsigned short *>(b->line[4])[6], 0xBEEF);
    destroy_bitmap(b);
}

TEST_F(AllegroBinding, PixelAccessAtAndBeyondTheEdges) {
    Bitmap *b = must_create_bitmap(8, 6);
    clear_bitmap(b);
    struct Case { int x, y; bool inside; } cases[] = {
        {0, 0, true}, {7, 5, true}, {8, 0, false}, {0, 6, false}, {-1, 0, false}, {0, -1, false}, {8, 6, false}};
    for (const Case &c : cases) {
        putpixel(b, c.x, c.y, 0x07E0);
        EXPECT_EQ(getpixel(b, c.x, c.y), c.inside ? 0x07E0 : -1) << c.x << "," << c.y;
    }
    int lit = 0;
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) lit += getpixel(b, x, y) != 0;
    EXPECT_EQ(lit, 2);   // nothing outside spilled in
    destroy_bitmap(b);
}

TEST_F(AllegroBinding, MaskColourAndDepthOfEachDepth) {
    struct Case { int depth, mask; } cases[] = {{15, 0x7C1F}, {16, 0xF81F}, {24, 0xFF00FF}, {32, 0xFF00FF}};
    for (const Case &c : cases) {
        Bitmap *b = must_create_bitmap_ex(c.depth, 3, 2);
        EXPECT_EQ(b->depth, c.depth);
        EXPECT_EQ(bitmap_mask_color(b), c.mask) << c.depth;
        destroy_bitmap(b);
    }
}

// Allegro's Unix defaults keep red low at 15, 24 and 32 bits; the game's
// pixel code keeps it high (0xRRGGBB), so the binding must convert alike.
TEST_F(AllegroBinding, BlitConvertsEveryDepthWithRedHigh) {
    struct Case { int depth, red; } cases[] = {{15, 0x7C00}, {24, 0xFF0000}, {32, 0xFF0000}};
    for (const Case &c : cases) {
        Bitmap *src = must_create_bitmap_ex(c.depth, 2, 2);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 2; x++) putpixel(src, x, y, c.red);
        Bitmap *dst = must_create_bitmap(2, 2);
        blit(src, dst, 0, 0, 0, 0, 2, 2);
        EXPECT_EQ(getpixel(dst, 1, 1), 0xF800) << c.depth << " to 16";
        clear_bitmap(src);
        blit(dst, src, 0, 0, 0, 0, 2, 2);
        EXPECT_EQ(getpixel(src, 0, 0), c.red) << "16 to " << c.depth;
        destroy_bitmap(src);
        destroy_bitmap(dst);
    }
}

TEST_F(AllegroBinding, BlitHonoursANarrowedClip) {
    Bitmap *src = must_create_bitmap(4, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) putpixel(src, x, y, 0xF800);
    Bitmap *dst = must_create_bitmap(4, 4);
    clear_bitmap(dst);
    dst->cl = 1;   // a caller narrows the clip; Allegro must follow it
    dst->cr = 3;
    blit(src, dst, 0, 0, 0, 0, 4, 4);
    EXPECT_EQ(getpixel(dst, 0, 0), 0);
    EXPECT_EQ(getpixel(dst, 1, 0), 0xF800);
    EXPECT_EQ(getpixel(dst, 2, 3), 0xF800);
    EXPECT_EQ(getpixel(dst, 3, 0), 0);
    dst->cl = 0;
    dst->cr = 4;
    blit(src, dst, 0, 0, 0, 0, 4, 4);
    EXPECT_EQ(getpixel(dst, 0, 0), 0xF800);
    destroy_bitmap(src);
    destroy_bitmap(dst);
}

TEST_F(AllegroBinding, SpritesLeaveOutTheMaskAndRotateAboutTheirCentre) {
    Bitmap *spr = must_create_bitmap(4, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) putpixel(spr, x, y, y < 2 ? makecol(255, 255, 255) : bitmap_mask_color(spr));
    Bitmap *dst = must_create_bitmap(8, 8);
    clear_bitmap(dst);
    draw_sprite(dst, spr, 2, 2);
    EXPECT_NE(getpixel(dst, 3, 2), 0);
    EXPECT_EQ(getpixel(dst, 3, 5), 0);   // mask left out
    clear_bitmap(dst);
    rotate_sprite(dst, spr, 2, 2, 64 << 16);   // a quarter turn: the top half goes to the right
    EXPECT_NE(getpixel(dst, 5, 3), 0);
    EXPECT_EQ(getpixel(dst, 2, 3), 0);
    destroy_bitmap(spr);
    destroy_bitmap(dst);
}

TEST_F(AllegroBinding, ShadedQuadBlendsItsCornerColours) {
    Bitmap *b = must_create_bitmap(20, 20);
    clear_bitmap(b);
    const int xs[4] = {0, 19, 19, 0}, ys[4] = {0, 0, 19, 19};
    const int rgb[4] = {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
    shaded_quad(b, xs, ys, rgb);
    int top = getpixel(b, 10, 1), bottom = getpixel(b, 10, 18);
    EXPECT_GT(top >> 11, 24);            // mostly red at the top
    EXPECT_LT(top & 31, 8);
    EXPECT_GT(bottom & 31, 24);          // mostly blue at the bottom
    EXPECT_LT(bottom >> 11, 8);
    destroy_bitmap(b);
}

TEST_F(AllegroBinding, HsvToRgbFollowsTheSixSectors) {
    struct Case { float h, s, v; int r, g, b; } cases[] = {
        {0, 1, 1, 255, 0, 0}, {120, 1, 1, 0, 255, 0}, {240, 1, 1, 0, 0, 255},
        {60, 1, 1, 255, 255, 0}, {300, 1, 1, 255, 0, 255}, {0, 0, 0.5f, 127, 127, 127}};
    for (const Case &c : cases) {
        int r, g, b;
        hsv_to_rgb(c.h, c.s, c.v, &r, &g, &b);
        EXPECT_NEAR(r, c.r, 1) << c.h;
        EXPECT_NEAR(g, c.g, 1) << c.h;
        EXPECT_NEAR(b, c.b, 1) << c.h;
    }
}

TEST_F(AllegroBinding, BothClocksCountMilliseconds) {
    int start = clock_ms();
    start_particle_clock();
    int particle_start = particle_clock_ms();
    usleep(200 * 1000);
    int elapsed = clock_ms() - start, particle_elapsed = particle_clock_ms() - particle_start;
    // Loose bounds: a shared machine may be slow, but a dead or runaway clock is a fault.
    EXPECT_GE(elapsed, 150);
    EXPECT_LT(elapsed, 2000);
    EXPECT_GE(particle_elapsed, 150);
    EXPECT_LT(particle_elapsed, 2000);
    start_particle_clock();   // a second call neither resets nor doubles it
    int p = particle_clock_ms();
    usleep(100 * 1000);
    EXPECT_LT(particle_clock_ms() - p, 1000);
}

TEST_F(AllegroBinding, SavedBitmapLoadsBackAtDisplayDepth) {
    Bitmap *b = must_create_bitmap_ex(24, 5, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) putpixel(b, x, y, x == 2 ? 0xFF0000 : 0xFF00FF);
    std::string path = temp_path("roundtrip.bmp");
    ASSERT_EQ(save_bmp(path.c_str(), b, nullptr), 0);
    destroy_bitmap(b);
    char palette[1024];
    Bitmap *loaded = load_bmp(path.c_str(), palette);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 5);
    EXPECT_EQ(loaded->h, 3);
    EXPECT_EQ(loaded->depth, 16);
    EXPECT_EQ(getpixel(loaded, 2, 1), 0xF800);
    EXPECT_EQ(getpixel(loaded, 0, 0), 0xF81F);   // magenta stays the mask colour
    destroy_bitmap(loaded);
}

TEST_F(AllegroBinding, AHandWrittenBmpLoadsWithItsOwnColours) {
    // 2 x 1 pixels, 24 bits, rows padded to 4 bytes; bytes are B, G, R.
    std::string pixels = std::string("\x00\x00\xFF\x00\xFF\x00", 6) + std::string(2, '\0');
    std::string bmp = "BM" + le32(54 + 8) + le32(0) + le32(54) + le32(40) + le32(2) + le32(1) +
                      le16(1) + le16(24) + le32(0) + le32(8) + le32(2835) + le32(2835) + le32(0) +
                      le32(0) + pixels;
    std::string path = temp_path("red_green.bmp");
    write_bytes(path, bmp);
    char palette[1024];
    Bitmap *b = load_bmp(path.c_str(), palette);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(getpixel(b, 0, 0), 0xF800);
    EXPECT_EQ(getpixel(b, 1, 0), 0x07E0);
    destroy_bitmap(b);
}

TEST_F(AllegroBinding, LoadersGiveNullForMissingOrDamagedFiles) {
    std::string empty = temp_path("empty.bin"), garbage = temp_path("garbage.bin");
    write_bytes(empty, "");
    write_bytes(garbage, std::string("BM\x10\x00\x00\x00RIFFMThd nonsense", 24));
    char palette[1024];
    for (const std::string &name : {std::string("/nonexistent/x"), empty, garbage}) {
        EXPECT_EQ(load_bmp(name.c_str(), palette), nullptr) << name;
        EXPECT_EQ(load_wav(name.c_str()), nullptr) << name;
        EXPECT_EQ(load_midi(name.c_str()), nullptr) << name;
    }
    // Null samples and tunes are silence, not a crash.
    play_sample(nullptr, 255, 128, 1000, 0);
    stop_sample(nullptr);
    EXPECT_EQ(play_midi(nullptr, 0), 0);
    destroy_midi(nullptr);
    destroy_bitmap(nullptr);
}

// What the sound driver wrote to its capture file since `from` (bytes).
class Capture {
public:
    long size() const {
        FILE *f = fopen(BINDING_CAPTURE, "rb");
        if (!f) return 0;
        fseek(f, 0, SEEK_END);
        long n = ftell(f);
        fclose(f);
        return n;
    }
    // The deviation (RMS about the mean) of the samples written since `from`;
    // signed or unsigned, silence is a constant, so the quieter reading counts.
    double level_since(long from) const {
        FILE *f = fopen(BINDING_CAPTURE, "rb");
        if (!f) return -1;
        fseek(f, from, SEEK_SET);
        std::vector<unsigned short> s;
        unsigned char b[2];
        while (fread(b, 1, 2, f) == 2) s.push_back(static_cast<unsigned short>(b[0] | b[1] << 8));
        fclose(f);
        if (s.empty()) return -1;
        double best = 1e9;
        for (bool is_signed : {false, true}) {
            double sum = 0, sum2 = 0;
            for (unsigned short u : s) {
                double v = is_signed ? double(short(u)) : double(u);
                sum += v;
                sum2 += v * v;
            }
            double mean = sum / s.size();
            best = std::min(best, std::sqrt(std::max(0.0, sum2 / s.size() - mean * mean)));
        }
        return best;
    }
};

TEST_F(AllegroBinding, SampleSoundsUntilStopped) {
    std::string path = temp_path("tone.wav");
    write_bytes(path, tone_wav());
    Sample *s = must_load_sample(path.c_str());
    Capture capture;
    usleep(200 * 1000);
    long quiet_from = capture.size();
    usleep(200 * 1000);
    EXPECT_LT(capture.level_since(quiet_from), 50) << "silence before the sample";
    long from = capture.size();
    play_sample(s, 255, 128, 1000, 1);
    usleep(300 * 1000);
    EXPECT_GT(capture.level_since(from), 500) << "the sample is heard";
    stop_sample(s);
    usleep(200 * 1000);
    long after = capture.size();
    usleep(200 * 1000);
    EXPECT_LT(capture.level_since(after), 50) << "stop_sample silences it";
}

// Program 0 is in freepats; program 3 is not and borrows a neighbour's
// instrument from the generated patch index.
TEST_F(AllegroBinding, TunesPlayThroughTheSoftwareSynthUntilStopped) {
    for (int program : {0, 3}) {
        std::string path = temp_path("notes.mid");
        write_bytes(path, notes_midi(program));
        Tune *t = load_midi(path.c_str());
        ASSERT_NE(t, nullptr);
        Capture capture;
        long from = capture.size();
        play_midi(t, 1);
        usleep(600 * 1000);
        EXPECT_GT(capture.level_since(from), 300) << "program " << program << " through DIGMID";
        play_midi(nullptr, 0);
        usleep(400 * 1000);
        long after = capture.size();
        usleep(200 * 1000);
        EXPECT_LT(capture.level_since(after), 50) << "play_midi(null) stops the music";
        destroy_midi(t);
    }
}

// Fatal paths, each in a fresh process. The message box (xmessage) would wait
// for a click, so these children run with a PATH where it can't be found and
// Allegro falls back to standard error.
class AllegroFatal : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AllegroFatal, NoDisplayIsAClearMessageAndStatus1) {
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            open_display(640, 480);
        },
        ::testing::ExitedWithCode(1), "Couldn't initialise Allegro: no display \\(is DISPLAY set\\?\\)");
}

TEST_F(AllegroFatal, ResourceFailuresNameTheFileAndExitWith1) {
    std::string empty = temp_path("empty.bmp"), missing = temp_path("missing.bmp");
    write_bytes(empty, "");
    remove(missing.c_str());
    struct Case { std::string file; bool sample; std::string message; } cases[] = {
        {missing, false, "Couldn't load resource: '" + missing + "'"},
        {empty, false, "Not enough memory for resource: '" + empty + "'"},
        {missing, true, "Couldn't load resource: '" + missing + "'"},
        {empty, true, "Not enough memory for resource: '" + empty + "'"},
    };
    for (const Case &c : cases)
        EXPECT_EXIT(
            {
                setenv("PATH", "/nonexistent", 1);
                open_display(640, 480);
                if (c.sample) must_load_sample(c.file.c_str());
                else must_load_bitmap(c.file.c_str());
            },
            ::testing::ExitedWithCode(1), c.message);
}

TEST_F(AllegroFatal, LongMessagesAreCutAt1023Characters) {
    std::string text(5000, 'a');
    EXPECT_EXIT(fatal_error("%s", text.c_str()), ::testing::ExitedWithCode(1), "^a{1023}\n$");
}

}  // namespace
