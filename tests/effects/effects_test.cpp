// The effect catalogue: particle counts and spawn arguments of the
// explosions and bursts, their sound, and the continuous emitters.
#include "core/resources.h"
#include "core/world.h"
#include "effects/effects.h"
#include "effects/particles.h"
#include "effects/sound_cues.h"
#include "game/shot.h"
#include "headless/headless.h"
#include "tests/particle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace particle_fixture;

// Swaps known bitmaps into sprite slots 0 and 7 and a throwaway sample into snd_explode, so that a
// test can compare sprite pointers and look for a file name in the sound log. These are globals,
// so what was there before is saved first and put back at the end.
struct EffectsTest : ::testing::Test {
    Bitmap *saved_particle[8];
    Sample *saved_explode = nullptr;
    std::string wav_path;

    void SetUp() override {
        fresh_game();
        open_display(640, 480);
        for (int i = 0; i < 8; i++) saved_particle[i] = bmp_particle[i];
        saved_explode = snd_explode;
        // The two sizes differ on purpose. The shield test derives an expected particle size from
        // the 30-pixel width of slot 7, while the other effects here are expected to use slot 0.
        bmp_particle[0] = create_bitmap(45, 45);
        bmp_particle[7] = create_bitmap(30, 30);
        wav_path = testing::TempDir() + "explode.wav";
        // Four bytes are enough: the tests need a non-null sample whose log entry carries the name
        // explode.wav, not one that holds real audio.
        FILE *f = fopen(wav_path.c_str(), "wb");
        fputs("RIFF", f);
        fclose(f);
        snd_explode = load_wav(wav_path.c_str());
        ASSERT_NE(snd_explode, nullptr);
    }
    void TearDown() override {
        // Particles keep a pointer to their sprite, so the list is emptied before the bitmaps they
        // point at are destroyed. Slot 0 may be null by now, because the missing-sprite test
        // clears it.
        empty_particle_list();
        destroy_bitmap(bmp_particle[0]);
        destroy_bitmap(bmp_particle[7]);
        for (int i = 0; i < 8; i++) bmp_particle[i] = saved_particle[i];
        snd_explode = saved_explode;
        remove(wav_path.c_str());
    }

    // Filters the headless log down to the starts of samples, in the order they were logged. The
    // calls are copied, so the result stays usable after clear_sound_log.
    std::vector<headless::SoundCall> samples_played() {
        std::vector<headless::SoundCall> played;
        for (const auto &c : headless::sound_log())
            if (c.op == "play_sample") played.push_back(c);
        return played;
    }
};

// One explosion as the tests expect it. ring_lives has one entry per ring, oldest ring first, and
// radius is the distance from the centre at which the ring particles start. The debris limits are
// both inclusive. The colour arrays are in the order red, green, blue, alpha.
struct ExplosionCase {
    const char *name;
    void (*fire)(double, double);
    int freq;
    std::vector<double> ring_lives;
    int per_ring;
    double radius, size;
    double ring_from[4], ring_to[4];
    int debris_min, debris_max;
};

// Shared by the two tests that follow, so that the ring counts used for one are also subtracted in
// the other. A row yields lives times per_ring ring particles plus its debris: boss1 gives 3 * 32
// = 96, then 50 to 64 more, 146 to 160 in total.
const std::vector<ExplosionCase> &explosions() {
    static const std::vector<ExplosionCase> cases = {
        {"boss1", boss1_explosion, 800, {1, 2, 3}, 32, 0.8, 0.0375,
         {0, 192, 255, 0}, {0, 64, 255, 192}, 50, 64},
        {"boss2", boss2_explosion, 800, {1, 2, 3, 4}, 32, 0.6, 0.03,
         {255, 0, 0, 0}, {255, 255, 0, 192}, 50, 64},
        {"player", player_explosion, 1000, {1, 1.5, 2}, 64, 0.5, 0.0225,
         {255, 255, 0, 0}, {255, 64, 64, 192}, 75, 99},
    };
    return cases;
}

