// The particle list and its draw pass: spawn checks, list links, ageing by
// the clock sampled at the end of each pass, interpolation, the view.
#include "effects/particles.h"
#include "headless/headless.h"
#include "tests/heap_in_use.h"
#include "tests/particle_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace particle_fixture;

struct ParticleTest : ::testing::Test {
    Bitmap *target = nullptr;
    Bitmap *sprite = nullptr;   // 20 x 10: half-height is half the half-width

    void SetUp() override {
        fresh_game();
        open_display(640, 480);
        target = create_bitmap_ex(32, 640, 480);
        sprite = create_bitmap_ex(32, 20, 10);
    }
    // The list goes first, since its particles still point at sprite.
    void TearDown() override {
        empty_particle_list();
        destroy_bitmap(target);
        destroy_bitmap(sprite);
    }

    // A still particle of constant colour.
    void spawn_at(double x, double y, double size0, double size1, double life) {
        // Argument order: position, velocity, acceleration, start colour and size, end colour and
        // size, life, sprite. With equal start and end colours and no motion, size and age are the
        // only things left to vary.
        spawn_particle(x, y, 0, 0, 0, 0, 100, 100, 100, 100, size0, 100, 100, 100, 100, size1, life,
                       sprite);
    }
    // Moves the virtual clock and lets a pass sample it, so that the next
    // pass sees particle_time = ms / 1000.
    void clock_to(int ms) {
        // The pass made here still ages particles by the previous time and takes in the new one as
        // it ends. It may therefore remove particles that were already overdue. Its blend calls
        // are dropped, so a test counts those of its own passes.
        headless::set_clock(ms);
        draw_particles(target, 0, 0, 0, 0, nullptr);
        blend_calls().clear();
    }
};

// A life of 0 is valid and the smallest tested negative life, -0.001, is refused. A sprite needs
// both a width and a height.
TEST_F(ParticleTest, SpawnIgnoresMissingOrEmptySpritesAndNegativeLife) {
    Bitmap *empty_w = create_bitmap_ex(32, 0, 5), *empty_h = create_bitmap_ex(32, 5, 0);
    Bitmap *one = create_bitmap_ex(32, 1, 1);
    struct Case { const char *what; Bitmap *sprite; double life; int spawned; } cases[] = {
        {"null sprite", nullptr, 1, 0},
        {"zero width", empty_w, 1, 0},
        {"zero height", empty_h, 1, 0},
        {"negative life", one, -0.001, 0},
        {"null sprite and negative life", nullptr, -1, 0},
        {"one pixel, life 0", one, 0, 1},
        {"one pixel, long life", one, 1e6, 1},
    };
    for (const Case &c : cases) {
        // Counting the difference lets particles from earlier cases stay in the list without
        // upsetting later ones.
        int before = particle_count();
        spawn_particle(1, 2, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, c.life, c.sprite);
        EXPECT_EQ(particle_count() - before, c.spawned) << c.what;
    }
    empty_particle_list();
    destroy_bitmap(empty_w);
    destroy_bitmap(empty_h);
    destroy_bitmap(one);
}

// The seventeen numbers are all different in magnitude, so two swapped arguments would show up.
// Negative values are stored as given, while the current colour and size start as absolute values:
// r0 = -7 gives r = 7. The birth time 1.5 is the clock sampled by clock_to.
TEST_F(ParticleTest, SpawnStoresArgumentsAndAbsoluteCurrentValuesAtTheHead) {
    clock_to(1500);
    spawn_at(0, 0, 1, 1, 1);
    spawn_particle(1, 2, 3, 4, 5, 6, -7, 8, -9, -10, -11, 12, 13, 14, 15, 16, 17, sprite);
    Particle *p = particle_list;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->prev, nullptr);
    EXPECT_EQ(p->next->prev, p);
    EXPECT_EQ(particle_count(), 2);
    double stored[] = {p->x0, p->y0, p->vx, p->vy, p->ax, p->ay, p->r0, p->g0, p->b0, p->a0,
                       p->size0, p->r1, p->g1, p->b1, p->a1, p->size1, p->life};
    double expected[] = {1, 2, 3, 4, 5, 6, -7, 8, -9, -10, -11, 12, 13, 14, 15, 16, 17};
    for (int i = 0; i < 17; i++) EXPECT_EQ(stored[i], expected[i]) << "argument " << i;
    EXPECT_EQ(p->r, 7);
    EXPECT_EQ(p->g, 8);
    EXPECT_EQ(p->b, 9);
    EXPECT_EQ(p->a, 10);
    EXPECT_EQ(p->size, 11);
    EXPECT_EQ(p->birth, 1.5);
    EXPECT_EQ(p->sprite, sprite);
}

