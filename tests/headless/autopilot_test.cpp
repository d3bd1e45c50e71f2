// The test pilot's choices: the height it flies at, what it dodges, beams
// it keeps out of, keys it lets go of, and its reaction knob (a pilot that
// holds each stick choice a while before it looks again, for the difficulty
// report's human stand-in).
#include "core/resources.h"
#include "core/world.h"
#include "game/boss.h"
#include "game/enemy.h"
#include "game/level.h"
#include "game/object.h"
#include "game/player.h"
#include "shell/shell.h"
#include "game/shot.h"
#include "headless/autopilot.h"
#include "render/live_input.h"
#include "headless/headless.h"
#include "render/engine.h"
#include "tests/game_fixture.h"

#include <gtest/gtest.h>

namespace {

// The pilot's choices on a quiet level with a ship at (0.22, 1.0) and one
// thing placed in front of it.
class AutopilotTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::start_game(fixture::make_data_dir());
        level_number = 1;
        menu_active = 0;
        empty_lists();
        restart_player(1);
        the_player->sprite = bmp_ship;
        the_player->path_x = the_player->x = 0.22;
        the_player->path_y = the_player->y = 1.0;
        now = 10;
    }
    void TearDown() override {
        autopilot::set_reaction(0);
        empty_lists();
        level_number = 0;
        menu_active = 1;
    }
    static bool held(int k) { return live_key[k] != 0; }
    static bool moving() { return live_key[KEY_UP] || live_key[KEY_DOWN]; }
    ion_fire *hostile_shot(double x, double y, double vx, double vy) {
        ion_fire *shot = new ion_fire();
        shot->sprite = ion_box;
        shot->owner_list = &hostile_list;
        shot->x = x;
        shot->y = y;
        shot->vx = vx;
        shot->vy = vy;
        add_object(&projectile_list, shot);
        return shot;
    }
};

TEST_F(AutopilotTest, FliesToTheNearestEnemysHeightAndFires) {
    struct Case { double far_y, near_y; int down; } cases[] = {
        {0.5, 1.4, 1},   // the nearer one, below
        {1.5, 0.6, 0},   // the nearer one, above
    };
    for (const Case &c : cases) {
        empty_lists();
        enemy_type *far_one = make_enemy(1, c.far_y, 0), *near_one = make_enemy(1, c.near_y, 0);
        far_one->x = 1.3;
        near_one->x = 0.9;
        add_object(&hostile_list, far_one);
        add_object(&hostile_list, near_one);
        autopilot::steer();
        EXPECT_EQ(held(KEY_DOWN), c.down == 1) << c.near_y;
        EXPECT_EQ(held(KEY_UP), c.down == 0) << c.near_y;
        EXPECT_TRUE(held(KEY_LCONTROL));
    }
}

TEST_F(AutopilotTest, LeavesTheLineOfAShotAndStaysOutOfItsWay) {
    // Level with the ship and closing: any vertical move beats waiting.
    hostile_shot(0.6, 1.0, -0.75, 0);
    autopilot::steer();
    EXPECT_TRUE(held(KEY_UP) || held(KEY_DOWN));
    // A shot that passes above: nothing to dodge, the ship holds its height.
    empty_lists();
    hostile_shot(0.6, 0.7, -0.75, 0);
    autopilot::steer();
    EXPECT_FALSE(held(KEY_UP));
    EXPECT_FALSE(held(KEY_DOWN));
    // The ship's own shots are no threat.
    empty_lists();
    ion_fire *own = hostile_shot(0.3, 1.0, 3.0, 0);
    own->owner_list = &world_list;
    autopilot::steer();
    EXPECT_FALSE(held(KEY_UP) || held(KEY_DOWN));
}

TEST_F(AutopilotTest, KeepsOutOfABeamAboutToFire) {
    // The first boss beams from its pods 0.18 above and below its centre;
    // a ship in the upper pod's line leaves it before the beam, upward: the
    // way down toward the boss's height crosses the lower beam in time.
    boss1_type *boss = new boss1_type();
    boss->x = view_width * 0.8;
    boss->y = 1.18;
    boss->entering = 0;
    boss->beam_time = now + 0.3;
    add_object(&hostile_list, boss);
    autopilot::steer();
    EXPECT_TRUE(held(KEY_UP));
    EXPECT_FALSE(held(KEY_DOWN));
}

TEST_F(AutopilotTest, LetsGoOfEveryKeyWhileTheShipIsDeadOrTheMenuShows) {
    add_object(&hostile_list, make_enemy(1, 1.5, 0));
    for (int phase = 0; phase < 2; phase++) {
        autopilot::steer();
        ASSERT_TRUE(held(KEY_LCONTROL));
        if (phase == 0) the_player->alive = 0;
        else menu_active = 1;
        autopilot::steer();
        for (int k : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_LCONTROL}) EXPECT_FALSE(held(k)) << phase;
        the_player->alive = 1;
        menu_active = 0;
    }
}

TEST_F(AutopilotTest, HoldsItsChoiceUntilTheReactionTimeHasPassed) {
    struct Case { double reaction; int wait_ms; bool dodges; } cases[] = {
        {0, 0, true},         // the default: every frame is a new choice
        {0.3, 100, false},    // still holding the choice made on a quiet screen
        {0.3, 300, true},     // time to look again
    };
    for (const Case &c : cases) {
        empty_lists();
        autopilot::set_reaction(c.reaction);
        // Let any earlier choice run out, then choose on a quiet screen.
        headless::advance(1000);
        autopilot::steer();
        ASSERT_FALSE(moving()) << c.reaction;
        hostile_shot(0.6, 1.0, -0.75, 0);   // level with the ship and closing
        headless::advance(c.wait_ms);
        autopilot::steer();
        EXPECT_EQ(moving(), c.dodges) << c.reaction << " " << c.wait_ms;
        EXPECT_TRUE(live_key[KEY_LCONTROL]);
    }
}

TEST_F(AutopilotTest, AClockThatWentBackIsNoReasonToWait) {
    // A choice made late on one clock must not freeze the pilot on a new
    // game whose clock starts again from zero.
    autopilot::set_reaction(0.3);
    headless::advance(100000);
    autopilot::steer();
    headless::set_clock(0);
    hostile_shot(0.6, 1.0, -0.75, 0);   // level with the ship and closing
    autopilot::steer();
    EXPECT_TRUE(moving());
}

}  // namespace
