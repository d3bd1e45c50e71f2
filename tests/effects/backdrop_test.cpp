// The star stream and the two level backdrops: star speed and life, the
// painted nebula's colours, the fractal's range, shape and palette.
#include "core/resources.h"
#include "core/world.h"
#include "effects/backdrop.h"
#include "effects/particles.h"
#include "headless/headless.h"
#include "tests/particle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace particle_fixture;

struct BackdropTest : ::testing::Test {
    Bitmap *saved_particle = nullptr;
    Bitmap *saved_star[3];

    void SetUp() override {
        fresh_game();
        open_display(640, 480);
        saved_particle = bmp_particle[0];
        for (int i = 0; i < 3; i++) saved_star[i] = bmp_star[i];
        bmp_particle[0] = make_soft_disc(45, 16);
        for (int i = 0; i < 3; i++) bmp_star[i] = create_bitmap(5 + i, 5 + i);
    }
    void TearDown() override {
        empty_particle_list();
        destroy_bitmap(bmp_particle[0]);
        for (int i = 0; i < 3; i++) destroy_bitmap(bmp_star[i]);
        bmp_particle[0] = saved_particle;
        for (int i = 0; i < 3; i++) bmp_star[i] = saved_star[i];
    }
};

// ---------------------------------------------------------------------------
// Stars

TEST_F(BackdropTest, NoStarsWhileTheStreamIsOff) {
    stream_enabled = 0;
    for (int i = 0; i < 100; i++) spawn_star(frand() * view_width, frand() * world_height);
    spawn_star(view_width + 0.045, 1);
    EXPECT_EQ(particle_count(), 0);
}

TEST_F(BackdropTest, StarSpeedAndLifeAtTheNearAndFarDepths) {
    const double x = view_width + 0.045;
    struct Case { double depth, speed, life; } cases[] = {
        {0.045, -0.654, 2.2604},
        {0.015, -0.16855, 8.771},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(star_speed(c.depth), c.speed, 5e-5) << c.depth;
        EXPECT_NEAR(-(x + 0.1) / star_speed(c.depth), c.life, 5e-3) << c.depth;
    }
}

TEST_F(BackdropTest, EachStarsSpeedBrightnessSizeAndLifeGrowTogether) {
    const double x = view_width + 0.045;
    int star1 = 0, star3 = 0, star4 = 0;
    double shortest = 1e9, longest = 0;
    for (int i = 0; i < 3000; i++) spawn_star(x, 0.7);
    ASSERT_EQ(particle_count(), 3000);
    for (Particle *p = particle_list; p; p = p->next) {
        double depth = p->size0 * 2;
        ASSERT_GE(depth, 0.015);
        ASSERT_LT(depth, 0.045);
        EXPECT_EQ(p->size1, p->size0);
        EXPECT_DOUBLE_EQ(p->vx, star_speed(depth));
        EXPECT_EQ(p->vy, 0);
        EXPECT_DOUBLE_EQ(p->life, -(x + 0.1) / p->vx);
        // Brighter when nearer, past 255 for the nearest.
        EXPECT_NEAR(p->a0, 192 * (depth / 0.03) * (depth / 0.03), 1e-9);
        EXPECT_EQ(p->a1, p->a0);
        EXPECT_EQ(p->r0, 255);
        EXPECT_EQ(p->b0, 255);
        EXPECT_GT(p->g0, 191);
        EXPECT_LE(p->g0, 255);
        EXPECT_EQ(p->g1, p->g0);
        shortest = std::min(shortest, p->life);
        longest = std::max(longest, p->life);
        star1 += p->sprite == bmp_star[0];
        star3 += p->sprite == bmp_star[1];
        star4 += p->sprite == bmp_star[2];
    }
    EXPECT_NEAR(shortest, 2.26, 0.02);
    EXPECT_NEAR(longest, 8.77, 0.05);
    EXPECT_EQ(star1 + star3 + star4, 3000);
    // 28 in 30 are star1.
    EXPECT_GT(star1, 2650);
    EXPECT_GT(star3, 40);
    EXPECT_GT(star4, 40);
}

