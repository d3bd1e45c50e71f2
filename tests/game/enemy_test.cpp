// Enemy ships: per-kind values, the flight patterns, weapons and cooldowns,
// kind 8's charge, kind 9's alternation, kind 15 and 17, culling, ramming
// and death.
#include "core/resources.h"
#include "core/world.h"
#include "game/boss.h"
#include "game/enemy.h"
#include "game/item.h"
#include "game/message.h"
#include "game/player.h"
#include "shell/shell.h"
#include "game/shot.h"
#include "tests/entity_fixture.h"

#include <cmath>
#include <vector>

namespace {

struct EnemyTest : EntityTest {
    // The ship enemies aim at and ram stands solid at (0.2, 1.0).
    void SetUp() override {
        EntityTest::SetUp();
        place_ship(0.2, 1.0);
    }
    // Puts the enemy on hostile_list, so it is taken away with remove_object or by its own death.
    // Tests that call make_enemy directly keep it off the lists and must delete it themselves.
    enemy_type *spawn(int kind, double y, int pattern) {
        enemy_type *e = make_enemy(kind, y, pattern);
        add_object(&hostile_list, e);
        return e;
    }
};

// The rows below are filled by position, so a new field has to go in the same place in each of
// them.
struct kind_row {
    int kind;
    int score;
    double health, vx;
    int armed, contact_damage;
};

TEST_F(EnemyTest, EveryKindGetsItsTableValues) {
    const kind_row rows[] = {
        {1, 20, 4.0, -0.6, 1, 2},   {2, 10, 1.0, -0.6, 0, 2},     {3, 50, 4.0, -0.3, 1, 2},
        {4, 40, 4.0, -0.6, 1, 2},   {5, 20, 2.0, -0.6, 0, 2},     {8, 40, 9.0, -0.3, 0, 2},
        {9, 150, 10.0, -0.3, 1, 5}, {10, 15, 2.0, -0.6, 0, 2},    {11, 20, 1.0, -0.9, 0, 2},
        {12, 50, 3.0, -0.6, 1, 2},  {13, 100, 100.0, -0.6, 0, 9999}, {14, 50, 3.0, -0.6, 1, 2},
        {15, 30, 2.0, -0.6, 0, 2},  {16, 50, 5.0, -0.6, 1, 2},    {17, 50, 3.0, -0.3, 1, 2},
        {18, 20, 4.0, -0.6, 1, 2},  {19, 50, 5.0, -0.3, 1, 2},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.kind);
        // Pattern 3 adds no vertical speed, which is why vy can be expected to be zero for each
        // kind. Kinds 6 and 7 have no row because make_enemy gives them no values.
        enemy_type *e = make_enemy(r.kind, 1.5, 3);
        EXPECT_EQ(e->sprite, bmp_enemy[r.kind - 1]);
        EXPECT_EQ(e->score, r.score);
        EXPECT_EQ(e->health, r.health);
        EXPECT_EQ(e->vx, r.vx);
        EXPECT_EQ(e->armed, r.armed);
        EXPECT_EQ(e->contact_damage, r.contact_damage);
        EXPECT_EQ(e->kind, r.kind);
        EXPECT_EQ(e->pattern, 3);
        // A new enemy starts exactly on the right cull edge, with its path position (base_x,
        // base_y) and its drawn position (x, y) equal. They can part once a kind adds motion of
        // its own, as kind 3 does.
        EXPECT_EQ(e->base_x, cull_right);
        EXPECT_EQ(e->x, cull_right);
        EXPECT_EQ(e->base_y, 1.5);
        EXPECT_EQ(e->home_y, 1.5);
        EXPECT_EQ(e->y, 1.5);
        EXPECT_EQ(e->born, now);
        EXPECT_EQ(e->vy, 0.0);
        EXPECT_EQ(e->toggle, 0);
        EXPECT_EQ(e->pattern_state, 0);
        EXPECT_EQ(e->smooth, r.kind == 18 ? 0 : 1);
        EXPECT_EQ(e->angle, 0.0);
        EXPECT_EQ(e->visible, 1);
        // Zero means the cooldown has already passed, so an armed enemy may fire as soon as its
        // other conditions hold. Kind 17 alone in this table starts with a wait.
        EXPECT_EQ(e->next_shot, r.kind == 17 ? now + 1.8 : 0.0);
        delete e;
    }
}

