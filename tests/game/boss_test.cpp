// Bosses and beams: entry invulnerability, pods and their rewards, volleys,
// the beam cycles with warning, glow and hum, beam damage, and death.
#include "core/resources.h"
#include "core/world.h"
#include "effects/particles.h"
#include "effects/sound_cues.h"
#include "game/boss.h"
#include "game/enemy.h"
#include "game/item.h"
#include "game/level.h"
#include "game/player.h"
#include "game/shot.h"
#include "tests/entity_fixture.h"

#include <cmath>
#include <vector>

namespace {

// Steps the two bosses frame by frame and checks the beams, shots, items, sounds and points they
// leave in the shared lists and the sound log. spawn_boss adds a boss that is still flying in, and
// enter brings it to its fighting position, which pod and damage tests need first because a frame
// of the entry leaves it at full health. The clock starts at 10.0 and a plain frame lasts 0.01 s,
// so 100 frames make a second. Tests that need a beam at once set the boss's timer or spin angle
// instead of waiting.
struct BossTest : EntityTest {
    // The ship bosses aim at and touch stands solid at (0.2, 1.0).
    void SetUp() override {
        EntityTest::SetUp();
        place_ship(0.2, 1.0);
    }
    template <class B> B *spawn_boss() {
        B *b = new B();
        add_object(&hostile_list, b);
        return b;
    }
    // Flies the boss in until it stops at 0.8 of the view width.
    template <class B> void enter(B *b) {
        // The limit of 1000 frames, 10 s, turns a boss that doesn't stop into a failure instead of
        // an endless loop. A failed ASSERT returns from this helper, not from the calling test.
        for (int f = 0; f < 1000 && b->entering; f++) ASSERT_TRUE(run(b, 1));
        ASSERT_EQ(b->entering, 0);
    }
    // The charge glows alive right now (one-frame particles of the glow colour).
    static int glow_particles() {
        // A glow is recognised by its start colour 0, 128, 255 and start size 0.225, so these
        // values must follow any change to the boss's glow.
        int n = 0;
        for (Particle *p = particle_list; p; p = p->next)
            if (p->r0 == 0 && p->g0 == 128 && p->b0 == 255 && p->size0 == 0.225) n++;
        return n;
    }
    // Removes whatever uses this particle image. Called before a frame, it leaves glow_particles
    // counting that frame's glows alone.
    static void clear_glows() { remove_particles_of(bmp_particle[0]); }
};

TEST_F(BossTest, BothBossesStartWithTheirSpawnValues) {
    boss1_type *b1 = spawn_boss<boss1_type>();
    EXPECT_EQ(b1->x, view_width + 0.5);
    EXPECT_EQ(b1->y, 1.0);
    EXPECT_EQ(b1->health, 400.0);
    EXPECT_EQ(b1->max_health, 400.0);
    EXPECT_EQ(b1->sprite, bmp_boss[0]);
    // The first beam is due 2.5 s after the spawn, while the spread is due at once and fires in
    // the first frame.
    EXPECT_EQ(b1->beam_time, now + 2.5);
    EXPECT_EQ(b1->spread_time, now);
    EXPECT_EQ(b1->vx, -0.3);
    EXPECT_EQ(b1->entering, 1);
    EXPECT_EQ(b1->smooth, default_smooth);
    boss2_type *b2 = spawn_boss<boss2_type>();
    EXPECT_EQ(b2->x, view_width + 0.5);
    EXPECT_EQ(b2->y, 1.0);
    EXPECT_EQ(b2->health, 400.0);
    EXPECT_EQ(b2->sprite, bmp_boss[2]);
    EXPECT_EQ(b2->pods_shown, 2);
    // half_turns names the half turn the boss is waiting for: the beams come when spin_angle
    // reaches half_turns * pi, so first at pi.
    EXPECT_EQ(b2->half_turns, 1);
}

TEST_F(BossTest, NoDamageWhileEnteringBothBosses) {
    boss1_type *b1 = spawn_boss<boss1_type>();
    boss2_type *b2 = spawn_boss<boss2_type>();
    for (object_type *b : std::vector<object_type *>{b1, b2}) {
        // A hit of 150 would leave 250 of 400, or 62.5 %, below the 80 % and 66 % at which the
        // first pods fall. That the pods are still there afterwards shows the hit had no effect on
        // them either.
        b->damage(the_player, 150);
        ASSERT_TRUE(run(b, 1));
        EXPECT_EQ(b->health, 400.0);
    }
    EXPECT_EQ(b1->upper_pod, 1);
    EXPECT_EQ(b2->pod_b, 1);
    enter(b1);
    EXPECT_NEAR(b1->x, view_width * 0.8, 0.01);
    b1->damage(the_player, 150);
    ASSERT_TRUE(run(b1, 1));
    EXPECT_EQ(b1->health, 250.0);
    enter(b2);
    b2->damage(the_player, 150);
    ASSERT_TRUE(run(b2, 1));
    EXPECT_EQ(b2->health, 250.0);
}

// At most one pod falls per frame; each pays 200 points and three health
// items and sounds the pod explosion.
TEST_F(BossTest, BossOneLosesOnlyTheUpperPodInTheFrameThatCrossesBothThresholds) {
    boss1_type *b = spawn_boss<boss1_type>();
    enter(b);
    headless::clear_sound_log();
    b->health = 0.35 * 400;   // below 80 % and 40 % in one frame
    // Noted before the frame because the boss may move in it; the tolerance of 0.01 below covers
    // that step.
    double upper_y = b->y - 0.18;
    ASSERT_TRUE(run(b, 1));
    EXPECT_EQ(b->upper_pod, 0);
    EXPECT_EQ(b->lower_pod, 1);
    EXPECT_EQ(the_player->score, 200);
    EXPECT_EQ(count_in<item_type>(item_list), 3);
    item_type *first = first_in<item_type>(item_list);
    EXPECT_EQ(first->kind, 102);
    EXPECT_NEAR(first->y, upper_y, 0.01);
    EXPECT_EQ(sounds("explode3.wav"), 1);
    EXPECT_EQ(sounds("item.wav"), 3);
    // No new damage is needed: health of 140 is still under the lower pod's limit of 160, so the
    // pod held back in the last frame falls now.
    ASSERT_TRUE(run(b, 1));
    EXPECT_EQ(b->lower_pod, 0);
    EXPECT_EQ(the_player->score, 400);
    EXPECT_EQ(count_in<item_type>(item_list), 6);
    EXPECT_EQ(sounds("explode3.wav"), 2);
}

TEST_F(BossTest, BossOneLosingAQuarterInOneFrameDropsOnlyTheUpperPod) {
    boss1_type *b = spawn_boss<boss1_type>();
    enter(b);
    // 100 off 400 leaves 300, or 75 %: below the 320 that costs the upper pod but well above the
    // 160 for the lower one, so 50 frames must not take the second.
    b->damage(the_player, 100);
    ASSERT_TRUE(run(b, 50));
    EXPECT_EQ(b->upper_pod, 0);
    EXPECT_EQ(b->lower_pod, 1);
}

// Run boss 1 for 20 s: every beam comes with exactly one warning 1.8 s
// ahead, the hum starts with the beams and stops when the glow ends.
TEST_F(BossTest, BossOneWarnsOncePerBeamAndHumsWhileTheBeamsBurn) {
    boss1_type *b = spawn_boss<boss1_type>();
    int beams = 0, glow_frames = 0;
    std::vector<double> warnings, beam_starts;
    int warned_before = 0;
    for (int f = 0; f < 2000; f++) {
        // Beams are counted before and after the step, so a rise marks the frame in which a pair
        // starts, even while older beams are still fading.
        int before = count_in<boss_laser>(projectile_list);
        clear_glows();
        ASSERT_TRUE(run(b, 1));
        if (glow_particles()) glow_frames++;
        EXPECT_LE(glow_particles(), 2);
        int after = count_in<boss_laser>(projectile_list);
        if (after > before) {
            beams += after - before;
            beam_starts.push_back(now);
        }
        // The log adds up calls over the whole run, so a new warning shows as a rise over the last
        // count.
        if (sounds("activate.wav") > warned_before) {
            warned_before = sounds("activate.wav");
            warnings.push_back(now);
        }
        // Beams fade out by themselves.
        for (int i = 0; i < projectile_list.count; i++)
            if (auto *beam = dynamic_cast<boss_laser *>(projectile_list.items[i])) beam->update();
    }
    ASSERT_GE(beam_starts.size(), 3u);
    EXPECT_EQ(beams, 2 * int(beam_starts.size()));   // one per pod
    ASSERT_GE(warnings.size(), beam_starts.size());
    EXPECT_LE(warnings.size(), beam_starts.size() + 1);   // the next one may be pending
    for (size_t i = 0; i < beam_starts.size(); i++)
        EXPECT_NEAR(beam_starts[i] - warnings[i], 1.8, 0.02) << i;
    // One hum serves both beams of a pair, so the starts match the beam times and not the number
    // of beams.
    EXPECT_EQ(sounds("wind.wav"), int(beam_starts.size()));
    EXPECT_GT(sounds("wind.wav", "stop_sample"), 0);
    EXPECT_GT(glow_frames, 0);
    // The first beam: 2.5 s after spawn, 25 per second, 1 s, beside the pods.
    EXPECT_NEAR(beam_starts[0] - 10.0, 2.5, 0.02);
}

TEST_F(BossTest, BossOneBeamValues) {
    boss1_type *b = spawn_boss<boss1_type>();
    enter(b);
    empty_list(&projectile_list);   // a beam may have come during the entry
    // Making the beam due now fires it in the next frame, without waiting out the cycle.
    b->beam_time = now;
    ASSERT_TRUE(run(b, 1));
    // Has to be an ASSERT: dys below has room for two entries, and a third beam would write past
    // its end.
    ASSERT_EQ(count_in<boss_laser>(projectile_list), 2);
    double p = 24 * 0.5 * view_width / 640;
    double dys[2];
    int n = 0;
    for (int i = 0; i < projectile_list.count; i++)
        if (auto *beam = dynamic_cast<boss_laser *>(projectile_list.items[i])) {
            EXPECT_EQ(beam->power, 25.0);
            EXPECT_EQ(beam->duration, 1.0);
            EXPECT_NEAR(beam->dx, p - view_width * 0.5, 1e-12);
            EXPECT_EQ(beam->image, bmp_particle[2]);
            EXPECT_EQ(beam->sprite, beam_box);
            EXPECT_EQ(beam->owner, b);
            dys[n++] = beam->dy;
        }
    // The upper pod's beam is added to the list first, so it comes first here.
    EXPECT_EQ(dys[0], -0.18);
    EXPECT_EQ(dys[1], 0.18);
    // The pause is random, from 6 s up to but not including 7 s after the beam.
    EXPECT_GE(b->beam_time, now + 6);
    EXPECT_LT(b->beam_time, now + 7);
    const headless::SoundCall *hum = last_sound("wind.wav");
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(hum->loop, 1);
    EXPECT_EQ(hum->volume, 255);
    EXPECT_EQ(hum->freq, 1000);
    const headless::SoundCall *warning = last_sound("activate.wav");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->volume, 255);
    EXPECT_EQ(warning->freq, 1000);
    EXPECT_EQ(warning->loop, 0);
    EXPECT_EQ(warning->pan, pan_for(b->x));
}

