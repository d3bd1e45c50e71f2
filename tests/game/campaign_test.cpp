// The whole campaign on the real data, played by the autopilot with an
// invulnerable ship: from the title menu's new game through every level and
// boss to the end record, which ends the program with status 0.
#include "game/difficulty.h"
#include "shell/shell.h"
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

// Easy as a player who is not quick meets it: the casual pilot with a
// mortal ship, levels 1-5 in order from a warp, upgrades carried over. Each
// level must fall within Easy's promise: at most 3 deaths and 7 minutes.
const int easy_frame_ms = 33;              // as the difficulty table plays
const double easy_level_limit_s = 7 * 60;  // virtual seconds per level
const int easy_most_deaths = 3;

void play_easy_campaign() {
    autopilot::start_game_in(DATA_DIR, easy_frame_ms);
    current_difficulty = DIFFICULTY_EASY;
    autopilot::use_pilot(*autopilot::find_pilot("casual"));
    autopilot::Run run;
    autopilot::warp_to_level(run, 1);
    int ok = 1;
    while (ok && level_number <= boss_levels) {
        int level = level_number;
        double started = autopilot::virtual_seconds();
        while (level_number == level && autopilot::virtual_seconds() - started < easy_level_limit_s)
            autopilot::play_turn(run);
        const autopilot::LevelRecord &r = run.levels.back().level == level ? run.levels.back()
                                                                             : run.levels[run.levels.size() - 2];
        printf("  easy %s\n", autopilot::describe(r).c_str());
        if (level_number == level || r.bosses_killed != 1 || r.deaths > easy_most_deaths) ok = 0;
    }
    fflush(stdout);
    fprintf(stderr, "easy campaign %s on level %d\n", ok ? "complete" : "broken", level_number);
    _exit(ok ? 0 : 1);
}

TEST(Campaign, EveryLevelAndBossFallsToTheAutopilotAndTheEndRecordExitsWithZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(play_campaign(), ::testing::ExitedWithCode(0), "campaign complete");
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("  campaign test wall time %.1f s\n", wall);
}

TEST(Campaign, OnEasyTheCasualPilotFinishesLevelsOneToFiveWithFewDeaths) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(play_easy_campaign(), ::testing::ExitedWithCode(0), "easy campaign complete");
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("  easy campaign test wall time %.1f s\n", wall);
}

}  // namespace