TEST_F(EnemyTest, KindExceptionsAndPatternSpeeds) {
    // Angles are counted in turns, so 0.5 is half a turn. A y of exactly 1.0 already belongs to
    // the lower half.
    enemy_type *upper18 = make_enemy(18, 0.5, 0), *lower18 = make_enemy(18, 1.0, 0);
    EXPECT_EQ(upper18->angle, 0.5);   // faces the other way in the upper half
    EXPECT_EQ(lower18->angle, 0.0);
    enemy_type *slow19 = make_enemy(19, 1.0, 4), *fast19 = make_enemy(19, 1.0, 5);
    EXPECT_EQ(slow19->vx, -0.3);
    EXPECT_EQ(fast19->vx, -0.6);
    // y grows downward, so pattern 1 descends and pattern 2 climbs at the same rate. Pattern 4
    // draws its slope at random from -0.25 up to but not including 0.25, hence the bounds instead
    // of one value.
    enemy_type *p1 = make_enemy(1, 1.0, 1), *p2 = make_enemy(1, 1.0, 2), *p4 = make_enemy(1, 1.0, 4);
    enemy_type *straight = make_enemy(1, 1.0, -1);
    EXPECT_EQ(p1->vy, 0.25);
    EXPECT_EQ(p2->vy, -0.25);
    EXPECT_GE(p4->vy, -0.25);
    EXPECT_LT(p4->vy, 0.25);
    EXPECT_EQ(straight->vy, 0.0);
    // Numbers without a ship still yield an object rather than null, but one with no sprite,
    // health, score or weapon, so callers need no null check.
    for (int kind : {6, 7, 20, 57, 99}) {
        SCOPED_TRACE(kind);
        enemy_type *e = make_enemy(kind, 1.0, 0);
        EXPECT_EQ(e->sprite, nullptr);
        EXPECT_EQ(e->health, 0.0);
        EXPECT_EQ(e->score, 0);
        EXPECT_EQ(e->armed, 0);
        delete e;
    }
    for (enemy_type *e : {upper18, lower18, slow19, fast19, p1, p2, p4, straight}) delete e;
}

struct path_case {
    int pattern;
    double seconds, x, y;
};

// Kind 2 (unarmed, vx -0.6) from y 1.0; frames of 0.01 s. Each turning
// point may cost up to one frame of motion, hence the tolerance.
TEST_F(EnemyTest, EachPatternIsWhereItsLegsLeadAfterAFixedTime) {
    const double vw = view_width;
    // Each formula takes the time spent on earlier legs off the total and lets the current leg run
    // for the rest. Pattern 5 flies left to x 0.05 at 0.6, moves down 0.5 at the same speed, then
    // heads right: that is the 4.5 s row, at y 1.5. By 7.0 s it has also turned at the right side,
    // moved down another 0.5 and is flying left again, at y 2.0.
    const path_case cases[] = {
        {1, 1.0, cull_right - 0.6, 1.25},
        {2, 1.0, cull_right - 0.6, 0.75},
        {3, 1.0, cull_right - 0.6, 1.0},
        {5, 4.5, 0.05 + 0.6 * (4.5 - (cull_right - 0.05) / 0.6 - 0.5 / 0.6), 1.5},
        {5, 7.0, vw - 0.05 - 0.6 * (7.0 - (cull_right - 0.05) / 0.6 - 1.0 / 0.6 - (vw - 0.1) / 0.6), 2.0},
        {6, 4.5, 0.05 + 0.6 * (4.5 - (cull_right - 0.05) / 0.6 - 0.5 / 0.6), 0.5},
        {6, 7.0, vw - 0.05 - 0.6 * (7.0 - (cull_right - 0.05) / 0.6 - 1.0 / 0.6 - (vw - 0.1) / 0.6), 0.0},
        {7, 1.0, cull_right - 0.6, 0.75},
        {8, 1.0, cull_right - 0.6, 1.25},
        {9, 3.5, vw * 0.6 - 0.6 * (3.5 - (cull_right - vw * 0.3) / 0.6 - vw * 0.3 / 0.5), 1.0 + 0.3 * vw * 0.3 / 0.5},
        {10, 3.5, vw * 0.6 - 0.6 * (3.5 - (cull_right - vw * 0.3) / 0.6 - vw * 0.3 / 0.5), 1.0 - 0.3 * vw * 0.3 / 0.5},
        {11, 1.5, vw - 0.2 - 0.6 * (1.5 - 0.5 - 0.1 / 0.6 - 0.2 / 0.6 - 0.2 / 0.6), 0.9},
        {12, 2.0, vw * 0.8 - 0.8 * (2.0 - (cull_right - vw * 0.8) / 0.6), 1.0 - 0.3 * (2.0 - (cull_right - vw * 0.8) / 0.6)},
        {13, 2.0, vw * 0.8 - 0.8 * (2.0 - (cull_right - vw * 0.8) / 0.6), 1.0 + 0.3 * (2.0 - (cull_right - vw * 0.8) / 0.6)},
        {14, 2.5, vw - 0.4 - 0.6 * (2.5 - 0.5 - 0.2 / 0.6 - 0.4 / 0.6 - 0.4 / 0.6), 0.8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " after " << c.seconds << " s");
        the_player->alive = 0;
        enemy_type *e = spawn(2, 1.0, c.pattern);
        // Dividing by 0.01 may land just under a whole number, and a plain cast would then drop a
        // frame. The assertion matters because run returns false once the enemy is gone, and e
        // must not be read after that.
        ASSERT_TRUE(run(e, int(std::lround(c.seconds / 0.01))));
        // At 0.6 a frame covers 0.006, so the tolerance of 0.03 is worth five frames, room for
        // several turning points.
        EXPECT_NEAR(e->x, c.x, 0.03);
        EXPECT_NEAR(e->y, c.y, 0.03);
        remove_object(e);
    }
}