TEST_F(BossTest, BossOneWithoutPodsHasNoBeamNoGlowNoWarningButBursts) {
    boss1_type *b = spawn_boss<boss1_type>();
    enter(b);
    // Clearing the flags directly removes the pods without the points and items that a real loss
    // pays out.
    b->upper_pod = b->lower_pod = 0;
    empty_list(&projectile_list);
    headless::clear_sound_log();
    int glow_frames = 0;
    // 1500 frames are 15 s. With at most 7 s between beams, at least two would have come in that
    // time if the pods were still there.
    for (int f = 0; f < 1500; f++) {
        clear_glows();
        ASSERT_TRUE(run(b, 1));
        glow_frames += glow_particles();
    }
    EXPECT_EQ(count_in<boss_laser>(projectile_list), 0);
    EXPECT_EQ(glow_frames, 0);
    EXPECT_EQ(sounds("activate.wav"), 0);
    EXPECT_EQ(sounds("wind.wav"), 0);
    EXPECT_GT(sounds("shot2.wav"), 0);   // burst fire goes on
    EXPECT_EQ(sounds("shot.wav"), 0);    // no pod spreads
    ion_fire *shot = first_in<ion_fire>(projectile_list);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->shot_kind, 103);
}

TEST_F(BossTest, BossOneSpreadsOpenAwayFromTheBoss) {
    boss1_type *b = spawn_boss<boss1_type>();
    ASSERT_TRUE(run(b, 1));   // spread_time was now: both pods fire at once
    ASSERT_EQ(count_in<ion_fire>(projectile_list), 10);
    int up = 0, down = 0;
    for (int i = 0; i < projectile_list.count; i++)
        if (auto *s = dynamic_cast<ion_fire *>(projectile_list.items[i])) {
            EXPECT_EQ(s->shot_kind, 102);
            EXPECT_NEAR(std::hypot(s->vx, s->vy), 0.75, 1e-9);
            EXPECT_LT(s->vx, 0);
            // A shot's height against the boss tells which pod fired it. Shots from the upper pod
            // may fly level or upwards but not down; the 1e-12 lets a level shot with a rounding
            // error pass.
            if (s->y < b->y) up += s->vy <= 1e-12;
            else down += s->vy >= -1e-12;
        }
    EXPECT_EQ(up, 5);
    EXPECT_EQ(down, 5);
    EXPECT_EQ(sounds("shot.wav"), 2);
    EXPECT_EQ(b->spread_time, now + 2);
}

