// The ship: volleys of each weapon level, cooldowns, movement and clamps,
// the bob, the shield and death.
#include "tests/entity_fixture.h"

#include "core/resources.h"
#include "game/shot.h"
#include "core/world.h"

#include <cmath>

namespace {

// Drives the ship with simulated keys and a clock set by hand, then reads back its fields, the
// shots in projectile_list and the recorded sound plays. Weapon tests fire through fire_once and
// compare the result with volley_cases; movement tests set frame_time, hold keys and call update()
// once or many times. Damage and death are called directly, with no attacker. Keys, bob and
// cooldown carry over between updates, so a test has to reset whichever of them its next step
// depends on.
struct PlayerTest : EntityTest {
    // Fires one volley from (0.5, 1.0) and returns its shots.
    std::vector<ion_fire *> fire_once() {
        // The expected shot offsets are measured from this point.
        place_ship(0.5, 1.0);
        headless::press(KEY_LCONTROL, 1);
        // A next_fire of 0 lies in the past, so the cooldown of an earlier volley cannot hold this
        // one back.
        ship_->next_fire = 0;
        // New shots are taken to start at this index. That holds while no slot has been freed,
        // since add_object fills the lowest free slot first and a shot placed there would be
        // missed.
        int before = projectile_list.count;
        ship_->update();
        std::vector<ion_fire *> shots;
        for (int i = before; i < projectile_list.count; i++)
            shots.push_back(static_cast<ion_fire *>(projectile_list.items[i]));
        return shots;
    }
};

// One row of a volley: dx and dy are offsets from the ship, and from and to are the red, green and
// blue of the two colours the shot carries.
struct expected_shot {
    int kind;
    double dx, dy, direction;   // direction in degrees
    // The address of the bitmap pointer is kept, not its value, because the table is built before
    // the fixture has loaded the bitmaps. It is followed only when a shot is compared.
    Bitmap **image;
    double size, damage;
    double from[3], to[3];
};

// volleys_before is the ship's count before firing; weapon 5 chooses its pattern from whether that
// count is odd or even.
struct volley_case {
    int weapon, volleys_before;
    double cooldown;
    std::vector<expected_shot> shots;
};

// particle6 is twice as wide as particle2 in the fixture: 2 * 4 * 0.025.
const double wide = 0.2;

// Shots are listed in the order the ship adds them, as the test compares index by index. A
// negative direction points up the screen, since y grows downwards: -20 and 20 are the upper and
// lower side shots.
const volley_case volley_cases[] = {
    {1, 0, 0.08, {{1, 0, 0, 0, &bmp_particle[1], 0.1, 1.0, {255, 255, 0}, {255, 0, 0}}}},
    {2, 0, 0.1,
     {{9, 0.03, 0.015, 0, &bmp_particle[1], 0.1, 1.0, {255, 0, 255}, {0, 0, 255}},
      {9, 0.03, -0.015, 0, &bmp_particle[1], 0.1, 1.0, {255, 0, 255}, {0, 0, 255}}}},
    {3, 0, 0.12,
     {{2, 0.03, 0.015, 0, &bmp_particle[5], wide, 1.5, {0, 255, 255}, {0, 255, 0}},
      {2, 0.03, -0.015, 0, &bmp_particle[5], wide, 1.5, {0, 255, 255}, {0, 255, 0}}}},
    {4, 0, 0.08,
     {{3, 0, 0, 0, &bmp_particle[1], 0.1, 1.5, {255, 0, 255}, {255, 0, 0}},
      {4, 0, 0, -20, &bmp_particle[4], 0.1, 0.5, {255, 0, 255}, {255, 0, 0}},
      {5, 0, 0, 20, &bmp_particle5_flipped, 0.1, 0.5, {255, 0, 255}, {255, 0, 0}}}},
    // Level 5: the straight pair only when the count of earlier volleys is odd.
    {5, 0, 0.08,
     {{7, 0, 0, -20, &bmp_particle[4], 0.1, 0.5, {0, 255, 255}, {0, 0, 255}},
      {8, 0, 0, 20, &bmp_particle5_flipped, 0.1, 0.5, {0, 255, 255}, {0, 0, 255}}}},
    {5, 7, 0.08,
     {{6, 0.03, 0.015, 0, &bmp_particle[5], wide, 1.5, {0, 255, 255}, {0, 255, 0}},
      {6, 0.03, -0.015, 0, &bmp_particle[5], wide, 1.5, {0, 255, 255}, {0, 255, 0}},
      {7, 0, 0, -20, &bmp_particle[4], 0.1, 0.5, {0, 255, 255}, {0, 0, 255}},
      {8, 0, 0, 20, &bmp_particle5_flipped, 0.1, 0.5, {0, 255, 255}, {0, 0, 255}}}},
};

TEST_F(PlayerTest, EachWeaponLevelFiresItsVolley) {
    for (const volley_case &c : volley_cases) {
        SCOPED_TRACE(::testing::Message() << "weapon " << c.weapon << ", volleys " << c.volleys_before);
        // Emptying the lists and making a new ship for each case keeps earlier shots, cooldown and
        // volley count out of the next one.
        clear_all_lists();
        new_ship();
        ship_->weapon = c.weapon;
        ship_->volleys = c.volleys_before;
        std::vector<ion_fire *> shots = fire_once();
        // This has to stop the test on a mismatch, because the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(shots.size(), c.shots.size());
        for (size_t i = 0; i < shots.size(); i++) {
            const ion_fire *s = shots[i];
            const expected_shot &e = c.shots[i];
            SCOPED_TRACE(::testing::Message() << "shot " << i);
            double a = e.direction * M_PI / 180;
            EXPECT_EQ(s->shot_kind, e.kind);
            EXPECT_DOUBLE_EQ(s->x, 0.5 + e.dx);
            EXPECT_DOUBLE_EQ(s->y, 1.0 + e.dy);
            // Every shot flies at speed 3 whatever its angle: at -20 degrees that is about 2.82
            // across and -1.03 down, which is upwards.
            EXPECT_NEAR(s->vx, 3 * std::cos(a), 1e-12);
            EXPECT_NEAR(s->vy, 3 * std::sin(a), 1e-12);
            EXPECT_EQ(s->image, *e.image);
            EXPECT_DOUBLE_EQ(s->size, e.size);
            EXPECT_DOUBLE_EQ(s->shot_damage, e.damage);
            EXPECT_EQ(s->from_red, e.from[0]);
            EXPECT_EQ(s->from_green, e.from[1]);
            EXPECT_EQ(s->from_blue, e.from[2]);
            EXPECT_EQ(s->to_red, e.to[0]);
            EXPECT_EQ(s->to_green, e.to[1]);
            EXPECT_EQ(s->to_blue, e.to[2]);
            EXPECT_EQ(s->owner, ship_);
            EXPECT_EQ(s->owner_list, &world_list);
            EXPECT_EQ(s->sprite, ion_box);
            EXPECT_EQ(s->visible, 0);
            EXPECT_EQ(s->launched, now);
            EXPECT_DOUBLE_EQ(s->start_x, s->x);
            EXPECT_EQ(s->trail_life, 0);
            EXPECT_EQ(s->list, &projectile_list);
        }
        EXPECT_DOUBLE_EQ(ship_->next_fire, now + c.cooldown);
        // The count rises by one per volley, not per shot, even when four shots leave together.
        EXPECT_EQ(ship_->volleys, c.volleys_before + 1);
    }
}

TEST_F(PlayerTest, LevelFiveAlternatesTwoAndFourShots) {
    ship_->weapon = 5;
    std::vector<size_t> sizes;
    for (int i = 0; i < 4; i++) {
        now += 1.0;
        // Counts of 0, 1, 2 and 3 earlier volleys give 2, 4, 2 and 4 shots. Earlier shots stay in
        // the list, but fire_once returns only the new ones.
        sizes.push_back(fire_once().size());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 4, 2, 4}));
}