TEST_F(EnemyTest, PatternFourKeepsItsRandomSlope) {
    enemy_type *e = spawn(2, 1.0, 4);
    // Read before the flight, since the slope is random. One hundred frames make one second, so y
    // should shift by exactly this amount, with nothing but rounding to tolerate.
    double vy = e->vy;
    ASSERT_TRUE(run(e, 100));
    EXPECT_NEAR(e->x, cull_right - 0.6, 1e-9);
    EXPECT_NEAR(e->y, 1.0 + vy, 1e-9);
}

TEST_F(EnemyTest, PatternTwelveKeepsItsSwerveForTheRestOfItsFlight) {
    enemy_type *e = spawn(2, 1.0, 12);
    ASSERT_TRUE(run(e, 100));
    // After one second the enemy has already passed the point where the swerve begins. The speeds
    // are assigned rather than accumulated, so they compare exactly, and the later check shows
    // that vx is not put back.
    EXPECT_EQ(e->vx, -0.8);
    EXPECT_EQ(e->vy, -0.3);
    ASSERT_TRUE(run(e, 50));
    EXPECT_EQ(e->vx, -0.8);
}

TEST_F(EnemyTest, KindThreeWobblesAroundItsPath) {
    enemy_type *e = spawn(3, 1.0, 0);
    the_player->alive = 0;
    ASSERT_TRUE(run(e, 50));
    // The phase advances by half a turn per second. After 50 frames it is near pi/2, so the offset
    // is about 0.1 in x, from cos(0), and 0.084 in y, from 0.1 * sin(1). Because of the nested
    // functions the x offset stays positive, between about 0.054 and 0.1.
    double t = (now - e->born) * M_PI;
    EXPECT_DOUBLE_EQ(e->x, e->base_x + 0.1 * std::cos(std::cos(t)));
    EXPECT_DOUBLE_EQ(e->y, e->base_y + 0.1 * std::sin(std::sin(t)));
}