// Boss 2's pods: B below 66 %, A below 33 %, 500 points and four items each.
TEST_F(BossTest, BossTwoLosesPodBThenPodA) {
    boss2_type *b = spawn_boss<boss2_type>();
    enter(b);
    // Health of 80 is below both limits, 264 for pod B and 132 for pod A, yet one frame takes just
    // pod B. Pod A follows in the next.
    b->health = 0.2 * 400;
    ASSERT_TRUE(run(b, 1));
    EXPECT_EQ(b->pod_b, 0);
    EXPECT_EQ(b->pod_a, 1);
    EXPECT_EQ(b->pods_shown, 1);
    EXPECT_EQ(the_player->score, 500);
    EXPECT_EQ(count_in<item_type>(item_list), 4);
    ASSERT_TRUE(run(b, 1));
    EXPECT_EQ(b->pod_a, 0);
    EXPECT_EQ(b->pods_shown, 0);
    EXPECT_EQ(the_player->score, 1000);
    EXPECT_EQ(count_in<item_type>(item_list), 8);
}

// Every half turn (4 s) the pair stops level, beams for 0.5 s from the
// intact pods, scatters 20 shots, is held 1 s and spins on.
TEST_F(BossTest, BossTwoBeamsEveryHalfTurn) {
    boss2_type *b = spawn_boss<boss2_type>();
    std::vector<double> starts;
    // 1000 frames are 10 s: beams at 4 s, 1 s held, 4 s more spinning and beams again at 9 s. A
    // third pair would come at 14 s.
    for (int f = 0; f < 1000; f++) {
        int before = count_in<boss_laser>(projectile_list);
        ASSERT_TRUE(run(b, 1));
        if (count_in<boss_laser>(projectile_list) > before) {
            starts.push_back(now);
            ASSERT_EQ(count_in<boss_laser>(projectile_list) - before, 2);
            // The angle must be set exactly to the half turn when the beams fire. A plain step
            // would usually overshoot it, and the beams would start tilted away from the pods.
            EXPECT_NEAR(std::fmod(b->spin_angle, M_PI), 0, 1e-12);
        }
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[0] - 10.0, 4.0, 0.02);
    EXPECT_NEAR(starts[1] - starts[0], 5.0, 0.03);   // 1 s held, 4 s spinning
    EXPECT_EQ(sounds("wind.wav"), 2);
    EXPECT_GT(sounds("wind.wav", "stop_sample"), 0);
    int beams = 0;
    for (int i = 0; i < projectile_list.count; i++)
        if (auto *beam = dynamic_cast<boss_laser *>(projectile_list.items[i])) {
            EXPECT_EQ(beam->power, 30.0);
            EXPECT_EQ(beam->duration, 0.5);
            EXPECT_EQ(beam->image, bmp_particle[3]);
            // The shift of 24 * 0.5 * view_width / 640 goes to the left here, while for boss 1 it
            // goes to the right.
            EXPECT_NEAR(beam->dx, -view_width * 0.5 - 24 * 0.5 * view_width / 640, 1e-12);
            EXPECT_EQ(std::fabs(beam->dy), 0.3);
            beams++;
        }
    // Nothing in this test updates the beams or shots, so they stay listed past their time and the
    // totals cover the whole run: two half turns with two beams and 20 scattered shots in each.
    EXPECT_EQ(beams, 4);
    int scattered = 0, fan = 0;
    for (int i = 0; i < projectile_list.count; i++)
        if (auto *s = dynamic_cast<ion_fire *>(projectile_list.items[i])) {
            scattered += s->shot_kind == 104;
            fan += s->shot_kind == 103;
        }
    EXPECT_EQ(scattered, 40);
    EXPECT_GT(fan, 0);
}