TEST_F(PlayerTest, CooldownAllowsOneVolleyPerPeriod) {
    place_ship(0.5, 1.0);
    headless::press(KEY_RCONTROL, 1);
    ship_->update();
    // The weapon here fires a single shot, so the number of live shots equals the number of
    // volleys.
    EXPECT_EQ(live_objects(projectile_list), 1);
    // Still cooling down, even at exactly next_fire.
    now = ship_->next_fire;
    ship_->update();
    EXPECT_EQ(live_objects(projectile_list), 1);
    // The ship fires only once now is strictly greater than next_fire, so the smallest step beyond
    // it is enough.
    now += 0.001;
    ship_->update();
    EXPECT_EQ(live_objects(projectile_list), 2);
    // A long frame still fires a single volley.
    now += 5.0;
    // Five seconds would hold dozens of cooldown periods, yet the missed ones are not made up.
    frame_time = 0.05;
    ship_->update();
    EXPECT_EQ(live_objects(projectile_list), 3);
    EXPECT_EQ(ship_->volleys, 3);
}

TEST_F(PlayerTest, EachVolleyPlaysTheLaserOnce) {
    // Weapon 4 sends three shots at once, so a sound played per shot would be counted three times
    // here.
    ship_->weapon = 4;
    fire_once();
    auto plays = plays_of("laser2.wav");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].volume, 255);
    EXPECT_EQ(plays[0].loop, 0);
    // The pitch varies from one volley to the next, so only its range can be checked.
    EXPECT_GE(plays[0].freq, 900);
    EXPECT_LE(plays[0].freq, 1099);
    // fire_once leaves the key down. With it released and the cooldown long over, silence can only
    // come from the key.
    headless::press(KEY_LCONTROL, 0);
    now += 1;
    ship_->update();
    EXPECT_EQ(plays_of("laser2.wav").size(), 1u);
}