// Kind 8 stops at mid-view, turns toward the ship at one turn per second
// and charges along its facing at 0.7.
TEST_F(EnemyTest, KindEightTurnsTowardTheShipThenCharges) {
    struct { double px, py; } ships[] = {{0.1, 1.0}, {0.2, 1.6}, {0.3, 0.2}, {1.2, 1.3}, {0.67, 1.8}};
    for (const auto &s : ships) {
        SCOPED_TRACE(testing::Message() << "ship at " << s.px << ", " << s.py);
        the_player->x = s.px;
        the_player->y = s.py;
        enemy_type *e = spawn(8, 1.0, 0);
        int frames = 0;
        // pattern_state goes from 0 to 1 when the charge starts. The frame limit keeps a kind 8
        // that never charges from hanging the test; the assertion after the loop then reports it.
        while (e->pattern_state == 0 && frames < 500) {
            if (e->base_x > view_width * 0.5) {
                EXPECT_EQ(e->angle, 0.0) << "turned right of mid-view";
            }
            ASSERT_TRUE(run(e, 1));
            frames++;
        }
        ASSERT_EQ(e->pattern_state, 1);
        EXPECT_NEAR(e->base_x, view_width * 0.5, 1e-12);
        // The bearing is taken from the drawn position at the moment the charge begins, so the
        // ship has to stay where it was put.
        double want = std::atan2(s.py - e->y, s.px - e->x);
        EXPECT_NEAR(std::hypot(e->vx, e->vy), 0.7, 1e-9);
        // remainder folds the difference into the range from -pi to pi. Two headings on either
        // side of the half-turn mark, such as 3.14 and -3.14, would otherwise seem a full turn
        // apart.
        EXPECT_NEAR(std::remainder(std::atan2(e->vy, e->vx) - want, 2 * M_PI), 0, 1e-9);
        // Once charging it is culled normally, without points.
        int score = the_player->score;
        // False means the enemy was removed during the run, so e is not touched afterwards and
        // only the score is read.
        EXPECT_FALSE(run(e, 1000));
        EXPECT_EQ(the_player->score, score);
    }
}

TEST_F(EnemyTest, KindNineAlternatesShortAndLongGapsStartingShort) {
    the_player->x = 0.2;
    enemy_type *e = spawn(9, 1.0, 0);
    std::vector<double> gaps;
    double last = e->next_shot;
    for (int f = 0; f < 300 && gaps.size() < 5; f++) {
        ASSERT_TRUE(run(e, 1));
        // next_shot is rewritten when a volley goes off, so a change in it marks a shot without
        // looking at the projectiles. The gap is measured in that same frame, before now moves on.
        if (e->next_shot != last) {
            gaps.push_back(e->next_shot - now);
            last = e->next_shot;
        }
    }
    ASSERT_EQ(gaps.size(), 5u);
    // Even entries are the short gaps and odd ones the long: 0.2, 0.6, 0.2, 0.6, 0.2.
    for (size_t i = 0; i < gaps.size(); i++) EXPECT_NEAR(gaps[i], i % 2 ? 0.6 : 0.2, 1e-9) << i;
    // Five volleys of two shots each give ten, while the sound plays once per volley, not once per
    // shot.
    EXPECT_EQ(count_in<ion_fire>(projectile_list), 10);
    EXPECT_EQ(sounds("shot2.wav"), 5);
    // It faces the ship.
    EXPECT_NEAR(e->angle, std::atan2(the_player->y - e->y, the_player->x - e->x) / (2 * M_PI) + 0.5,
                0.01);
}

struct weapon_row {
    int kind;
    int shots, shot_kind;
    double speed;            // of the first shot, ignoring the enemy's own vx
    double min_gap, max_gap; // cooldown after the volley
};

