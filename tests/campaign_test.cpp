// The whole campaign on the real data, played by the autopilot with an
// invulnerable ship: from the title menu's new game through every level and
// boss to the end record, which ends the program with status 0.
#include "game/boss.h"
#include "game/enemy.h"
#include "game/level.h"
#include "game/object.h"
#include "game/play.h"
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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const int frame_ms = 40;                  // virtual time per frame; frame_time is capped at 50
const double campaign_limit_s = 40 * 60;  // virtual seconds
const int boss_levels = 5;                // levels 1-5 end with a boss, level 6 with the end record

autopilot::Run campaign;
std::chrono::steady_clock::time_point wall_start;

// The campaign ends inside the game's exit(0); its verdict is written on
// the way out, for the parent to match.
void report_campaign() {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    bool ok = campaign.levels.size() == boss_levels + 1 && campaign.levels.back().level == boss_levels + 1;
    for (size_t i = 0; i < campaign.levels.size(); i++) {
        const autopilot::LevelRecord &r = campaign.levels[i];
        printf("  %s\n", autopilot::describe(r).c_str());
        if (r.level != int(i) + 1) ok = false;
        if (r.level <= boss_levels && (r.bosses_seen != 1 || r.bosses_killed != 1 || r.completed < 0)) ok = false;
    }
    printf("  campaign: %.0f virtual s, %.1f wall s\n", autopilot::virtual_seconds(), wall);
    fflush(stdout);
    fprintf(stderr, "campaign %s after %.0f virtual s\n", ok ? "complete" : "broken", autopilot::virtual_seconds());
}

void play_campaign() {
    wall_start = std::chrono::steady_clock::now();
    autopilot::start_game_in(DATA_DIR, frame_ms);
    campaign.invulnerable = 1;
    atexit(report_campaign);
    // New game: once the title has faded in, the menu's first entry,
    // confirmed when Enter is released.
    autopilot::play_turn(campaign);
    headless::press(KEY_ENTER, 1);
    headless::key_at(headless::now_ms() + 100, KEY_ENTER, 0);
    while (autopilot::virtual_seconds() < campaign_limit_s) autopilot::play_turn(campaign);
    fprintf(stderr, "no end record within %.0f virtual s; on level %d\n", campaign_limit_s, level_number);
    for (const autopilot::LevelRecord &r : campaign.levels) fprintf(stderr, "%s\n", autopilot::describe(r).c_str());
    _exit(3);
}

TEST(Campaign, EveryLevelAndBossFallsToTheAutopilotAndTheEndRecordExitsWithZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(play_campaign(), ::testing::ExitedWithCode(0), "campaign complete");
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("  campaign test wall time %.1f s\n", wall);
}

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
        empty_lists();
        level_number = 0;
        menu_active = 1;
    }
    static bool held(int k) { return key[k] != 0; }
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

}  // namespace