// Relies on spawn order: the rings must come first, one whole ring after another, because a
// particle's index alone decides which ring and angle it is checked against. List and sound log
// are cleared per row, so a count of one sound belongs to this explosion alone.
TEST_F(EffectsTest, ExplosionsPlayTheirSoundThenRingsRingByRingThenDebris) {
    const double cx = 0.9, cy = 1.2;
    for (const ExplosionCase &e : explosions()) {
        empty_particle_list();
        headless::clear_sound_log();
        e.fire(cx, cy);

        auto played = samples_played();
        ASSERT_EQ(played.size(), 1u) << e.name;
        EXPECT_NE(played[0].name.find("explode.wav"), std::string::npos) << e.name;
        EXPECT_EQ(played[0].volume, 255) << e.name;
        EXPECT_EQ(played[0].pan, pan_for(cx)) << e.name;
        EXPECT_EQ(played[0].freq, e.freq) << e.name;
        EXPECT_EQ(played[0].loop, 0) << e.name;

        // New particles go to the head of the list, so the list itself runs newest first; this
        // view turns it round. Ring particles start at alpha 0 and debris at 255, which is how the
        // last check of the loop tells that the rings have ended.
        auto all = particles_oldest_first();
        size_t rings = e.ring_lives.size() * e.per_ring;
        // Must be an ASSERT: the loop below indexes the first rings entries and would run past the
        // end of a shorter vector.
        ASSERT_GE(all.size(), rings + e.debris_min) << e.name;
        EXPECT_LE(all.size(), rings + e.debris_max) << e.name;
        for (size_t i = 0; i < rings; i++) {
            Particle *p = all[i];
            // The remainder is the place on the ring and the quotient the ring. For the player
            // explosion, i = 70 gives ring 1 (life 1.5) and k = 6, an angle of 360 * 6 / 64 =
            // 33.75 degrees.
            int k = int(i % e.per_ring);
            double theta = 2 * M_PI * k / e.per_ring;
            EXPECT_EQ(p->life, e.ring_lives[i / e.per_ring]) << e.name << " ring particle " << i;
            EXPECT_NEAR(p->x0, cx + e.radius * std::cos(theta), 1e-12) << e.name << " " << i;
            EXPECT_NEAR(p->y0, cy + e.radius * std::sin(theta), 1e-12) << e.name << " " << i;
            EXPECT_EQ(p->size0, e.size);
            EXPECT_EQ(p->size1, e.size);
            double from[] = {p->r0, p->g0, p->b0, p->a0}, to[] = {p->r1, p->g1, p->b1, p->a1};
            for (int ch = 0; ch < 4; ch++) {
                EXPECT_EQ(from[ch], e.ring_from[ch]) << e.name << " channel " << ch;
                EXPECT_EQ(to[ch], e.ring_to[ch]) << e.name << " channel " << ch;
            }
            EXPECT_EQ(p->sprite, bmp_particle[0]);
        }
        // Debris lives are drawn from the row, never a ring's fixed list.
        for (size_t i = rings; i < all.size(); i++) EXPECT_EQ(all[i]->a0, 255) << e.name;
    }
}

// Both ends of the range must turn up exactly, which checks that the upper limit is inclusive and
// that no count falls outside. If the counts are drawn evenly, 300 tries miss a given end of the
// widest range (25 values, 75 to 99) about five times in a million.
TEST_F(EffectsTest, DebrisCountsCoverTheirWholeRange) {
    for (const ExplosionCase &e : explosions()) {
        int rings = int(e.ring_lives.size()) * e.per_ring;
        int lo = 1 << 30, hi = 0;
        for (int i = 0; i < 300; i++) {
            empty_particle_list();
            e.fire(0.5, 0.5);
            // Ring particles are a fixed number per explosion, so taking them off leaves the
            // random debris count.
            lo = std::min(lo, particle_count() - rings);
            hi = std::max(hi, particle_count() - rings);
        }
        EXPECT_EQ(lo, e.debris_min) << e.name;
        EXPECT_EQ(hi, e.debris_max) << e.name;
    }
}