// Each armed kind on screen, ship alive, cooldown passed: one volley.
TEST_F(EnemyTest, EachKindFiresItsVolleyAndSetsItsCooldown) {
    // Kinds 15 and 17 are armed differently, with a single shot and a beam, and have tests of
    // their own. Where the two gaps are equal, as for kinds 9 and 14, the cooldown is fixed rather
    // than random.
    const weapon_row rows[] = {
        {1, 1, 101, 0.75, 1.0, 1.5},  {3, 2, 102, 0.75, 0.5, 1.0},  {4, 2, 103, 0.75, 0.5, 1.0},
        {9, 2, 104, 1.0, 0.2, 0.2},   {12, 1, 105, 1.25, 0.2, 0.3}, {14, 2, 106, 1.25, 1.0, 1.0},
        {16, 8, 108, -1, 0.5, 1.0},   {18, 1, 109, -1, 0.4, 0.6},   {19, 2, 110, -1, 0.5, 1.0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.kind);
        headless::clear_sound_log();
        enemy_type *e = spawn(r.kind, 1.0, 0);
        // Moves the path position, not x, because each frame works out the drawn position from it.
        // With next_shot still at zero the very next frame fires.
        e->base_x = 1.0;
        ASSERT_TRUE(run(e, 1));
        ASSERT_EQ(count_in<ion_fire>(projectile_list), r.shots);
        EXPECT_GE(e->next_shot - now, r.min_gap - 1e-9);
        EXPECT_LE(e->next_shot - now, r.max_gap + 1e-9);
        const headless::SoundCall *s = last_sound("shot2.wav");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->volume, 200);
        EXPECT_GE(s->freq, 300);
        EXPECT_LT(s->freq, 350);
        ion_fire *shot = first_in<ion_fire>(projectile_list);
        EXPECT_EQ(shot->shot_kind, r.shot_kind);
        EXPECT_EQ(shot->owner, e);
        EXPECT_EQ(shot->owner_list, &hostile_list);
        EXPECT_EQ(shot->sprite, ion_box);
        EXPECT_EQ(shot->visible, 0);
        EXPECT_EQ(shot->shot_damage, 1.0);
        EXPECT_EQ(shot->launched, now);
        // A speed of -1 in a row skips this check.
        if (r.speed > 0) {
            EXPECT_NEAR(std::hypot(shot->vx, shot->vy), r.speed, 1e-9);
        }
        // Shooter and shots both go before the next row, or its count and its first shot would be
        // those of the previous kind.
        remove_object(e);
        empty_list(&projectile_list);
    }
}

TEST_F(EnemyTest, VolleyShapesFollowTheirKinds) {
    // Kind 16: eight shots around the compass, carried by the enemy's speed.
    enemy_type *e = spawn(16, 1.0, 0);
    e->base_x = 1.0;
    ASSERT_TRUE(run(e, 1));
    int i = 0;
    for (int s = 0; s < projectile_list.count; s++) {
        auto *shot = dynamic_cast<ion_fire *>(projectile_list.items[s]);
        // The cast gives null for an empty slot as well as for any other type, so i counts real
        // shots only and stays in step with the launch order.
        if (!shot) continue;
        // The compass is offset by half a step: shot 0 leaves at 22.5 degrees, shot 1 at 67.5, and
        // none flies along an axis. Subtracting 0.6 from vx below adds the enemy's own leftward
        // speed.
        double d = (i + 0.5) / 8 * 2 * M_PI;
        EXPECT_NEAR(shot->vx, 0.75 * std::cos(d) - 0.6, 1e-9) << i;
        EXPECT_NEAR(shot->vy, 0.75 * std::sin(d), 1e-9) << i;
        EXPECT_EQ(shot->trail_life, 0.05);
        i++;
    }
    EXPECT_EQ(i, 8);
    remove_object(e);
    empty_list(&projectile_list);

    // Kind 18 fires toward the middle of the world; kind 12 a big shot left.
    enemy_type *low = spawn(18, 1.5, 0), *high = spawn(18, 0.5, 0), *big = spawn(12, 1.0, 0);
    for (enemy_type *x : {low, high, big}) x->base_x = 1.0;
    tick(0.01);
    // Updating the three one at a time, with the list emptied in between, makes the first shot
    // found belong to the enemy just updated. With y growing downward, the one at 1.5 has to shoot
    // upward, a negative vy.
    low->update();
    EXPECT_EQ(first_in<ion_fire>(projectile_list)->vy, -0.75);
    empty_list(&projectile_list);
    high->update();
    EXPECT_EQ(first_in<ion_fire>(projectile_list)->vy, 0.75);
    empty_list(&projectile_list);
    big->update();
    ion_fire *shot = first_in<ion_fire>(projectile_list);
    EXPECT_EQ(shot->vx, -1.25);
    EXPECT_EQ(shot->size, 0.075);
    EXPECT_EQ(shot->image, bmp_particle[1]);
    EXPECT_EQ(shot->from_green, 255);
    EXPECT_EQ(shot->to_blue, 255);
}