TEST_F(BossTest, BossTwoBeamSidesFollowTheHalfTurn) {
    for (int half_turns : {1, 2}) {
        SCOPED_TRACE(half_turns);
        empty_list(&projectile_list);
        boss2_type *b = spawn_boss<boss2_type>();
        b->half_turns = half_turns;
        // Puts the boss right at the awaited half turn, so the beams come in the first frame.
        b->spin_angle = half_turns * M_PI;
        ASSERT_TRUE(run(b, 1));
        std::vector<double> dys;
        for (int i = 0; i < projectile_list.count; i++)
            if (auto *beam = dynamic_cast<boss_laser *>(projectile_list.items[i]))
                dys.push_back(beam->dy);
        ASSERT_EQ(dys.size(), 2u);
        // Half a turn swaps the pods: after an odd number pod A is above the boss at -0.3 and B
        // below at 0.3, after an even number the other way round.
        double a = half_turns % 2 ? -0.3 : 0.3;
        EXPECT_EQ(dys[0], a);    // pod A
        EXPECT_EQ(dys[1], -a);   // pod B
        // Pod A sits where its beam is.
        double px, py;
        // Index 0 is pod A. Its place follows from the spin angle, so this ties the beam's fixed
        // offset to where the pod really is; 1e-9 allows for rounding.
        b->pod_position(0, &px, &py);
        EXPECT_NEAR(py - b->y, a, 1e-9);
        remove_object(b);
    }
}