TEST_F(BackdropTest, StarsLeftOfTheExitLineOrWithoutSpriteAreNotSpawned) {
    struct Case { double x; int spawned; } cases[] = {{-0.2, 0}, {-0.1000001, 0}, {-0.1, 1}, {0, 1}};
    for (const Case &c : cases) {
        empty_particle_list();
        spawn_star(c.x, 1);
        EXPECT_EQ(particle_count(), c.spawned) << c.x;
    }
    empty_particle_list();
    for (int i = 0; i < 3; i++) destroy_bitmap(bmp_star[i]), bmp_star[i] = nullptr;
    for (int i = 0; i < 50; i++) spawn_star(1, 1);
    EXPECT_EQ(particle_count(), 0);
}

// ---------------------------------------------------------------------------
// The nebula

TEST_F(BackdropTest, BlobCountFollowsTheAreaAndDoublesOnLevelThree) {
    struct Case { int level, width, height, count; } cases[] = {
        {1, 5120, 480, 40000}, {2, 5120, 480, 40000}, {3, 5120, 480, 80000},
        {4, 1280, 480, 10000}, {3, 1280, 480, 20000}, {1, 640, 480, 5000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nebula_blob_count(c.width, c.height, c.level), c.count) << c.level << " " << c.width;
}

// Channel averages over a band of columns of a 16-bit picture.
struct Rgb { double r, g, b; };
Rgb column_average(Bitmap *bmp, int x_from, int x_to) {
    Rgb sum = {0, 0, 0};
    int n = 0;
    for (int x = std::max(0, x_from); x < std::min(bmp->w, x_to); x++)
        for (int y = 0; y < bmp->h; y++, n++) {
            int c = getpixel(bmp, x, y);
            sum.r += ((c >> 11) & 31) * 255 / 31;
            sum.g += ((c >> 5) & 63) * 255 / 63;
            sum.b += (c & 31) * 255 / 31;
        }
    return {sum.r / n, sum.g / n, sum.b / n};
}

TEST_F(BackdropTest, NebulaHueRunsOnceRoundTheColourCircleFromLeftToRight) {
    Bitmap *nebula = paint_nebula_backdrop(1);
    ASSERT_NE(nebula, nullptr);
    EXPECT_EQ(nebula->w, screen_width * 8);
    EXPECT_EQ(nebula->h, screen_height);
    EXPECT_EQ(nebula->depth, back_buffer->depth);
    // Which channels are lit at each sixth of the width.
    struct Case { const char *hue; double at; bool r, g, b; } cases[] = {
        {"red", 0, true, false, false},      {"yellow", 1 / 6.0, true, true, false},
        {"green", 2 / 6.0, false, true, false}, {"cyan", 3 / 6.0, false, true, true},
        {"blue", 4 / 6.0, false, false, true},  {"magenta", 5 / 6.0, true, false, true},
        {"red", 1, true, false, false},
    };
    for (const Case &c : cases) {
        int x = int(c.at * nebula->w);
        Rgb avg = column_average(nebula, x - 16, x + 16);
        double channel[] = {avg.r, avg.g, avg.b};
        bool lit[] = {c.r, c.g, c.b};
        double dimmest_lit = 1e9, brightest_dark = 0;
        for (int k = 0; k < 3; k++) {
            if (lit[k]) dimmest_lit = std::min(dimmest_lit, channel[k]);
            else brightest_dark = std::max(brightest_dark, channel[k]);
        }
        EXPECT_GT(dimmest_lit, 15) << c.hue << " at " << x;
        EXPECT_GT(dimmest_lit, 4 * brightest_dark + 1) << c.hue << " at " << x;
    }
    destroy_bitmap(nebula);
}

// How far apart two lines of a 16-bit picture are: the mean over their
// pixels of the summed channel differences. A line is `count` pixels from
// (x, y) in steps of (step_x, step_y).
double line_difference(Bitmap *bmp, int x_a, int y_a, int x_b, int y_b, int step_x, int step_y,
                       int count) {
    double sum = 0;
    for (int i = 0; i < count; i++) {
        int a = getpixel(bmp, x_a + i * step_x, y_a + i * step_y);
        int b = getpixel(bmp, x_b + i * step_x, y_b + i * step_y);
        sum += std::abs(((a >> 11) & 31) - ((b >> 11) & 31)) +
               std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) / 2.0 + std::abs((a & 31) - (b & 31));
    }
    return sum / count;
}

