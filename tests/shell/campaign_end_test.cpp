// The end of the campaign: the last level's end record, then the name typed
// for the best scores, which land in scores.txt in the player's data folder;
// and the table as the credits' second page.
#include "shell/best_scores_screen.h"
#include "game/difficulty.h"
#include "game/assists.h"
#include "shell/new_game.h"
#include "shell/menu.h"
#include "game/level.h"
#include "game/player.h"
#include "shell/shell.h"
#include "headless/autopilot.h"
#include "headless/headless.h"
#include "render/engine.h"
#include "tests/game_fixture.h"
#include "user/best_scores.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const int last_level = 6;

struct CampaignEndTest : ::testing::Test {
    std::string dir, saved_data_home;
    int had_data_home = 0;
    void SetUp() override {
        char name[] = "/tmp/campaign_end_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        if (const char *v = getenv("XDG_DATA_HOME")) had_data_home = 1, saved_data_home = v;
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        if (had_data_home) setenv("XDG_DATA_HOME", saved_data_home.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(dir);
    }
};

// Types `text` one character every 50 ms from `at_ms`; returns the time after.
int type_text(int at_ms, const std::string &text) {
    for (char c : text) headless::type_at(at_ms += 50, (unsigned char)c);
    return at_ms;
}

// Plays the last level to its end record under the autopilot, the ship
// dying once on the way; returns 0 if the record never came.
int finish_last_level(autopilot::Run &run) {
    autopilot::warp_to_level(run, last_level);
    int killed = 0;
    while (!quit_requested && autopilot::virtual_seconds() < 600) {
        if (!killed && the_player->alive && autopilot::virtual_seconds() > 5) {
            the_player->damage(nullptr, 1e9);
            killed = 1;
        } else if (killed && the_player->alive) {
            the_player->health = 1e6;
        }
        autopilot::steer();
        main_loop_turn();
    }
    return campaign_completed;
}

TEST_F(CampaignEndTest, TheFinalScoreLevelAndDeathsEnterTheTableUnderTheTypedName) {
    // Two entries from before: one above the run's score, one below.
    ScoreTable before;
    ScoreEntry high, low;
    high.name = "high", high.score = 1000000, high.level = 6;
    low.name = "low", low.score = 0, low.level = 1;
    insert_score(&before, high);
    insert_score(&before, low);
    ASSERT_TRUE(save_scores(before));

    autopilot::start_game_in(DATA_DIR, 40);
    autopilot::Run run;
    saved_score = 4321;   // as if the earlier levels had scored it
    ASSERT_TRUE(finish_last_level(run)) << "no end record on level " << last_level;
    int score = the_player->score;

    // The login name is offered first: twelve Backspaces clear it.
    int t = type_text(headless::now_ms() + 2000, std::string(longest_score_name, '\b') + "Ace 7\r");
    headless::type_at(t + 2000, ' ');   // leaves the table
    record_best_score();

    ScoreTable after;
    ASSERT_EQ(read_scores(scores_path(), &after), 1);
    ASSERT_EQ(after.entries.size(), 3u) << scores_text(after);
    const ScoreEntry &e = after.entries[1];
    EXPECT_EQ(e.name, "Ace 7");
    EXPECT_EQ(e.score, score);
    EXPECT_GE(score, 4321);
    EXPECT_EQ(e.level, last_level);
    EXPECT_EQ(e.deaths, 1);
    EXPECT_EQ(e.difficulty, "normal");
    EXPECT_EQ(after.entries[0].name, "high");
    EXPECT_EQ(after.entries[2].name, "low");
    EXPECT_FALSE(close_requested());
}

// A campaign finished on Hard enters Hard's table, though Normal's is full
// of better scores, and none of those is pushed out.
TEST_F(CampaignEndTest, AScoreEntersTheTableOfTheDifficultyPlayed) {
    ScoreTable before;
    for (int i = 1; i <= best_scores_kept; i++) {
        ScoreEntry e;
        e.name = "n" + std::to_string(i), e.score = 100000 * i, e.level = 6;
        insert_score(&before, e);
    }
    ASSERT_TRUE(save_scores(before));
    fixture::start_game(fixture::make_data_dir());
    the_player->score = 50;
    the_player->deaths = 4;
    level_number = last_level;
    current_difficulty = DIFFICULTY_HARD;
    int t = type_text(headless::now_ms() + 2000, std::string(longest_score_name, '\b') + "Hardy\r");
    headless::type_at(t + 2000, ' ');   // leaves the table
    record_best_score();
    current_difficulty = DIFFICULTY_NORMAL;

    ScoreTable after;
    ASSERT_EQ(read_scores(scores_path(), &after), 1);
    ScoreTable hard = scores_of(after, "hard");
    ASSERT_EQ(hard.entries.size(), 1u) << scores_text(after);
    EXPECT_EQ(hard.entries[0].name, "Hardy");
    EXPECT_EQ(hard.entries[0].score, 50);
    EXPECT_EQ(hard.entries[0].deaths, 4);
    EXPECT_EQ(scores_text(scores_of(after, "normal")), scores_text(before));
}

// A game that had an assist at any moment, on any difficulty, enters only
// the Assisted table; the plain tables stay as they were, however empty.
TEST_F(CampaignEndTest, AnAssistedGameEntersOnlyTheAssistedTable) {
    struct Case {
        const char *name;
        difficulty_level level;
        assists at_start, later;
    } cases[] = {
        {"invincible on Hard", DIFFICULTY_HARD, {100, 1}, {100, 1}},
        {"slowed on Easy", DIFFICULTY_EASY, {60, 0}, {60, 0}},
        {"slowed for a while on Normal", DIFFICULTY_NORMAL, {100, 0}, {90, 0}},
    };
    int entries = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixture::start_game(fixture::make_data_dir());
        new_game({0, c.level, 1}, c.at_start);
        take_assists(c.later);
        take_assists({100, 0});   // turned off again before the end: still assisted
        the_player->score = 70 + entries;
        level_number = last_level;
        int t = type_text(headless::now_ms() + 2000, std::string(longest_score_name, '\b') + "Helped\r");
        headless::type_at(t + 2000, ' ');
        record_best_score();
        entries++;
        ScoreTable after;
        ASSERT_EQ(read_scores(scores_path(), &after), 1);
        EXPECT_EQ(scores_of(after, assisted_table).entries.size(), size_t(entries)) << scores_text(after);
        for (const char *plain : {"easy", "normal", "hard"}) EXPECT_TRUE(scores_of(after, plain).entries.empty());
    }
    new_game({});
}

TEST_F(CampaignEndTest, TheCreditsTurnToTheTableWhichReadsTheScoresFile) {
    // A damaged table shows that the page read it: it is set aside.
    std::filesystem::create_directories(dir + "/shooter");
    std::ofstream(dir + "/shooter/scores.txt") << "not a table\n";
    fixture::start_game(fixture::make_data_dir());
    screen_changed = 0;   // no fade in for the Enter to end during
    menu_selection = 3;
    headless::press(KEY_ENTER, 1);
    headless::key_at(headless::now_ms() + 20, KEY_ENTER, 0);
    // Every picture shown is answered with a key: the first turns the
    // credits, the next leaves the table.
    headless::on_present([] { headless::type('a'); });
    testing::internal::CaptureStderr();
    menu_frame();
    std::string err = testing::internal::GetCapturedStderr();
    headless::on_present(nullptr);
    EXPECT_NE(err.find("scores.txt is damaged"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/shooter/scores.txt.bad-1"));
    EXPECT_EQ(quit_requested, 0);
}

}  // namespace