TEST_F(PlayerTest, AShotLaunchedAtTheRightEdgeCapsItsStart) {
    place_ship(view_width - 0.05, 1.0);
    ion_fire *shot = new_shot(ship_, view_width, 1.0);
    // A shot launched at view_width has its start pulled back by 0.1, but one 0.01 inside the edge
    // keeps its own x. The cap is therefore not a plain minimum with view_width - 0.1.
    EXPECT_DOUBLE_EQ(shot->start_x, view_width - 0.1);
    delete shot;
    shot = new_shot(ship_, view_width - 0.01, 1.0);
    EXPECT_DOUBLE_EQ(shot->start_x, view_width - 0.01);
    delete shot;
}

struct move_case {
    const char *name;
    std::vector<int> keys;
    double vx, vy;
};

// Each axis is set on its own and a diagonal is not scaled down: up and left give -0.7 on both.
// One frame of 0.05 seconds then moves the path by 0.035.
TEST_F(PlayerTest, ArrowKeysSetTheSpeedAndOppositesCancel) {
    const move_case cases[] = {
        {"none", {}, 0, 0},
        {"left", {KEY_LEFT}, -0.7, 0},
        {"right", {KEY_RIGHT}, 0.7, 0},
        {"up", {KEY_UP}, 0, -0.7},
        {"down", {KEY_DOWN}, 0, 0.7},
        {"left+right", {KEY_LEFT, KEY_RIGHT}, 0, 0},
        {"up+down", {KEY_UP, KEY_DOWN}, 0, 0},
        {"up+left", {KEY_UP, KEY_LEFT}, -0.7, -0.7},
        {"all four", {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}, 0, 0},
    };
    frame_time = 0.05;
    for (const move_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Releases the keys of the previous case, which would otherwise add to this one.
        headless::reset();
        for (int k : c.keys) headless::press(k, 1);
        place_ship(0.5, 1.0);
        // Starting the bob at 0 keeps the previous case's lean out of this one.
        ship_->bob = 0;
        ship_->update();
        EXPECT_DOUBLE_EQ(ship_->vx, c.vx);
        EXPECT_DOUBLE_EQ(ship_->vy, c.vy);
        EXPECT_DOUBLE_EQ(ship_->path_x, 0.5 + c.vx * 0.05);
        EXPECT_DOUBLE_EQ(ship_->path_y, 1.0 + c.vy * 0.05);
        EXPECT_DOUBLE_EQ(ship_->x, ship_->path_x);
        EXPECT_DOUBLE_EQ(ship_->y, ship_->path_y + ship_->bob);
        EXPECT_EQ(ship_->sprite, bmp_ship);
    }
}

TEST_F(PlayerTest, ThePathStaysInsideItsBounds) {
    struct clamp_case {
        int key;
        double start_x, start_y, x, path_y;
    } cases[] = {
        {KEY_LEFT, 0.06, 1.0, 0.05, 1.0},
        {KEY_RIGHT, view_width - 0.06, 1.0, view_width - 0.05, 1.0},
        {KEY_UP, 0.5, 0.11, 0.5, 0.1},
        {KEY_DOWN, 0.5, 1.89, 0.5, 1.9},
    };
    frame_time = 0.05;
    for (const clamp_case &c : cases) {
        SCOPED_TRACE(c.key);
        headless::reset();
        headless::press(c.key, 1);
        place_ship(c.start_x, c.start_y);
        // The first step of 0.035 already crosses the bound; the others show that pushing against
        // it changes nothing. Forty frames also let the bob turn fully from one side to the other
        // at 0.01 a frame.
        for (int i = 0; i < 40; i++) ship_->update();
        EXPECT_DOUBLE_EQ(ship_->x, c.x);
        // path_y is compared rather than y because y also carries the bob, which may pass the
        // path's bound.
        EXPECT_DOUBLE_EQ(ship_->path_y, c.path_y);
    }
    // The drawn ship leads its path by the full bob at the bottom.
    EXPECT_DOUBLE_EQ(ship_->bob, 0.05);
    // Still the state of the last case, KEY_DOWN, so that case must stay last: path 1.9 plus bob
    // 0.05.
    EXPECT_DOUBLE_EQ(ship_->y, 1.95);
}