// Spawning puts a particle at the head, so the last life in the array ends up first. The zeros at
// both ends and in the middle cover the three ways of unlinking a record in one pass.
TEST_F(ParticleTest, ExpiryUnlinksHeadMiddleAndTailAndKeepsTheLinksWhole) {
    // Oldest first: lives 0 (tail), 5, 0 (middle), 5, 0 (head).
    double lives[] = {0, 5, 0, 5, 0};
    for (double life : lives) spawn_at(10, 10, 1, 1, life);
    clock_to(1);
    draw_particles(target, 0, 0, 0, 0, recording_blend);
    ASSERT_EQ(particle_count(), 2);
    int walked = 0;
    for (Particle *p = particle_list; p; p = p->next) {
        EXPECT_EQ(p->life, 5);
        // Checks the link from the other side: the predecessor, or the list head if there is none,
        // must point back at this particle.
        EXPECT_EQ(p->prev ? p->prev->next : particle_list, p);
        if (p->next) {
            EXPECT_EQ(p->next->prev, p);
        }
        walked++;
    }
    EXPECT_EQ(walked, 2);
    // Expired records are reused: the list stays whole through many rounds.
    for (int round = 0; round < 3; round++) {
        // The clock moves by a millisecond per round, so the hundred particles of life 0 expire
        // while the two with a life of 5 s remain.
        for (int i = 0; i < 100; i++) spawn_at(10, 10, 1, 1, 0);
        EXPECT_EQ(particle_count(), 102);
        clock_to(2 + round);
        pass(target);
        EXPECT_EQ(particle_count(), 2);
    }
}

// Born at 1.0, the particle is drawn by a pass that still sees 1.0, which is not later than birth
// plus life. That pass ends by sampling 1.016, so the next one finds it overdue and removes it
// without drawing.
TEST_F(ParticleTest, LifeZeroIsDrawnByOnePassAndGoneAfterTheNextLaterOne) {
    clock_to(1000);
    spawn_at(100, 100, 5, 5, 0);
    headless::advance(16);   // a frame goes by before the pass
    draw_particles(target, 0, 0, 0, 0, recording_blend);
    EXPECT_EQ(blend_calls().size(), 1u);
    EXPECT_EQ(particle_count(), 1);
    EXPECT_EQ(particle_time, 1.016);
    draw_particles(target, 0, 0, 0, 0, recording_blend);
    EXPECT_EQ(blend_calls().size(), 1u);
    EXPECT_EQ(particle_count(), 0);
    EXPECT_EQ(particle_list, nullptr);
}

TEST_F(ParticleTest, ParticleTimeStandsStillBetweenPasses) {
    clock_to(2000);
    // The clock now reads 2.5 s, but no pass has sampled it, so particles spawned here are still
    // born at 2.0.
    headless::advance(500);
    // Spawned mid-frame: born when the previous pass ended.
    spawn_at(1, 1, 1, 1, 1);
    EXPECT_EQ(particle_list->birth, 2.0);
    EXPECT_EQ(particle_time, 2.0);
}

TEST_F(ParticleTest, MotionColourAndRectangleFollowTheParabolaAndTheLinearFade) {
    clock_to(1000);
    spawn_particle(100, 50, 20, 10, 4, -8, 0, 100, 50, 255, 10, 200, 0, 50, 0, 20, 2, sprite);
    clock_to(1500);
    draw_particles(target, 0, 0, 0, 0, recording_blend);
    Particle *p = particle_list;
    // Age 0.5 s of a 2 s life. x = 100 + 20 * 0.5 + 4 * 0.25 / 2 = 110.5 and y = 50 + 5 - 1 = 54.
    // Colour and size are a quarter of the way: red 0 to 200 gives 50, alpha 255 to 0 gives
    // 191.25, size 10 to 20 gives 12.5.
    EXPECT_DOUBLE_EQ(p->x, 110.5);
    EXPECT_DOUBLE_EQ(p->y, 54);
    EXPECT_DOUBLE_EQ(p->r, 50);
    EXPECT_DOUBLE_EQ(p->g, 75);
    EXPECT_DOUBLE_EQ(p->b, 50);
    EXPECT_DOUBLE_EQ(p->a, 191.25);
    EXPECT_DOUBLE_EQ(p->size, 12.5);
    ASSERT_EQ(blend_calls().size(), 1u);
    const BlendCall &c = blend_calls()[0];
    // Half-width 12.5, half-height 6.25 from the 20 x 10 sprite; truncated.
    EXPECT_EQ(c.sprite, sprite);
    // Edges are centre minus and plus half the extent: 110.5 - 12.5 = 98 and 123 across, 47.75 and
    // 60.25 down, cut to 47 and 60. The blend gets integer colours, so alpha 191.25 arrives as
    // 191.
    EXPECT_EQ(c.x0, 98);
    EXPECT_EQ(c.x1, 123);
    EXPECT_EQ(c.y0, 47);
    EXPECT_EQ(c.y1, 60);
    EXPECT_EQ(c.r, 50);
    EXPECT_EQ(c.g, 75);
    EXPECT_EQ(c.b, 50);
    EXPECT_EQ(c.a, 191);
}

