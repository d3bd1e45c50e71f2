// The whole campaign on the real data, played by the autopilot with an
// invulnerable ship: from the title menu's new game through every level and
// boss to the end record, which ends the program with status 0.
#include "game/shell.h"
#include "headless/autopilot.h"
#include "headless/headless.h"
#include "render/engine.h"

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
    printf("  campaign: %.0f virtual s, %d frames, %.1f wall s\n", autopilot::virtual_seconds(),
           headless::presented_frames(), wall);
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
    // The difficulty chooser opens on Normal; Enter takes it.
    headless::key_at(headless::now_ms() + 300, KEY_ENTER, 1);
    headless::key_at(headless::now_ms() + 400, KEY_ENTER, 0);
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

}  // namespace