TEST_F(PlayerTest, BobLeadsTheMoveAndSettlesWithoutCrossingZero) {
    frame_time = 0.05;   // r = 0.01 per frame
    place_ship(0.5, 1.0);
    headless::press(KEY_UP, 1);
    ship_->update();
    EXPECT_DOUBLE_EQ(ship_->bob, -0.01);
    // Five frames reach the limit of 0.05; the rest show that it holds.
    for (int i = 0; i < 20; i++) ship_->update();
    EXPECT_DOUBLE_EQ(ship_->bob, -0.05);
    headless::press(KEY_UP, 0);
    // Half a step from zero: a full 0.01 would overshoot to 0.005, so the bob must stop at exactly
    // 0.
    ship_->bob = -0.005;
    ship_->update();
    EXPECT_EQ(ship_->bob, 0.0);
    ship_->bob = 0.025;
    ship_->update();
    EXPECT_NEAR(ship_->bob, 0.015, 1e-12);
    // From 0.015 the bob goes to 0.005, and the last step is cut short at 0.
    ship_->update();
    ship_->update();
    EXPECT_EQ(ship_->bob, 0.0);
}

// A shield above 0 takes the whole hit and any excess is lost: shield 3 against 10000 leaves
// shield 0 and health 20. Health is touched only when the shield was already empty, and reaching
// exactly 0 kills.
TEST_F(PlayerTest, DamageGoesToTheShieldFirst) {
    struct damage_case {
        double shield, health, amount;
        double shield_after, health_after;
        int alive_after;
    } cases[] = {
        {0, 20, 5, 0, 15, 1},
        {3, 20, 10000, 0, 20, 1},   // a boss ramming a shielded ship
        {15, 20, 2, 13, 20, 1},
        {0, 5, 5, 0, 0, 0},
        {0, 5, 10000, 0, 0, 0},     // health never shows below 0
        {2, 0.5, 1, 1, 0.5, 1},
    };
    for (const damage_case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shield << " " << c.health << " " << c.amount);
        // An earlier case may have killed the ship, so it is revived before each hit.
        ship_->alive = 1;
        ship_->shield = c.shield;
        ship_->health = c.health;
        ship_->damage(nullptr, c.amount);
        EXPECT_DOUBLE_EQ(ship_->shield, c.shield_after);
        EXPECT_DOUBLE_EQ(ship_->health, c.health_after);
        EXPECT_EQ(ship_->alive, c.alive_after);
    }
}

TEST_F(PlayerTest, DeathResetsWeaponAndShieldAndFreezesTheShip) {
    place_ship(0.7, 1.2);
    ship_->weapon = 5;
    ship_->shield = 7;
    // Already below zero, to show that die() sets health to 0 itself.
    ship_->health = -3;
    ship_->die(nullptr);
    EXPECT_EQ(ship_->weapon, 1);
    EXPECT_EQ(ship_->shield, 0);
    EXPECT_EQ(ship_->health, 0);
    EXPECT_EQ(ship_->alive, 0);
    EXPECT_EQ(ship_->list, &world_list);   // stays in its list
    // Dead: no sprite, no movement, no fire.
    headless::press(KEY_LEFT, 1);
    // Fire and movement keys are both held, so the ship stays still and silent because it is dead,
    // not for want of input.
    headless::press(KEY_LCONTROL, 1);
    ship_->update();
    EXPECT_EQ(ship_->sprite, nullptr);
    EXPECT_EQ(ship_->x, 0.7);
    EXPECT_EQ(ship_->y, 1.2);
    EXPECT_EQ(live_objects(projectile_list), 0);
}

TEST_F(PlayerTest, AWreckHitAgainInTheSameFrameDoesNotDieTwice) {
    place_ship(0.5, 1.0);
    ship_->health = 1;
    ship_->damage(nullptr, 2);
    ASSERT_EQ(ship_->alive, 0);
    // The sound count stands in for the number of deaths; it must stay at 1 after the second hit.
    EXPECT_EQ(plays_of("explode.wav").size(), 1u);
    // Still solid until its next update: another hit changes nothing.
    ship_->damage(nullptr, 10000);
    EXPECT_EQ(plays_of("explode.wav").size(), 1u);
    EXPECT_EQ(ship_->health, 0);
}

}  // namespace