TEST_F(EnemyTest, NoEnemyFiresWhileTheShipIsDeadOrItIsOffScreen) {
    the_player->alive = 0;
    enemy_type *e = spawn(1, 1.0, 0);
    e->base_x = 1.0;
    ASSERT_TRUE(run(e, 50));
    EXPECT_EQ(count_in<ion_fire>(projectile_list), 0);
    EXPECT_LT(e->base_x, 1.0);   // it still moves
    the_player->alive = 1;
    enemy_type *entering = spawn(1, 1.0, 0);   // right of view_width + 0.1
    // Thirty frames at 0.6 cover 0.18, which is not enough to bring it within firing range. The
    // position check that follows proves this, so an empty shot list cannot come from a wrong
    // setup.
    ASSERT_TRUE(run(entering, 30));
    EXPECT_GT(entering->base_x, view_width + 0.1);
    EXPECT_EQ(count_in<ion_fire>(projectile_list), 0);
}

TEST_F(EnemyTest, KindFifteenFiresOneAimedShotPastAThirdOfTheView) {
    enemy_type *e = spawn(15, 1.0, 0);
    // Starts 0.02 short of the trigger line. Three frames cover 0.018 and must stay silent; the
    // fourth crosses it.
    e->base_x = view_width * 0.35 + 0.02;
    ASSERT_TRUE(run(e, 3));
    EXPECT_EQ(count_in<ion_fire>(projectile_list), 0);
    ASSERT_TRUE(run(e, 100));
    ASSERT_EQ(count_in<ion_fire>(projectile_list), 1);
    ion_fire *shot = first_in<ion_fire>(projectile_list);
    EXPECT_EQ(shot->shot_kind, 107);
    EXPECT_NEAR(std::hypot(shot->vx, shot->vy), 0.75, 1e-9);
    EXPECT_LT(shot->vx, 0);   // toward the ship on the left
    // toggle records that the shot has been spent, which is why the remaining frames add no second
    // one.
    EXPECT_EQ(e->toggle, 1);
    EXPECT_EQ(sounds("shot2.wav"), 1);
}

TEST_F(EnemyTest, KindSeventeenBeamsAndKeepsItsHumAlive) {
    enemy_type *e = spawn(17, 1.0, 0);
    e->base_x = 1.0;
    // Cancels the starting delay so that the beam comes in the first frame.
    e->next_shot = 0;
    ASSERT_TRUE(run(e, 1));
    boss_laser *beam = first_in<boss_laser>(projectile_list);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->owner, e);
    EXPECT_EQ(beam->power, 30.0);
    EXPECT_EQ(beam->duration, 1.0);
    EXPECT_EQ(beam->born, now);
    // This is 0.0125 minus half the view width, so the beam's centre lies well to the left of the
    // enemy. x is checked below as the enemy's x plus this offset.
    EXPECT_NEAR(beam->dx, 12 * 0.5 / 480 - view_width * 0.5, 1e-12);
    EXPECT_EQ(beam->dy, 0.0);
    EXPECT_EQ(beam->image, bmp_particle[6]);
    EXPECT_EQ(beam->sprite, laser_box);
    EXPECT_EQ(beam->visible, 0);
    EXPECT_NEAR(beam->x, e->x + beam->dx, 1e-12);
    EXPECT_EQ(e->next_shot, now + 5);
    EXPECT_EQ(wind_stop_time, now + 1);
    const headless::SoundCall *hum = last_sound("wind_loop.wav");
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(hum->volume, 160);
    EXPECT_EQ(hum->pan, 127);
    EXPECT_EQ(hum->freq, 1000);
    EXPECT_EQ(hum->loop, 1);

    // A second beam while the hum still plays only keeps it alive.
    e->next_shot = 0;
    // Two beams now exist but the loop was started once. Each beam sets wind_stop_time to a second
    // ahead, so the hum runs on without being restarted.
    ASSERT_TRUE(run(e, 1));
    EXPECT_EQ(count_in<boss_laser>(projectile_list), 2);
    EXPECT_EQ(sounds("wind_loop.wav"), 1);
    EXPECT_EQ(wind_stop_time, now + 1);

    // Destroying it removes its beams at once; its points still count.
    e->damage(the_player, 100);
    EXPECT_EQ(count_in<boss_laser>(projectile_list), 0);
    EXPECT_EQ(the_player->score, 50);
}

