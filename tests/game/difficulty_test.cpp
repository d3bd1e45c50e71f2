// Difficulty: the table's shape (Normal exactly the game as it plays, Easy
// gentler and Hard harsher in every quantity), the names, and each quantity
// applied where the game uses it.
#include "core/world.h"
#include "game/boss.h"
#include "game/difficulty.h"
#include "game/enemy.h"
#include "game/item.h"
#include "game/player.h"
#include "game/shot.h"
#include "game/wave_format.h"
#include "tests/entity_fixture.h"

#include <vector>

namespace {

// Runs from gentlest to harshest and leaves out DIFFICULTY_COUNT, which is not a playable level.
// The tests that loop over it work out what they expect from difficulty(), so the table can be
// retuned without editing them.
const difficulty_level levels[] = {DIFFICULTY_EASY, DIFFICULTY_NORMAL, DIFFICULTY_HARD};

// Exact comparison is right for Normal: multiplying by 1.0 leaves a quantity unchanged, while even
// a slightly different factor would alter play. For fire_interval and pickup_chance the gentler
// direction is upward, so their signs are reversed against the other three.
TEST(DifficultyTable, NormalIsAllOnesEasyIsGentlerAndHardHarsherInEveryQuantity) {
    const difficulty_values &n = difficulty_of(DIFFICULTY_NORMAL);
    EXPECT_EQ(n.damage_taken, 1.0);
    EXPECT_EQ(n.fire_speed, 1.0);
    EXPECT_EQ(n.fire_interval, 1.0);
    EXPECT_EQ(n.boss_health, 1.0);
    EXPECT_EQ(n.pickup_chance, 1.0);
    const difficulty_values &e = difficulty_of(DIFFICULTY_EASY), &h = difficulty_of(DIFFICULTY_HARD);
    EXPECT_LT(e.damage_taken, 1.0);
    EXPECT_GT(h.damage_taken, 1.0);
    EXPECT_LT(e.fire_speed, 1.0);
    EXPECT_GT(h.fire_speed, 1.0);
    EXPECT_GT(e.fire_interval, 1.0);
    EXPECT_LT(h.fire_interval, 1.0);
    EXPECT_LT(e.boss_health, 1.0);
    EXPECT_GT(h.boss_health, 1.0);
    EXPECT_GT(e.pickup_chance, 1.0);
    EXPECT_LT(h.pickup_chance, 1.0);
    // Every value a positive, sane factor.
    for (difficulty_level level : levels) {
        const difficulty_values &v = difficulty_of(level);
        for (double x : {v.damage_taken, v.fire_speed, v.fire_interval, v.boss_health, v.pickup_chance}) {
            EXPECT_GT(x, 0.1) << difficulty_name(level);
            EXPECT_LT(x, 3.0) << difficulty_name(level);
        }
    }
}

TEST(DifficultyTable, NamesRoundTripAndUnknownNamesLeaveTheLevelAlone) {
    for (difficulty_level level : levels) {
        // Starts at a value no name maps to, so a lookup that returned 1 without writing its
        // result would fail the next check.
        difficulty_level read = DIFFICULTY_COUNT;
        EXPECT_EQ(difficulty_from_name(difficulty_name(level), &read), 1);
        EXPECT_EQ(read, level);
    }
    difficulty_level kept = DIFFICULTY_HARD;
    // "Easy" is the display label, not the stored name, and the lookup does not accept one for the
    // other. All three rejected inputs, null included, must return 0 without writing to kept.
    EXPECT_EQ(difficulty_from_name("Easy", &kept), 0);
    EXPECT_EQ(difficulty_from_name("", &kept), 0);
    EXPECT_EQ(difficulty_from_name(nullptr, &kept), 0);
    EXPECT_EQ(kept, DIFFICULTY_HARD);
    EXPECT_STREQ(difficulty_label(DIFFICULTY_EASY), "Easy");
    // Out of range reads as Normal rather than past the table.
    EXPECT_EQ(&difficulty_of(DIFFICULTY_COUNT), &difficulty_of(DIFFICULTY_NORMAL));
}

struct DifficultyTest : EntityTest {
    // current_difficulty is a global that the tests leave at the last level they visited, Hard.
    // Without this reset later tests in the same process would run with scaled values.
    void TearDown() override {
        current_difficulty = DIFFICULTY_NORMAL;
        EntityTest::TearDown();
    }
};

TEST_F(DifficultyTest, TheShipsHitsScaleWhetherHealthOrShieldTakesThem) {
    for (difficulty_level level : levels) {
        SCOPED_TRACE(difficulty_name(level));
        current_difficulty = level;
        double scale = difficulty().damage_taken;
        ship_->health = 20;
        ship_->shield = 0;
        ship_->damage(nullptr, 4.0);
        EXPECT_DOUBLE_EQ(ship_->health, 20 - 4.0 * scale);
        // Health is deliberately not refilled here. The second hit must come wholly out of the
        // shield, so health still shows only the first: at Normal the shield ends at 11 and health
        // stays at 16.
        ship_->shield = 15;
        ship_->damage(nullptr, 4.0);
        EXPECT_DOUBLE_EQ(ship_->shield, 15 - 4.0 * scale);
        EXPECT_DOUBLE_EQ(ship_->health, 20 - 4.0 * scale);
        EXPECT_EQ(ship_->alive, 1);
    }
}

TEST_F(DifficultyTest, BothBossesArriveWithTheirHealthScaled) {
    for (difficulty_level level : levels) {
        SCOPED_TRACE(difficulty_name(level));
        current_difficulty = level;
        double expected = 400.0 * difficulty().boss_health;
        // The bosses must be built after current_difficulty is set, because their health is
        // already scaled when the constructor returns. They are on no list, so the test deletes
        // them itself.
        std::vector<boss_type *> bosses = {new boss1_type(), new boss2_type()};
        for (boss_type *b : bosses) {
            EXPECT_EQ(b->max_health, expected);
            EXPECT_EQ(b->health, expected);
            delete b;
        }
    }
}

TEST_F(DifficultyTest, HostileShotsFlyAtTheScaledSpeed) {
    for (difficulty_level level : levels) {
        SCOPED_TRACE(difficulty_name(level));
        current_difficulty = level;
        clear_all_lists();
        // Clearing the lists takes the ship with it, so each level needs a new one.
        new_ship();
        shot_look look = {101, {0, 0, 0}, {0, 0, 0}, 0.025, 0, nullptr};
        // The fourth argument is a heading, and 0.0 points along positive x; the whole speed
        // therefore shows up in vx and vy stays zero.
        ion_fire *aimed = launch_aimed_shot(nullptr, 1.0, 1.0, 0.0, 0.75, look);
        EXPECT_DOUBLE_EQ(aimed->vx, 0.75 * difficulty().fire_speed);
        EXPECT_DOUBLE_EQ(aimed->vy, 0.0);
        // This call takes velocity components instead of a heading. Both must be scaled by the
        // same factor, or the shot would change direction with the difficulty.
        ion_fire *straight = launch_hostile_shot(nullptr, 1.0, 1.0, -1.25, 0.5, look);
        EXPECT_DOUBLE_EQ(straight->vx, -1.25 * difficulty().fire_speed);
        EXPECT_DOUBLE_EQ(straight->vy, 0.5 * difficulty().fire_speed);
    }
}

TEST_F(DifficultyTest, EnemyCooldownsAndTheBeamersFirstDelayScale) {
    place_ship(0.2, 1.0);
    for (difficulty_level level : levels) {
        SCOPED_TRACE(difficulty_name(level));
        current_difficulty = level;
        double scale = difficulty().fire_interval;
        // The forward gunner's cooldown is a fixed second; the aimed
        // gunner's is 1 to 1.5 s.
        enemy_type *forward = make_enemy(kind_forward_gunner, 1.0, 3);
        // Calling the volley directly avoids flying the enemy on screen first; the cooldown is
        // written as part of firing.
        fire_volley(forward);
        EXPECT_NEAR(forward->next_shot - now, 1.0 * scale, 1e-9);
        enemy_type *aimed = make_enemy(kind_aimed_gunner, 1.0, 3);
        fire_volley(aimed);
        // The gap is random, so both ends of its range are scaled and checked. The small margin
        // absorbs the rounding from adding now and subtracting it again.
        EXPECT_GE(aimed->next_shot - now, 1.0 * scale - 1e-9);
        EXPECT_LE(aimed->next_shot - now, 1.5 * scale + 1e-9);
        enemy_type *beamer = make_enemy(kind_beamer, 1.0, 3);
        // No volley is fired here: make_enemy itself sets the beamer's first delay.
        EXPECT_NEAR(beamer->next_shot - now, 1.8 * scale, 1e-9);
        for (enemy_type *e : {forward, aimed, beamer}) delete e;
        clear_all_lists();
        new_ship();
        place_ship(0.2, 1.0);
    }
}

TEST_F(DifficultyTest, BossTimersScale) {
    for (difficulty_level level : levels) {
        SCOPED_TRACE(difficulty_name(level));
        current_difficulty = level;
        double scale = difficulty().fire_interval;
        boss1_type *b1 = new boss1_type();
        add_object(&hostile_list, b1);
        run(b1, 1);
        // The first spread goes at once; the next waits two seconds, scaled.
        EXPECT_NEAR(b1->spread_time - now, 2.0 * scale, 1e-9);
        boss2_type *b2 = new boss2_type();
        // Skips the entrance, so the fan timer is already running in the first frame.
        b2->entering = 0;
        add_object(&hostile_list, b2);
        run(b2, 1);
        EXPECT_NEAR(b2->fan_time - now, 0.2 * scale, 1e-9);
        clear_all_lists();
        new_ship();
    }
}

// At Normal 4000 kills at 0.05 should give about 200 health items, and the 25 percent tolerance
// allows 150 to 250. The standard deviation is near 14, so chance alone rarely leaves that band.
TEST_F(DifficultyTest, DropsComeAsOftenAsTheScaledChance) {
    const int kills = 4000;
    const double chance = 0.05;
    for (difficulty_level level : levels) {
        SCOPED_TRACE(difficulty_name(level));
        current_difficulty = level;
        int health_items = 0;
        for (int i = 0; i < kills; i++) {
            roll_item_drop(0.7, 1.0, chance);
            for (item_type *item : objects_in<item_type>(item_list)) health_items += item->kind == kind_health;
            // Emptying the lists after each kill keeps an item from being counted again on the
            // next one.
            clear_all_lists();
            new_ship();
        }
        double expected = kills * chance * difficulty().pickup_chance;
        EXPECT_NEAR(health_items, expected, expected * 0.25);
    }
}

}  // namespace