// The nebula is a tile that repeats both ways: its last column runs on into
// its first and its last row into its first as smoothly as neighbouring
// columns and rows inside it do.
TEST_F(BackdropTest, NebulaTileWrapsWithoutASeam) {
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        Bitmap *nebula = paint_nebula_backdrop(level);
        ASSERT_NE(nebula, nullptr);
        int w = nebula->w, h = nebula->h;
        struct Case { const char *edge; bool columns; } cases[] = {{"columns", true}, {"rows", false}};
        for (const Case &c : cases) {
            int lines = c.columns ? w : h;
            int step_x = c.columns ? 0 : 1, step_y = c.columns ? 1 : 0, count = c.columns ? h : w;
            auto at = [&](int i, int *x, int *y) { *x = c.columns ? i : 0, *y = c.columns ? 0 : i; };
            int xa, ya, xb, yb;
            at(lines - 1, &xa, &ya);
            at(0, &xb, &yb);
            double seam = line_difference(nebula, xa, ya, xb, yb, step_x, step_y, count);
            std::vector<double> inside;
            for (int i = 0; i + 1 < lines; i++) {
                at(i, &xa, &ya);
                at(i + 1, &xb, &yb);
                inside.push_back(line_difference(nebula, xa, ya, xb, yb, step_x, step_y, count));
            }
            std::sort(inside.begin(), inside.end());
            double typical = inside[inside.size() / 2], largest = inside.back();
            EXPECT_LE(seam, largest) << c.edge;
            EXPECT_LE(seam, 2 * typical) << c.edge;   // a cut blob makes it several times that
        }
        destroy_bitmap(nebula);
        empty_particle_list();
    }
}

TEST_F(BackdropTest, EveryLevelsNebulaIsPaintedAndLeavesNoBlobsBehind) {
    // Levels other than 1 paint with the same 32-bit blob copy.
    for (int level : {2, 3}) {
        stream_enabled = 0;
        spawn_particle(0.5, 0.5, 0, 0, 0, 0, 1, 1, 1, 1, 0.01, 1, 1, 1, 1, 0.01, 100, bmp_star[0]);
        int before = particle_count();
        Bitmap *nebula = paint_nebula_backdrop(level);
        EXPECT_EQ(stream_enabled, 1);
        // The one-shot blobs are gone at once; older particles stay.
        EXPECT_EQ(particle_count(), before) << level;
        for (Particle *p = particle_list; p; p = p->next) EXPECT_EQ(p->sprite, bmp_star[0]);
        Rgb avg = column_average(nebula, 0, nebula->w);
        EXPECT_GT(avg.r + avg.g + avg.b, 30) << level;
        // The next frame's pass has nothing of the painter's to draw.
        pass(back_buffer);
        for (const BlendCall &call : blend_calls()) EXPECT_EQ(call.sprite, bmp_star[0]);
        destroy_bitmap(nebula);
        empty_particle_list();
    }
}

// Pixels of a picture, for comparing two whole.
std::vector<int> pixels_of(Bitmap *bmp) {
    std::vector<int> all;
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++) all.push_back(getpixel(bmp, x, y));
    return all;
}

// A level start paints the nebula a slice a turn: whatever the slices, the
// picture, the game's random sequence after it and the particles left are
// those of painting it at once. Older particles are drawn onto it as ever.
TEST_F(BackdropTest, NebulaPaintedInSlicesIsTheNebulaPaintedAtOnce) {
    auto paint = [](int level, int slice) {
        srand(1000 + level);
        spawn_particle(0.99, 0.5, 0, 0, 0, 0, 255, 255, 255, 200, 0.02, 255, 255, 255, 200, 0.02, 100,
                       bmp_star[0]);
        spawn_particle(30, 40, 0, 0, 0, 0, 255, 0, 255, 200, 5, 255, 0, 255, 200, 5, 100, bmp_star[0]);
        Bitmap *nebula;
        int slices = 0;
        if (slice == 0) {
            nebula = paint_nebula_backdrop(level);
        } else {
            begin_nebula_painting(level);
            while (paint_nebula_slice(slice)) slices++;
            nebula = finish_nebula_painting();
        }
        struct { std::vector<int> pixels; int next_rand, particles, slices; } out = {
            pixels_of(nebula), rand(), particle_count(), slices};
        destroy_bitmap(nebula);
        empty_particle_list();
        return out;
    };
    for (int level : {1, 3}) {
        auto at_once = paint(level, 0);
        int blobs = nebula_blob_count(screen_width * 8, screen_height, level);
        struct Case { int slice, fewest_slices; } cases[] = {
            {nebula_blobs_a_turn, blobs / nebula_blobs_a_turn - 1}, {997, blobs / 997 - 1}, {1 << 30, 0}};
        for (const Case &c : cases) {
            auto sliced = paint(level, c.slice);
            EXPECT_TRUE(sliced.pixels == at_once.pixels) << level << " in slices of " << c.slice;
            EXPECT_EQ(sliced.next_rand, at_once.next_rand) << level << " in slices of " << c.slice;
            EXPECT_EQ(sliced.particles, at_once.particles) << level << " in slices of " << c.slice;
            EXPECT_GE(sliced.slices, c.fewest_slices) << level << " in slices of " << c.slice;
        }
    }
}