TEST_F(BossTest, BossTwoFansOnlyAfterEntering) {
    boss2_type *b = spawn_boss<boss2_type>();
    ASSERT_TRUE(run(b, 100));
    EXPECT_EQ(count_in<ion_fire>(projectile_list), 0);
    enter(b);   // the frame that ends the entry already fires
    ASSERT_EQ(count_in<ion_fire>(projectile_list), 4);
    for (int i = 0; i < projectile_list.count; i++)
        if (auto *s = dynamic_cast<ion_fire *>(projectile_list.items[i])) {
            // At a speed of 0.75, vx below -0.69 keeps a shot within about 23 degrees of straight
            // left, since 0.69 / 0.75 = 0.92.
            EXPECT_LT(s->vx, -0.69);   // a fan just around straight left
            EXPECT_NEAR(std::hypot(s->vx, s->vy), 0.75, 1e-9);
        }
    EXPECT_EQ(b->fan_time, now + 0.2);
}

// A beam costs whatever it crosses power hit points per second of contact,
// but never its owner.
TEST_F(BossTest, ABeamDamagesAnEnemyByPowerTimesTime) {
    boss1_type *b = spawn_boss<boss1_type>();
    b->x = 1.2;
    enemy_type *e = make_enemy(13, 1.0, 0);
    add_object(&hostile_list, e);
    e->x = 0.6;
    boss_laser *beam = make_beam(b, 25.0, 1.0, -view_width * 0.5, 0, bmp_particle[2], beam_box);
    ASSERT_TRUE(overlaps(e, beam));
    // The owner has to lie in the beam as well, or its unchanged health at the end would show
    // nothing about being spared.
    ASSERT_TRUE(overlaps(b, beam));
    for (int f = 0; f < 10; f++) {
        tick(0.02);
        collide_lists(&hostile_list, &projectile_list);
    }
    // Ten steps of 0.02 s at 25 per second cost 5, leaving 95. Damage goes by time and not by
    // contact, so the frame rate makes no difference.
    EXPECT_NEAR(e->health, 100.0 - 25.0 * 0.02 * 10, 1e-9);
    EXPECT_EQ(b->health, 400.0);
    // A fragile enemy dies with the beam as killer: points and a drop roll.
    enemy_type *weak = make_enemy(2, 1.0, 0);
    add_object(&hostile_list, weak);
    weak->x = 0.4;
    // Three steps of 0.05 s add up to 3.75 damage, enough for this kind. The points still go to
    // the player, although the beam made the kill.
    for (int f = 0; f < 3; f++) {
        tick(0.05);
        collide_lists(&hostile_list, &projectile_list);
    }
    EXPECT_FALSE(contains(hostile_list, weak));
    EXPECT_EQ(the_player->score, 10);
}