TEST_F(EffectsTest, ARingParticleReachesTheCentreWithAlpha192AtItsDeath) {
    const double cx = 0.7, cy = 0.4;
    // The pass samples the clock as it ends, so this sets particle_time to 5.0 and the explosion
    // is born at exactly that time. Without it the death times below would not fall on 6.0.
    headless::set_clock(5000);
    pass(back_buffer);
    player_explosion(cx, cy);
    // First ring, life 1: at particle_time 6.0 it is at its last pass.
    headless::set_clock(6000);
    // Two passes are needed after moving the clock. The first still draws with the old time 5.0
    // and samples 6.0 as it ends; the second draws at 6.0, where a life of 1 has run its full
    // length but is not yet over.
    pass(back_buffer);
    blend_calls().clear();
    pass(back_buffer);
    auto all = particles_oldest_first();
    // The oldest 64 particles are the first ring. Their speed covers the starting radius in one
    // life, so all of them meet at the centre, and alpha has risen from 0 to 192.
    for (int k = 0; k < 64; k++) {
        Particle *p = all[k];
        ASSERT_EQ(p->life, 1);
        EXPECT_NEAR(p->x, cx, 1e-12) << k;
        EXPECT_NEAR(p->y, cy, 1e-12) << k;
        EXPECT_DOUBLE_EQ(p->a, 192) << k;
    }
    // The next pass later than its death removes the ring.
    int before = particle_count();
    headless::set_clock(6001);
    pass(back_buffer);
    pass(back_buffer);
    // At least 64 rather than exactly 64, because debris lives begin at 1 and a piece that drew
    // nearly the shortest life may expire in the same pass.
    EXPECT_GE(before - particle_count(), 64);
    for (Particle *p = particle_list; p; p = p->next) EXPECT_GT(p->birth + p->life, 6.0);
}

// The debris rows: where each particle starts and ends relative to the centre.
TEST_F(EffectsTest, DebrisDriftsFromItsStartOffsetToItsEndRadius) {
    // Limits for one kind of debris. offset_max bounds the start and radius_max the end, both
    // measured from the centre; stretch widens the end area horizontally. The size and life pairs
    // bound random draws. A negative size1 means the particle shrinks to nothing before it dies
    // and then grows again, since the drawn size is the absolute value.
    struct Row {
        const char *name;
        void (*fire)(double, double);
        int skip;   // ring particles before the debris
        double life_lo, life_hi, offset_max, radius_max, stretch;
        double size0_lo, size0_hi, size1_lo, size1_hi;
        double from[4], to[4];
    } rows[] = {
        {"boss1", boss1_explosion, 96, 3, 5, 0.3, 0.5, 1, 0, 0.15, -0.075, 0,
         {128, 192, 255, 255}, {0, 64, 255, 0}},
        {"boss2", boss2_explosion, 128, 3.5, 5.5, 0.3, 0.4, 1, 0, 0.075, -0.075, 0,
         {255, 128, 64, 255}, {255, 255, 0, 0}},
        {"player", player_explosion, 192, 1, 3, 0.15, 0.3, 1, 0, 0.075, 0, 0.0375,
         {255, 255, 64, 255}, {255, 0, 0, 0}},
        {"wide", wide_burst, 0, 1, 3, 0.15, 0.2, 3, 0, 0.15, 0, 0,
         {255, 255, 64, 255}, {255, 0, 0, 255}},
    };
    const double cx = 0.6, cy = 1.1;
    for (const Row &row : rows) {
        empty_particle_list();
        row.fire(cx, cy);
        auto all = particles_oldest_first();
        ASSERT_GT(all.size(), size_t(row.skip)) << row.name;
        // Ring particles come first and are stepped over: 3 * 32 = 96, 4 * 32 = 128 and 3 * 64 =
        // 192. wide_burst has no rings, so it skips none.
        for (size_t i = row.skip; i < all.size(); i++) {
            Particle *p = all[i];
            double ox = p->x0 - cx, oy = p->y0 - cy;
            // The end offset is start plus velocity times life, with no quadratic term; that holds
            // because the acceleration is checked to be zero further down. For wide_burst, a
            // stretch of 3 with radius 0.2 allows 0.6 sideways but 0.2 up or down.
            double ex = ox + p->vx * p->life, ey = oy + p->vy * p->life;
            EXPECT_GE(p->life, row.life_lo) << row.name;
            EXPECT_LT(p->life, row.life_hi) << row.name;
            EXPECT_LE(std::hypot(ox, oy), row.offset_max + 1e-12) << row.name;
            // The end point lies on an ellipse stretched horizontally.
            EXPECT_LE(std::hypot(ex / row.stretch, ey), row.radius_max + 1e-12) << row.name;
            EXPECT_GE(p->size0, row.size0_lo) << row.name;
            EXPECT_LT(p->size0, row.size0_hi) << row.name;
            EXPECT_GE(p->size1, row.size1_lo) << row.name;
            // Inclusive at the top, unlike size0, because wide_burst ends at exactly 0 and its two
            // limits are equal.
            EXPECT_LE(p->size1, row.size1_hi) << row.name;
            double from[] = {p->r0, p->g0, p->b0, p->a0}, to[] = {p->r1, p->g1, p->b1, p->a1};
            for (int ch = 0; ch < 4; ch++) {
                EXPECT_EQ(from[ch], row.from[ch]) << row.name;
                EXPECT_EQ(to[ch], row.to[ch]) << row.name;
            }
            EXPECT_EQ(p->ax, 0);
            EXPECT_EQ(p->ay, 0);
        }
    }
}