struct cull_case {
    const char *side;
    double x, y, vx, vy;
};

TEST_F(EnemyTest, LeavingTheCullBoxRemovesWithoutPointsOrExplosion) {
    // Each start lies 0.001 inside one edge and moves toward it. A single frame covers 0.006
    // across or 0.0025 vertically, so one step is enough to leave.
    const cull_case cases[] = {
        {"left", cull_left + 0.001, 1.0, -0.6, 0},
        {"top", 0.5, cull_top + 0.001, -0.6, -0.25},
        {"bottom", 0.5, cull_bottom - 0.001, -0.6, 0.25},
        {"right", cull_right - 0.001, 1.0, 0.6, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.side);
        the_player->alive = 0;
        enemy_type *e = spawn(17, 1.0, 0);
        // Made by hand because the dead ship keeps the enemy from firing. Its presence lets the
        // test see that culling also cleans up what the enemy owns.
        make_beam(e, 30, 1, 0, 0, bmp_particle[6], laser_box);
        e->base_x = c.x;
        e->base_y = c.y;
        e->vx = c.vx;
        e->vy = c.vy;
        EXPECT_FALSE(run(e, 1));
        EXPECT_EQ(the_player->score, 0);
        EXPECT_EQ(count_in<message_type>(message_list), 0);
        EXPECT_EQ(sounds("explode2.wav"), 0);
        EXPECT_EQ(count_in<boss_laser>(projectile_list), 0);   // its beam goes with it
    }
}

// Ramming: the ship takes the contact damage, the enemy dies with a null
// killer: points, but never a drop. A shot kill does roll for drops.
TEST_F(EnemyTest, ARammedEnemyScoresButNeverDrops) {
    for (int i = 0; i < 200; i++) {
        // Each ram costs 2 health, so without the refill the ship would be dead after ten of the
        // 200.
        the_player->health = 20;
        enemy_type *e = spawn(1, 1.0, 0);
        e->collide(the_player);
        // The pointer is only compared with the list entries, not followed, because the enemy has
        // been removed.
        ASSERT_FALSE(contains(hostile_list, e));
        EXPECT_EQ(the_player->health, 18.0);
    }
    EXPECT_EQ(the_player->score, 200 * 20);
    EXPECT_EQ(count_in<item_type>(item_list), 0);
    EXPECT_EQ(sounds("explode2.wav"), 200);
    EXPECT_EQ(count_in<message_type>(message_list), 200);

    // A hit of 4.0 equals kind 1's full health, so each call kills. Drops are random, so over 200
    // kills the test asks for at least one rather than a number.
    for (int i = 0; i < 200; i++) spawn(1, 1.0, 0)->damage(the_player, 4.0);
    EXPECT_EQ(the_player->score, 400 * 20);
    EXPECT_GT(count_in<item_type>(item_list), 0);
}

TEST_F(EnemyTest, RammingWorksThroughTheCollisionPassAndSparesOtherObjects) {
    enemy_type *e = spawn(9, 1.0, 0);
    // Sets the drawn position, since no frame runs before the collision pass to derive it from
    // base_x and base_y.
    e->x = the_player->x;
    e->y = the_player->y;
    enemy_type *bystander = spawn(2, 0.5, 0);
    bystander->collide(e);   // not the ship: nothing
    EXPECT_TRUE(contains(hostile_list, bystander));
    run_collision_passes();
    EXPECT_FALSE(contains(hostile_list, e));
    EXPECT_EQ(the_player->health, 15.0);   // kind 9 rams for 5
    EXPECT_EQ(the_player->score, 150);
}

TEST_F(EnemyTest, DeathPlaysItsSoundAtTheWreck) {
    enemy_type *e = spawn(4, 1.0, 0);
    // Pan follows the wreck's x position, and the right edge of the view gives the full 255.
    e->x = view_width;   // right edge
    e->die(nullptr);
    const headless::SoundCall *s = last_sound("explode2.wav");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->volume, 255);
    EXPECT_EQ(s->pan, 255);
    EXPECT_GE(s->freq, 900);
    EXPECT_LT(s->freq, 1100);
    EXPECT_EQ(s->loop, 0);
}

}  // namespace