// The stored size is the absolute value of a straight line. The times count from a birth at
// particle_time 0: at 2000 ms the line is at 10 - 40 * 0.5 = -10, shown as 10.
TEST_F(ParticleTest, SizeCrossingZeroShrinksToNothingAndGrowsAgain) {
    // 10 -> -30 over 4 s: zero at L = 10 / 40, i.e. t = 1 s.
    struct Case { int ms; double size; bool drawn; } cases[] = {
        {0, 10, true}, {500, 5, true}, {1000, 0, false}, {2000, 10, true}, {4000, 30, true},
    };
    for (const Case &c : cases) {
        empty_particle_list();
        spawn_at(100.5, 100.5, 10, -30, 4);
        clock_to(c.ms);
        draw_particles(target, 0, 0, 0, 0, recording_blend);
        ASSERT_EQ(particle_count(), 1) << c.ms;
        EXPECT_NEAR(particle_list->size, c.size, 1e-12) << c.ms;
        EXPECT_EQ(blend_calls().size(), c.drawn ? 1u : 0u) << c.ms;
        if (c.drawn) {
            EXPECT_EQ(blend_calls()[0].x1 - blend_calls()[0].x0,
                      int(100.5 + c.size) - int(100.5 - c.size));
        }
    }
}

TEST_F(ParticleTest, ATooSmallRectangleIsAdvancedAndAgedButNotDrawn) {
    // Where each particle is when drawn: its rectangle truncates to zero
    // width or height.
    struct Case { double x, y, size; } cases[] = {
        {100.5, 100.5, 0.2},   // both edges truncate to 100
        {-0.5, 50.5, 0.3},     // toward zero: -0.8 and -0.2 both become 0
        {50.5, 50.5, 0},
    };
    for (const Case &c : cases) {
        empty_particle_list();
        clock_to(100);
        // Starts one unit to the left and moves at 10 per second, so 0.1 s later it stands at c.x.
        // Reaching that spot shows that an undrawn particle is still advanced. Born at 0.1 with a
        // life of 0.5, it is due to go after 0.6.
        spawn_particle(c.x - 1, c.y, 10, 0, 0, 0, 255, 255, 255, 255, c.size, 255, 255, 255, 255, c.size,
                       0.5, sprite);
        clock_to(200);
        draw_particles(target, 0, 0, 0, 0, recording_blend);
        EXPECT_TRUE(blend_calls().empty()) << c.x;
        EXPECT_DOUBLE_EQ(particle_list->x, c.x) << c.x;
        clock_to(600);
        pass(target);
        EXPECT_EQ(particle_count(), 1) << c.x;   // at birth + life exactly it still lives
        clock_to(601);
        pass(target);
        EXPECT_EQ(particle_count(), 0) << c.x;
    }
}

// A view with no width or no height ends the pass early: the clock is not sampled and nothing
// ages, so particle_time stays 1.0 although 500 ms went by. Four zeros are not such a case; they
// select plain pixel coordinates.
TEST_F(ParticleTest, DegenerateViewDrawsNothingAndLeavesTheClockAlone) {
    struct Case { double left, top, right, bottom; } cases[] = {
        {0.5, 0, 0.5, 1}, {0, 0.25, 1, 0.25}, {-1, -1, -1, -1}, {0, 0, 0, 1}, {0, 0, 1, 0},
    };
    for (const Case &c : cases) {
        empty_particle_list();
        clock_to(1000);
        spawn_at(0.5, 0.5, 0.1, 0.1, 0);
        headless::advance(500);
        draw_particles(target, c.left, c.top, c.right, c.bottom, recording_blend);
        EXPECT_TRUE(blend_calls().empty());
        EXPECT_EQ(particle_time, 1.0);
        EXPECT_EQ(particle_count(), 1);
    }
}