TEST_F(EffectsTest, WideBurstShrinksAwayAtFullAlpha) {
    // Starting values that the first count is sure to replace. The burst has ten possible sizes,
    // 25 to 34, so 300 tries are ample to meet both ends.
    int lo = 1 << 30, hi = 0;
    for (int i = 0; i < 300; i++) {
        empty_particle_list();
        wide_burst(0.5, 0.5);
        lo = std::min(lo, particle_count());
        hi = std::max(hi, particle_count());
    }
    EXPECT_EQ(lo, 25);
    EXPECT_EQ(hi, 34);
    headless::set_clock(1000);
    pass(back_buffer);
    wide_burst(0.5, 0.5);
    Particle *p = particle_list;
    // The cast drops the fraction of a millisecond, so the clock stops at most 1 ms before the
    // particle's death. That keeps p in the list and its pointer valid. With a life of at least 1
    // s, less than a thousandth of a start size below 0.15 remains, which the bound of 0.15 *
    // 0.002 covers.
    headless::set_clock(1000 + int(p->life * 1000));
    pass(back_buffer);
    pass(back_buffer);
    EXPECT_NEAR(p->a, 255, 1e-9);
    EXPECT_LT(p->size, 0.15 * 0.002);
    EXPECT_TRUE(samples_played().empty());
}

// The caller chooses the count, zero included, and every particle gets the enemy's horizontal
// speed on top of its own. With vx = -0.45 a particle living 2 s is carried 0.9 to the left, so
// that share is subtracted before its spread is measured.
TEST_F(EffectsTest, FireBurstMakesTheCallersCountAndMovesWithTheEnemy) {
    const double cx = 1.0, cy = 0.5, v = -0.45;
    struct Case { double vx; int count; } cases[] = {{v, 50}, {0, 62}, {0.3, 1}, {v, 0}};
    for (const Case &c : cases) {
        empty_particle_list();
        fire_burst(cx, cy, c.vx, c.count);
        ASSERT_EQ(particle_count(), c.count);
        for (Particle *p = particle_list; p; p = p->next) {
            double ox = p->x0 - cx, oy = p->y0 - cy;
            // Every particle starts 0.02 from the centre (or on it when the
            // direction drawn was zero).
            EXPECT_NEAR(std::hypot(ox, oy), 0.02, 1e-12);
            // Without the inherited speed it ends within 0.16 of the centre.
            double ex = ox + (p->vx - c.vx) * p->life, ey = oy + p->vy * p->life;
            EXPECT_LE(std::hypot(ex, ey), 0.16 + 1e-12);
            EXPECT_GE(p->life, 1);
            EXPECT_LT(p->life, 5);
            EXPECT_LT(p->size0, 0.0375);
            // The end size lies above -0.0075 and may be exactly 0, hence one strict and one
            // inclusive limit.
            EXPECT_LE(p->size1, 0);
            EXPECT_GT(p->size1, -0.0075);
        }
    }
    EXPECT_TRUE(samples_played().empty());
}

// A null sprite is refused when the particle is spawned, after the effect has started its sound.
// The single sound comes from boss2_explosion; fire_burst plays none.
TEST_F(EffectsTest, AMissingSpriteSkipsTheParticlesButNotTheSound) {
    destroy_bitmap(bmp_particle[0]);
    bmp_particle[0] = nullptr;
    boss2_explosion(0.2, 0.2);
    fire_burst(0.2, 0.2, 0, 50);
    EXPECT_EQ(particle_count(), 0);
    EXPECT_EQ(samples_played().size(), 1u);
}