// finish draws what the slices left; a painting dropped by a new game leaves
// nothing for the next one to finish.
TEST_F(BackdropTest, NebulaFinishedEarlyOrDroppedLeavesNothingBehind) {
    srand(5);
    Bitmap *at_once = paint_nebula_backdrop(1);
    srand(5);
    begin_nebula_painting(1);
    EXPECT_TRUE(paint_nebula_slice(3));
    Bitmap *finished = finish_nebula_painting();
    EXPECT_TRUE(pixels_of(finished) == pixels_of(at_once));
    EXPECT_FALSE(paint_nebula_slice(nebula_blobs_a_turn));
    EXPECT_EQ(finish_nebula_painting(), nullptr);
    begin_nebula_painting(2);
    reset_star_stream();
    EXPECT_FALSE(paint_nebula_slice(1));
    EXPECT_EQ(finish_nebula_painting(), nullptr);
    destroy_bitmap(finished);
    destroy_bitmap(at_once);
}

TEST_F(BackdropTest, NebulaWithoutABlobSpriteIsBlack) {
    destroy_bitmap(bmp_particle[0]);
    bmp_particle[0] = nullptr;
    Bitmap *nebula = paint_nebula_backdrop(1);
    ASSERT_NE(nebula, nullptr);
    Rgb avg = column_average(nebula, 0, nebula->w);
    EXPECT_EQ(avg.r + avg.g + avg.b, 0);
    destroy_bitmap(nebula);
}

TEST_F(BackdropTest, ANebulaThatCannotBeCreatedStopsWithItsMessage) {
    // Any clean exit will do: the exit status is the binding's business.
    EXPECT_EXIT(
        {
            screen_height = -1;
            paint_nebula_backdrop(1);
        },
        [](int status) { return WIFEXITED(status); }, "Not enough memory for internal bitmap: 5120x-1x32");
}

// ---------------------------------------------------------------------------
// The plasma

TEST_F(BackdropTest, PlasmaNeedsPowersOfTwo) {
    struct Case { int w, h; } cases[] = {
        {2048, 500}, {500, 512}, {0, 64}, {64, 0}, {-64, 64}, {64, -2}, {3, 4}, {96, 64},
    };
    for (const Case &c : cases) EXPECT_EQ(plasma_backdrop(c.w, c.h), nullptr) << c.w << "x" << c.h;
}

TEST_F(BackdropTest, PlasmaFillWrapsOnAGridThatStartsAtZero) {
    // 2048 x 512: the coarsest grid points stay 0, four cells across.
    const int w = 2048, h = 512;
    std::vector<float> values(w * h, 123.0f);
    srand(7);
    plasma_fill(11, 9, values.data(), 0.8f);
    for (int cell = 0; cell < 4; cell++) EXPECT_EQ(values[cell * 512], 0.0f) << cell;
    // Each point is an average plus noise that shrinks geometrically, so no
    // value leaves 1 / (1 - 0.8) and every other point has been written.
    int zeros = 0;
    for (float v : values) {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_LT(std::fabs(v), 5.0f);
        zeros += v == 0.0f;
    }
    EXPECT_LT(zeros, 10);
    // A one-pixel-high field has no level to run: all zero.
    std::vector<float> line(8, 5.0f);
    plasma_fill(3, 0, line.data(), 0.8f);
    for (float v : line) EXPECT_EQ(v, 0.0f);
}

TEST_F(BackdropTest, PlasmaValuesSpanTheWholePaletteRange) {
    std::vector<float> values(64 * 64);
    for (unsigned seed : {1u, 2u, 3u}) {
        srand(seed);
        plasma_values(6, 6, values.data());
        float lo = 1e9f, hi = -1e9f;
        for (float v : values) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(lo, 0.0f) << seed;
        EXPECT_NEAR(hi, 1023.0f, 1e-3f) << seed;
        EXPECT_LE(hi, 1023.0f + 1e-3f) << seed;
    }
}