// Scale is target size over view size. With a view of 128 x 64 on 64 x 32 it is 0.5, so the centre
// 20 lands on 10. Half-width 5 gives 5 to 15, and half-height 2.5 gives 7.5 and 12.5, cut to 7 and
// 12.
TEST_F(ParticleTest, TheViewMapsWorldUnitsOntoTheTarget) {
    Bitmap *small = create_bitmap_ex(32, 64, 32);
    struct Case { Bitmap *on; double left, top, right, bottom; int x0, y0, x1, y1; } cases[] = {
        // All zero: world coordinates are pixels of the target.
        {small, 0, 0, 0, 0, 10, 15, 30, 25},
        {small, 0, 0, 64, 32, 10, 15, 30, 25},
        // Half the scale: everything shrinks about the origin.
        {small, 0, 0, 128, 64, 5, 7, 15, 12},
    };
    for (const Case &c : cases) {
        empty_particle_list();
        spawn_at(20, 20, 10, 10, 0);
        draw_particles(c.on, c.left, c.top, c.right, c.bottom, recording_blend);
        ASSERT_EQ(blend_calls().size(), 1u) << c.right;
        const BlendCall &b = blend_calls()[0];
        EXPECT_EQ(b.x0, c.x0) << c.right;
        EXPECT_EQ(b.y0, c.y0) << c.right;
        EXPECT_EQ(b.x1, c.x1) << c.right;
        EXPECT_EQ(b.y1, c.y1) << c.right;
    }
    // A world view: 2 units over 640 pixels, 320 per unit on both axes.
    empty_particle_list();
    spawn_at(0, 0.75, 0.1, 0.1, 0);
    // The left edge -1 is subtracted first: x = (0 + 1) * 320 = 320, plus and minus 0.1 * 320 =
    // 32. Down, 0.75 * 320 = 240 with half that extent, 16, because the sprite is half as high as
    // wide.
    draw_particles(target, -1, 0, 1, 1.5, recording_blend);
    ASSERT_EQ(blend_calls().size(), 1u);
    const BlendCall &b = blend_calls()[0];
    EXPECT_EQ(b.x0, 288);
    EXPECT_EQ(b.x1, 352);
    EXPECT_EQ(b.y0, 224);
    EXPECT_EQ(b.y1, 256);
    destroy_bitmap(small);
}

// Holds the draw pass to handing colour values above 255 to the blend function as they are; any
// limit is up to that function.
TEST_F(ParticleTest, AlphaAboveFullIsPassedOnUnclamped) {
    spawn_particle(100, 100, 0, 0, 0, 0, 255, 300, 255, 432, 5, 255, 300, 255, 432, 5, 1, sprite);
    draw_particles(target, 0, 0, 0, 0, recording_blend);
    ASSERT_EQ(blend_calls().size(), 1u);
    EXPECT_EQ(blend_calls()[0].g, 300);
    EXPECT_EQ(blend_calls()[0].a, 432);
}

TEST_F(ParticleTest, RemoveParticlesOfFreesOnlyThatSpritesParticles) {
    Bitmap *other = create_bitmap_ex(32, 4, 4);
    // Sprites alternate, and the last one spawned uses other, so the removal has to unlink the
    // head as well as records between two survivors.
    for (int i = 0; i < 6; i++)
        spawn_particle(1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5, i % 2 ? other : sprite);
    remove_particles_of(other);
    EXPECT_EQ(particle_count(), 3);
    int walked = 0;
    for (Particle *p = particle_list; p; p = p->next, walked++) {
        EXPECT_EQ(p->sprite, sprite);
        EXPECT_EQ(p->prev ? p->prev->next : particle_list, p);
    }
    EXPECT_EQ(walked, 3);
    destroy_bitmap(other);
}

// A new game takes its particles back as spare records, kept for the run: a
// game with as many particles as the last one had allocates none, and the
// heap between games is what it is in one. Freed at each new game, a boss
// fight's records came and went between playbacks.
TEST_F(ParticleTest, ANewGameKeepsItsParticlesRecordsForTheNext) {
    const int count = 5000;
    const size_t slack = 64 * 1024;   // a record is a few hundred bytes: the count, many times over
    size_t in_game[2], between[2];
    for (int game = 0; game < 2; game++) {
        for (int i = 0; i < count; i++) spawn_at(100 + i % 400, 100 + i / 400, 2, 2, 100);
        ASSERT_EQ(particle_count(), count);
        in_game[game] = heap_in_use();
        reset_particles();
        EXPECT_EQ(particle_count(), 0);
        between[game] = heap_in_use();
        EXPECT_GE(between[game] + slack, in_game[game]) << game;
    }
    EXPECT_LE(in_game[1], in_game[0] + slack);
    // Spawned again, they are the records kept: drawn as any new particle is.
    spawn_at(50, 60, 4, 4, 1);
    pass(target);
    ASSERT_EQ(blend_calls().size(), 1u);
    EXPECT_EQ(blend_calls()[0].x0, 46);
}

}  // namespace