// The caller owns the time of the last emission and passes it by pointer. The cases show 0.04 s as
// too soon and 0.06 s as due, so the interval lies between them.
TEST_F(EffectsTest, CometTrailEmitsEveryFiftiethOfASecondAtMost) {
    struct Case { double now, last_tail; bool emits; } cases[] = {
        {10.0, 9.96, false}, {10.0, 9.94, true}, {10.0, 10.0, false}, {3.0, 0, true},
    };
    for (const Case &c : cases) {
        empty_particle_list();
        now = c.now;
        double last = c.last_tail;
        comet_trail(0.4, 0.6, &last);
        ASSERT_EQ(particle_count(), c.emits ? 1 : 0) << c.last_tail;
        // The stored time moves to now when a particle is made and stays untouched otherwise.
        // Moving it on a refused call would keep pushing the next emission away.
        EXPECT_EQ(last, c.emits ? c.now : c.last_tail);
        if (!c.emits) continue;
        Particle *p = particle_list;
        EXPECT_EQ(p->x0, 0.4);
        EXPECT_EQ(p->y0, 0.6);
        EXPECT_NEAR(p->vx, -(0.15 * scroll_speed - 0.04), 1e-15);
        EXPECT_GE(p->life, 5);
        EXPECT_LT(p->life, 6);
        // Speed times life is the sideways drift over the whole life, so the limit holds whatever
        // life was drawn.
        EXPECT_LE(std::fabs(p->vy) * p->life, 0.08 + 1e-15);
        double got[] = {p->r0, p->g0, p->b0, p->a0, p->size0, p->r1, p->g1, p->b1, p->a1, p->size1};
        double want[] = {192, 192, 255, 255, 0.006, 128, 128, 255, 64, 0};
        for (int i = 0; i < 10; i++) EXPECT_EQ(got[i], want[i]) << i;
    }
}

// Here the caller's variable holds the time after which the next puff is due, not the time of the
// last one. The comparison is strict: at 2.0 with next = 2.0 nothing comes out.
TEST_F(EffectsTest, ExhaustPuffsOncePerCallAfterItsTime) {
    struct Case { double now, next; bool emits; } cases[] = {
        {2.0, 2.0, false}, {2.0, 1.99, true}, {2.0, 0.5, true}, {2.0, 2.1, false},
    };
    for (const Case &c : cases) {
        empty_particle_list();
        now = c.now;
        double next = c.next;
        exhaust_puff(0.3, 0.9, &next);
        // A long gap still makes a single puff.
        ASSERT_EQ(particle_count(), c.emits ? 1 : 0) << c.next;
        // The next time is counted from now, not from the old value. With next = 0.5 at 2.0 it
        // becomes 2.0125, so a long pause leaves no backlog of puffs to catch up on.
        EXPECT_EQ(next, c.emits ? c.now + 0.0125 : c.next);
        if (!c.emits) continue;
        Particle *p = particle_list;
        EXPECT_GE(p->life, 0.5);
        EXPECT_LT(p->life, 0.75);
        // The puff ends 0.05 to 0.1 to the left of its start. The tiny tolerance absorbs the
        // rounding of a distance turned into a speed and multiplied back by life.
        EXPECT_GE(p->vx * p->life, -0.1 - 1e-15);
        EXPECT_LT(p->vx * p->life, -0.05 + 1e-15);
        EXPECT_LE(std::fabs(p->vy) * p->life, 0.05 + 1e-15);
        double got[] = {p->r0, p->g0, p->b0, p->a0, p->size0, p->r1, p->g1, p->b1, p->a1, p->size1};
        double want[] = {64, 255, 255, 192, 0.006, 0, 0, 255, 0, 0.0225};
        for (int i = 0; i < 10; i++) EXPECT_EQ(got[i], want[i]) << i;
    }
}