TEST_F(BackdropTest, PlasmaPaletteRunsThroughTheRampAtHalfBrightness) {
    int palette[1024];
    plasma_palette(palette);
    struct Case { int i, r, g, b; } cases[] = {
        {0, 0, 64, 127},      // stop 0
        {170, 0, 0, 64},      // stop 1 at the end of the first segment
        {512, 0, 75, 0},      // stop 3 starts the fourth segment
        {1023, 127, 127, 127} // stop 6 only at the very end
    };
    for (const Case &c : cases) EXPECT_EQ(palette[c.i], makecol(c.r, c.g, c.b)) << c.i;
    // The last index of a long segment runs a step past its stop.
    EXPECT_EQ(palette[341], makecol(20, 47, 0));
}

TEST_F(BackdropTest, PlasmaBackdropIsDeterministicAndUsesOnlyPaletteColours) {
    int palette[1024];
    plasma_palette(palette);
    std::set<int> colours(palette, palette + 1024);
    srand(11);
    Bitmap *first = plasma_backdrop(64, 64);
    srand(11);
    Bitmap *second = plasma_backdrop(64, 64);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->w, 64);
    EXPECT_EQ(first->h, 64);
    EXPECT_EQ(first->depth, back_buffer->depth);
    bool darkest_seen = false;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            int c = getpixel(first, x, y);
            ASSERT_EQ(c, getpixel(second, x, y));
            ASSERT_TRUE(colours.count(c)) << x << "," << y;
            darkest_seen |= c == palette[0];
        }
    EXPECT_TRUE(darkest_seen);
    destroy_bitmap(first);
    destroy_bitmap(second);
    // One pixel: a flat field maps to the first colour.
    Bitmap *dot = plasma_backdrop(1, 1);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(getpixel(dot, 0, 0), palette[0]);
    destroy_bitmap(dot);
}

// Level 4's start paints the fractal a band of rows a turn: whatever the
// bands, the picture and the game's random sequence after it are those of
// painting it at once, and a painting finished early or dropped by a new
// game leaves nothing for the next one to finish.
TEST_F(BackdropTest, PlasmaPaintedInSlicesIsThePlasmaPaintedAtOnce) {
    const int w = 128, h = 64;
    srand(21);
    Bitmap *at_once = plasma_backdrop(w, h);
    ASSERT_NE(at_once, nullptr);
    const std::vector<int> expected = pixels_of(at_once);
    const int next_rand = rand();
    destroy_bitmap(at_once);
    EXPECT_GT(std::set<int>(expected.begin(), expected.end()).size(), 50u);   // not a flat field
    struct Case { int rows, fewest_slices; } cases[] = {{1, 2 * h - 1}, {7, 2 * h / 7}, {h, 1}, {1 << 30, 1}};
    for (const Case &c : cases) {
        srand(21);
        int slices = 0;
        ASSERT_TRUE(begin_plasma_painting(w, h));
        while (paint_plasma_slice(c.rows)) slices++;
        Bitmap *plasma = finish_plasma_painting();
        ASSERT_NE(plasma, nullptr);
        EXPECT_TRUE(pixels_of(plasma) == expected) << "in slices of " << c.rows << " rows";
        EXPECT_EQ(rand(), next_rand) << "in slices of " << c.rows << " rows";
        EXPECT_GE(slices, c.fewest_slices) << "in slices of " << c.rows << " rows";
        destroy_bitmap(plasma);
    }
    // Into the caller's picture, finished early.
    Bitmap *into = create_bitmap(w, h);
    srand(21);
    ASSERT_TRUE(begin_plasma_painting(w, h, into));
    EXPECT_TRUE(paint_plasma_slice(3));
    EXPECT_EQ(finish_plasma_painting(), into);
    EXPECT_TRUE(pixels_of(into) == expected);
    EXPECT_FALSE(paint_plasma_slice(plasma_rows_a_turn));
    EXPECT_EQ(finish_plasma_painting(), nullptr);
    // Dropped, and not a power of two: nothing begun.
    ASSERT_TRUE(begin_plasma_painting(w, h));
    reset_star_stream();
    EXPECT_FALSE(paint_plasma_slice(1));
    EXPECT_EQ(finish_plasma_painting(), nullptr);
    EXPECT_FALSE(begin_plasma_painting(w, 48, into));
    EXPECT_EQ(finish_plasma_painting(), nullptr);
    destroy_bitmap(into);
}

}  // namespace