TEST_F(BossTest, ABeamFollowsItsOwnerAndFadesOut) {
    boss1_type *b = spawn_boss<boss1_type>();
    boss_laser *beam = make_beam(b, 25.0, 1.0, -0.5, 0.18, bmp_particle[2], beam_box);
    // The boss moves after the beam is made, and the beam's update takes the new place plus its
    // offsets: 1.0 - 0.5 = 0.5 and 0.7 + 0.18 = 0.88.
    b->x = 1.0;
    b->y = 0.7;
    tick(0.5);
    beam->update();
    EXPECT_DOUBLE_EQ(beam->x, 0.5);
    EXPECT_DOUBLE_EQ(beam->y, 0.88);
    // The beam outlives its duration of 1.0 s by a short fade, so it is still there at 0.5 + 6 *
    // 0.1 = 1.1 s and gone two steps later.
    EXPECT_TRUE(run(beam, 6, 0.1));    // 1.1 s: fading
    EXPECT_FALSE(run(beam, 2, 0.1));   // 1.3 s: gone
}

// Death: 1000 points, the explosion, the level ends 4.5 s later; the beams
// go at once and so does their hum, but the boss's shots fly on.
TEST_F(BossTest, DestroyingABossRemovesItsBeamsStopsTheHumAndEndsTheLevel) {
    for (int which = 1; which <= 2; which++) {
        SCOPED_TRACE(which);
        // The first boss's shots and the other enemy's beam are still listed from the round before
        // and would upset the counts.
        empty_list(&projectile_list);
        headless::clear_sound_log();
        the_player->score = 0;
        object_type *b = which == 1 ? (object_type *)spawn_boss<boss1_type>()
                                    : (object_type *)spawn_boss<boss2_type>();
        enemy_type *other = make_enemy(17, 1.0, 0);
        add_object(&hostile_list, other);
        // A beam with a different owner serves as a control: the boss's death must pick out beams
        // by owner, not clear them all.
        make_beam(other, 30, 1, 0, 0, bmp_particle[6], laser_box);
        if (which == 1) static_cast<boss1_type *>(b)->beam_time = now;
        else static_cast<boss2_type *>(b)->spin_angle = M_PI;
        ASSERT_TRUE(run(b, 1));
        // Two beams from the boss and the control beam. The same frame also fires shots, which the
        // check that they fly on needs.
        ASSERT_EQ(count_in<boss_laser>(projectile_list), 3);
        int shots = count_in<ion_fire>(projectile_list);
        ASSERT_GT(shots, 0);
        // With no stop logged so far, the single one found below must come from the death itself.
        ASSERT_EQ(sounds("wind.wav", "stop_sample"), 0);

        b->die(the_player);
        EXPECT_FALSE(contains(hostile_list, b));
        EXPECT_EQ(count_in<boss_laser>(projectile_list), 1);   // only the other enemy's beam
        EXPECT_EQ(count_in<ion_fire>(projectile_list), shots);
        EXPECT_EQ(sounds("wind.wav", "stop_sample"), 1);
        EXPECT_EQ(sounds("explode.wav"), 1);
        EXPECT_EQ(level_end_time, now + 4.5);
        EXPECT_EQ(the_player->score, 1000);
        remove_object(other);
    }
}

TEST_F(BossTest, ADeathWithoutBeamsLeavesTheHumAlone) {
    boss1_type *b = spawn_boss<boss1_type>();
    // More than the full 400 health kills on the spot, even during the entry: what protects an
    // entering boss applies to hits it survives.
    b->damage(the_player, 1000);
    EXPECT_FALSE(contains(hostile_list, b));
    // The stop call depends on the dying boss having had beams, so a hum that belongs to another
    // source is not cut off.
    EXPECT_EQ(sounds("wind.wav", "stop_sample"), 0);
    EXPECT_EQ(level_end_time, now + 4.5);
}

TEST_F(BossTest, TouchingABossKillsTheShipAndLeavesTheBossUnharmed) {
    boss2_type *b = spawn_boss<boss2_type>();
    b->x = the_player->x;
    b->y = the_player->y;
    run_collision_passes();
    // The touch may take more than the ship has left, so health can end below zero and not just at
    // it.
    EXPECT_LE(the_player->health, 0.0);
    EXPECT_EQ(b->health, 400.0);
    EXPECT_TRUE(contains(hostile_list, b));
}

}  // namespace