// At a shield of 4.01 the glow is still a steady 255, while at exactly 4 it already pulses. There
// alpha is 128 at time 0, 192 at 1/16 s and 64 at 3/16 s, a swing of 64 either side of 128. At a
// shield of 2 the value at 1/16 s is down to 128.
TEST_F(EffectsTest, ShieldGlowPulsesAndFadesBelowFive) {
    struct Case { double shield, now, alpha; } cases[] = {
        {20, 0.3, 255}, {4.01, 0.1, 255},
        {4, 0, 128}, {4, 1.0 / 16, 192}, {4, 3.0 / 16, 64},
        {2, 1.0 / 16, 128}, {0.5, 3.0 / 16, 64},
    };
    for (const Case &c : cases) {
        empty_particle_list();
        now = c.now;
        shield_glow(0.2, 0.3, c.shield);
        ASSERT_EQ(particle_count(), 1);
        Particle *p = particle_list;
        EXPECT_NEAR(p->a0, c.alpha, 1e-9) << c.shield << " at " << c.now;
        EXPECT_EQ(p->a1, p->a0);
        // A life of 0 lasts for one drawing pass, so the glow has to be spawned again for each
        // frame in which it should show.
        EXPECT_EQ(p->life, 0);
        EXPECT_EQ(p->sprite, bmp_particle[7]);
        // Drawn at its own pixel size: 30 pixels of a 640-pixel view.
        EXPECT_DOUBLE_EQ(p->size0, 30 * view_width / 640 / 2);
        EXPECT_EQ(p->r0, 255);
        EXPECT_EQ(p->b1, 255);
    }
}

// Progress is measured in two ways. For kind 1 it is the share of the way from start_x to the
// right edge, and it may pass 1. For kinds 100 and 150 it is the seconds since launch held to
// 0..1: launched at 4.5 and now 5 gives 0.5, launched at 2 gives 1, launched at 6 gives 0. Size
// drops to three quarters, 0.05 to 0.0375, for sprite slot 0 and stays whole for another picture.
TEST_F(EffectsTest, ShotTrailColourFollowsProgressAndIsThrottled) {
    Bitmap *other = create_bitmap(10, 10);
    struct Case {
        const char *what;
        int kind;
        double x, start_x, launched, now, last_trail, trail_life;
        Bitmap *image;
        bool spawns;
        double progress, size;
    } cases[] = {
        {"player shot at launch", 1, 0.3, 0.3, 0, 5, 0, 0, nullptr, true, 0, 0.75 * 0.05},
        {"player shot at the right edge", 1, view_width, 0.3, 0, 5, 0, 0, nullptr, true, 1, 0.0375},
        {"player shot beyond the edge", 1, view_width + 0.1 * (view_width - 0.3), 0.3, 0, 5, 0, 0,
         nullptr, true, 1.1, 0.0375},
        {"enemy shot half way", 100, 0.5, 0, 4.5, 5, 0, 0, nullptr, true, 0.5, 0.0375},
        {"enemy shot clamped high", 100, 0.5, 0, 2, 5, 0, 0, nullptr, true, 1, 0.0375},
        {"boss shot clamped low", 150, 0.5, 0, 6, 5, 0, 0, nullptr, true, 0, 0.0375},
        {"other sprite: full size", 100, 0.5, 0, 5, 5, 0, 0, other, true, 0, 0.05},
        {"trail too soon", 100, 0.5, 0, 5, 5, 4.99, 0.3, nullptr, false, 0, 0},
        {"trail due", 100, 0.5, 0, 5, 5, 4.98, 0.3, nullptr, true, 0, 0.0375},
        {"negative trail life", 100, 0.5, 0, 5, 5, 0, -1, nullptr, false, 0, 0},
    };
    for (const Case &c : cases) {
        empty_particle_list();
        now = c.now;
        ion_fire shot;
        shot.x = c.x;
        shot.y = 0.8;
        shot.start_x = c.start_x;
        shot.launched = c.launched;
        shot.last_trail = c.last_trail;
        shot.trail_life = c.trail_life;
        shot.shot_kind = c.kind;
        shot.size = 0.05;
        shot.image = c.image ? c.image : bmp_particle[0];
        shot.from_red = 100, shot.to_red = 200;
        shot.from_green = 50, shot.to_green = 0;
        shot.from_blue = 0, shot.to_blue = 0;
        shot_trail(&shot);
        ASSERT_EQ(particle_count(), c.spawns ? 1 : 0) << c.what;
        // Restates the throttle to predict last_trail. A trail life of 0 is exempt and spawns on
        // each call. Otherwise more than 0.015 s must have passed: 4.99 + 0.015 is past 5 and
        // waits, 4.98 + 0.015 = 4.995 is due. With life -1 the time still moves on, although the
        // spawn is refused.
        bool throttled = c.trail_life != 0 && !(c.now > c.last_trail + 0.015);
        EXPECT_EQ(shot.last_trail, throttled ? c.last_trail : c.now) << c.what;
        if (!c.spawns) continue;
        Particle *p = particle_list;
        // Progress beyond 1 carries the colour past its target: at 1.1 red becomes 210 and green
        // -5. Both are stored as they are in r0 and g0.
        EXPECT_NEAR(p->r0, 100 + 100 * c.progress, 1e-9) << c.what;
        EXPECT_NEAR(p->g0, 50 - 50 * c.progress, 1e-9) << c.what;
        EXPECT_EQ(p->r1, p->r0) << c.what;
        EXPECT_EQ(p->a0, 255);
        EXPECT_EQ(p->a1, 0);
        EXPECT_DOUBLE_EQ(p->size0, c.size) << c.what;
        EXPECT_EQ(p->size1, p->size0);
        EXPECT_EQ(p->life, c.trail_life);
        EXPECT_EQ(p->sprite, shot.image);
        EXPECT_EQ(p->x0, c.x);
    }
    // No picture: nothing drawn, but the trail clock still moves on.
    ion_fire bare;
    bare.image = nullptr;
    bare.trail_life = 0.3;
    now = 7;
    shot_trail(&bare);
    EXPECT_EQ(particle_count(), 0);
    EXPECT_EQ(bare.last_trail, 7);
    // No particle points at this bitmap any more: each round empties the list first, and neither
    // the last case nor the bare shot spawned anything.
    destroy_bitmap(other);
}

