// The autopilot's reaction knob: a pilot that holds each stick choice for a
// while before it looks again, for the difficulty report's human stand-in.
#include "game/level.h"
#include "game/object.h"
#include "game/player.h"
#include "game/resources.h"
#include "game/shell.h"
#include "game/shot.h"
#include "game/world.h"
#include "headless/autopilot.h"
#include "headless/headless.h"
#include "render/engine.h"
#include "tests/game_fixture.h"

#include <gtest/gtest.h>

namespace {

class AutopilotReactionTest : public ::testing::Test {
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
    static bool moving() { return key[KEY_UP] || key[KEY_DOWN]; }
    // A hostile shot level with the ship and closing: worth leaving its line.
    void shot_ahead() {
        ion_fire *shot = new ion_fire();
        shot->sprite = ion_box;
        shot->owner_list = &hostile_list;
        shot->x = 0.6;
        shot->y = 1.0;
        shot->vx = -0.75;
        add_object(&projectile_list, shot);
    }
};

TEST_F(AutopilotReactionTest, HoldsItsChoiceUntilTheReactionTimeHasPassed) {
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
        shot_ahead();
        headless::advance(c.wait_ms);
        autopilot::steer();
        EXPECT_EQ(moving(), c.dodges) << c.reaction << " " << c.wait_ms;
        EXPECT_TRUE(key[KEY_LCONTROL]);
    }
}

TEST_F(AutopilotReactionTest, AClockThatWentBackIsNoReasonToWait) {
    // A choice made late on one clock must not freeze the pilot on a new
    // game whose clock starts again from zero.
    autopilot::set_reaction(0.3);
    headless::advance(100000);
    autopilot::steer();
    headless::set_clock(0);
    shot_ahead();
    autopilot::steer();
    EXPECT_TRUE(moving());
}

}  // namespace