TEST_F(EffectsTest, OneShotGlowsCarryTheirColourSizeAndSprite) {
    Bitmap *beam = create_bitmap(64, 4);
    struct Case {
        const char *what;
        // Gives effects with different parameters one signature. The lambdas capture nothing, so
        // they convert to plain function pointers; the laser alone uses the bitmap it is handed.
        void (*emit)(Bitmap *);
        double colour[4], size;
        bool own_sprite;
    } cases[] = {
        {"laser", [](Bitmap *b) { laser_beam(0.6, 0.4, 200, b); }, {255, 255, 255, 200},
         view_width * 0.5, true},
        {"charge", [](Bitmap *) { charge_glow(0.6, 0.4, 77); }, {0, 128, 255, 77}, 0.225, false},
        {"item 102", [](Bitmap *) { item_glow(0.6, 0.4, -0.2, 0.1, 102); }, {255, 0, 255, 128},
         0.1125, false},
        {"item 104", [](Bitmap *) { item_glow(0.6, 0.4, -0.2, 0.1, 104); }, {0, 255, 0, 128}, 0.1125,
         false},
        {"item 105", [](Bitmap *) { item_glow(0.6, 0.4, -0.2, 0.1, 105); }, {0, 0, 255, 128}, 0.1125,
         false},
        {"item 106", [](Bitmap *) { item_glow(0.6, 0.4, -0.2, 0.1, 106); }, {255, 127, 0, 128},
         0.1125, false},
    };
    for (const Case &c : cases) {
        empty_particle_list();
        c.emit(beam);
        ASSERT_EQ(particle_count(), 1) << c.what;
        Particle *p = particle_list;
        double from[] = {p->r0, p->g0, p->b0, p->a0}, to[] = {p->r1, p->g1, p->b1, p->a1};
        for (int ch = 0; ch < 4; ch++) {
            EXPECT_EQ(from[ch], c.colour[ch]) << c.what;
            EXPECT_EQ(to[ch], c.colour[ch]) << c.what;
        }
        // Size is half the width, so the laser's view_width * 0.5 makes a beam as wide as the
        // view.
        EXPECT_DOUBLE_EQ(p->size0, c.size) << c.what;
        EXPECT_EQ(p->size1, p->size0) << c.what;
        EXPECT_EQ(p->life, 0) << c.what;
        EXPECT_EQ(p->x0, 0.6);
        EXPECT_EQ(p->y0, 0.4);
        EXPECT_EQ(p->sprite, c.own_sprite ? beam : bmp_particle[0]) << c.what;
    }
    // Text items, checkpoints and unknown kinds have no glow.
    empty_particle_list();
    for (int kind : {100, 101, 103, 107, 0}) item_glow(0.6, 0.4, 0, 0, kind);
    EXPECT_EQ(particle_count(), 0);
    destroy_bitmap(beam);
}

}  // namespace
