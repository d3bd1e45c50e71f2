// Games begun at the title: where New game starts them (level 1, a level
// reached, a boss's checkpoint), the practice run's Escape menu, the
// progress noted as the game goes, and the kept replay of every such game,
// which plays back to "replay matches" and writes nothing of the viewer's.
#include "core/world.h"
#include "game/campaign.h"
#include "game/difficulty.h"
#include "game/level.h"
#include "game/player.h"
#include "headless/autopilot.h"
#include "headless/game_start.h"
#include "headless/headless.h"
#include "render/engine.h"
#include "replay/replay.h"
#include "replay/replay_file.h"
#include "shell/new_game.h"
#include "shell/practice.h"
#include "shell/shell.h"
#include "shell/title_game.h"
#include "tests/child_process.h"
#include "tests/game_fixture.h"
#include "tests/text_files.h"
#include "user/best_scores.h"
#include "user/progress.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The player's folders in a temporary place for the test, put back after it.
struct PlayerFolders {
    std::string root;
    std::map<std::string, std::string> before;
    std::set<std::string> had;
    explicit PlayerFolders(const char *prefix) : root(temporary_folder(prefix)) {
        for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            if (const char *was = getenv(v)) had.insert(v), before[v] = was;
        }
        point_at(root);
    }
    void point_at(const std::string &folder) {
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    }
    ~PlayerFolders() {
        for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            if (had.count(v)) setenv(v, before[v].c_str(), 1);
            else unsetenv(v);
        }
        std::filesystem::remove_all(root);
    }
};

// Every file under `folder` with its bytes.
std::map<std::string, std::string> files_under(const std::string &folder) {
    std::map<std::string, std::string> out;
    if (!std::filesystem::exists(folder)) return out;
    for (const auto &e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[e.path().string()] = read_text(e.path().string());
    return out;
}

std::vector<std::string> kept_replays_in(const std::string &data_home) {
    std::vector<std::string> out;
    std::string folder = data_home + "/shooter/replays";
    if (!std::filesystem::exists(folder)) return out;
    for (const auto &e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(TitleGame, TheStartsOfferedAreLevelOneTheLevelsReachedAndTheBossesMet) {
    struct Case {
        const char *progress;   // the difficulty's line; "" for none
        const char *offered;
    } cases[] = {
        {"", "Level 1"},
        {"normal 1", "Level 1"},
        {"normal 3", "Level 1, Level 2, Level 3"},
        {"normal 1 1", "Level 1, Boss of level 1"},
        {"normal 4 1 3", "Level 1, Level 2, Level 3, Level 4, Boss of level 1, Boss of level 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.progress);
        Progress p;
        std::string problem;
        ASSERT_EQ(parse_progress(std::string("shooter progress 1\n") + c.progress + "\n", &p, &problem), 1);
        std::string offered;
        for (const TitleStart &s : offered_starts(progress_of(p, "normal")))
            offered += (offered.empty() ? "" : ", ") + start_label(s);
        EXPECT_EQ(offered, c.offered);
    }
    EXPECT_FALSE(is_practice_start({1, 0}));
    EXPECT_TRUE(is_practice_start({2, 0}));
    EXPECT_TRUE(is_practice_start({1, 1}));
}

struct TitleGameTest : ::testing::Test {
    void SetUp() override { fixture::start_game(DATA_DIR); }
    void TearDown() override {
        replay::reset();   // nothing of a test's recording is written
        new_game(GameStart());
    }
};

// Each start as New game begins it: the level, its clock and checkpoint, a
// practice run or not, recorded to a kept replay from the title; a death in
// boss practice comes back at the boss's checkpoint.
TEST_F(TitleGameTest, EachStartBeginsItsLevelAtItsClockAndCheckpoint) {
    PlayerFolders folders("title_game_starts");
    struct Case {
        TitleStart start;
        double checkpoint;   // the script time of the checkpoint it starts at
        int practice;
    } cases[] = {
        {{1, 0}, 0, 0},   {{3, 0}, 0, 1},   {{1, 1}, 110, 1}, {{2, 1}, 112, 1},
        {{3, 1}, 114, 1}, {{4, 1}, 118, 1}, {{5, 1}, 120, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(start_label(c.start));
        headless::set_ms_per_read(20);
        begin_title_game(c.start);
        EXPECT_EQ(level_number, c.start.level);
        EXPECT_EQ(menu_active, 0);
        EXPECT_EQ(practice_run, c.practice);
        EXPECT_DOUBLE_EQ(checkpoint_clock, c.checkpoint);
        EXPECT_DOUBLE_EQ(level_clock, c.start.at_boss ? c.checkpoint - 0.5 : 0);
        EXPECT_TRUE(replay::recording());
        EXPECT_TRUE(replay::from_title());
        EXPECT_EQ(the_player->score, 0);
        if (c.start.at_boss) {
            // Killed at once: back at the checkpoint 2.5 s later, as any death.
            for (int i = 0; i < 10; i++) main_loop_turn();
            the_player->damage(nullptr, 1e9);
            for (int i = 0; i < 200 && !quit_requested; i++) main_loop_turn();
            EXPECT_EQ(level_number, c.start.level);
            EXPECT_TRUE(the_player->alive);
            EXPECT_GE(level_clock, c.checkpoint - 0.5);
            EXPECT_LT(level_clock, c.checkpoint + 1.5);
            EXPECT_GE(checkpoint_clock, c.checkpoint);
        }
        replay::reset();
    }
}

// Reaching a level and meeting its boss go into progress.txt for the
// difficulty played.
TEST_F(TitleGameTest, ProgressIsNotedForTheDifficultyAsTheGameGoes) {
    PlayerFolders folders("title_game_progress");
    headless::set_ms_per_read(20);
    current_difficulty = DIFFICULTY_HARD;
    begin_title_game({1, 1});
    replay::reset();   // played unrecorded: progress is the game's, not the replay's
    for (int i = 0; i < 2000 && !boss_reached(); i++) main_loop_turn();
    ASSERT_TRUE(boss_reached());
    main_loop_turn();
    DifficultyProgress hard = progress_of(load_progress(), "hard");
    EXPECT_EQ(hard.furthest_level, 1);
    EXPECT_EQ(hard.bosses, std::vector<int>{1});
    level_end_time = now;   // the boss is down: the level ends
    for (int i = 0; i < 400 && level_number == 1; i++) main_loop_turn();
    main_loop_turn();
    EXPECT_EQ(level_number, 2);
    EXPECT_EQ(progress_of(load_progress(), "hard").furthest_level, 2);
    EXPECT_EQ(progress_of(load_progress(), "hard").bosses, std::vector<int>{1});
    EXPECT_EQ(progress_of(load_progress(), "normal").furthest_level, 1) << "Normal's is its own";
    EXPECT_TRUE(progress_of(load_progress(), "normal").bosses.empty());
    // A playback meets the boss without noting it: see the next test's viewer.
}

// The player's way through: New game, Normal, "Boss of level 1"; in the
// boss practice Escape's menu tries again, then goes back to the title, and
// X quits. Two kept replays, both of boss practice, each playing back to
// "replay matches" for another player without writing anything of theirs.
// The same from the title, as the Replays screen watches it (not from the
// start-up): the boss start is taken from the header there too.
PlayBack in_folders(const std::string &folders) {
    PlayBack how;
    how.folders = folders;
    return how;
}

int watch_from_title(const std::string &path, const std::string &folders, std::string *said) {
    return in_child(
        [&](std::string *text) {
            use_player_folders(folders);
            headless::reset();
            headless::start_game_in(DATA_DIR, {"unit_tests"});
            int status = watch_kept_replay(path) ? 0 : 4;
            *text = replay::last_message();
            return status;
        },
        said);
}

TEST(TitleGame, BossPracticeIsKeptAndItsReplaysPlayBackWhole) {
    PlayerFolders folders("title_game_kept");
    const std::string recorder = folders.root + "/recorder";
    std::filesystem::create_directories(recorder + "/data/shooter");
    write_text(recorder + "/data/shooter/progress.txt", "shooter progress 1\nnormal 2 1\n");
    pid_t child = fork();
    if (child == 0) {
        alarm(120);
        folders.point_at(recorder);
        autopilot::start_game_in(DATA_DIR, 16, {"unit_tests"});
        for (int i = 0; i < 100; i++) main_loop_turn();
        int t = headless::now_ms() + 100;
        auto tap = [&t](int code) {
            headless::key_at(t, code, 1);
            headless::key_at(t + 100, code, 0);
            t += 400;
        };
        auto run_to = [](int until) {
            while (headless::now_ms() < until && !quit_requested) main_loop_turn();
        };
        auto at_boss_practice = [] {
            return level_number == 1 && practice_run && !menu_active && replay::recording() &&
                   replay::from_title() && checkpoint_clock >= 110;
        };
        tap(KEY_ENTER);   // New game
        t += 1000;
        tap(KEY_ENTER);   // Normal
        t += 1000;
        tap(KEY_DOWN);    // Level 1, Level 2, Boss of level 1
        tap(KEY_DOWN);
        tap(KEY_ENTER);
        t += 4000;
        run_to(t);
        if (!at_boss_practice()) _exit(10);
        std::string first = replay::recording_path();
        t += 14000;   // the boss comes; the ship may die and come back
        run_to(t);
        if (!boss_reached()) _exit(14);
        tap(KEY_ESC);
        t += 1000;
        tap(KEY_DOWN);    // Try again
        tap(KEY_ENTER);
        t += 4000;
        run_to(t);
        if (!at_boss_practice() || replay::recording_path() == first) _exit(11);
        if (!std::filesystem::exists(first)) _exit(12);
        t += 3000;
        tap(KEY_ESC);
        t += 1000;
        tap(KEY_DOWN);    // Back to title
        tap(KEY_DOWN);
        tap(KEY_ENTER);
        t += 2000;
        run_to(t);
        if (level_number != 0 || replay::recording() || practice_run) _exit(13);
        headless::press(KEY_X, 1);
        while (!quit_requested) main_loop_turn();
        _exit(end_run());
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "10-14: a step did not come as expected";

    std::vector<std::string> kept = kept_replays_in(recorder + "/data");
    ASSERT_EQ(kept.size(), 2u);
    const std::string viewer = folders.root + "/viewer";
    std::filesystem::create_directories(viewer + "/data/shooter");
    write_text(viewer + "/data/shooter/progress.txt", "shooter progress 1\nnormal 1\n");
    const auto viewer_before = files_under(viewer);
    for (const std::string &path : kept) {
        SCOPED_TRACE(path);
        replay::File f;
        std::string error;
        ASSERT_TRUE(replay::read_file(path, &f, &error)) << error;
        EXPECT_EQ(f.start_level, 1);
        EXPECT_EQ(f.at_boss, 1);
        EXPECT_EQ(f.from_title, 1);
        EXPECT_EQ(f.difficulty, "normal");
        std::string said;
        EXPECT_EQ(play_back(path, &said, in_folders(viewer)), 0);
        EXPECT_EQ(said, "replay matches");
        EXPECT_EQ(watch_from_title(path, viewer, &said), 0);
        EXPECT_EQ(said, "replay matches") << "watched from the title";
    }
    // The playbacks met the boss of level 1, which the viewer has not.
    EXPECT_EQ(files_under(viewer), viewer_before) << "a playback keeps nothing of the viewer's";
}

// A practice run to the campaign's end offers no score; the kept replay of
// a game that enters the table is named with its entry and kept.
TEST(TitleGame, PracticeNeverScoresAndAScoresReplayGoesWithItsEntry) {
    PlayerFolders folders("title_game_scores");
    for (int practice : {1, 0}) {
        SCOPED_TRACE(practice ? "practice" : "campaign");
        pid_t child = fork();
        if (child == 0) {
            alarm(120);
            autopilot::start_game_in(DATA_DIR, 40, {"unit_tests"});
            begin_title_game({6, 0});   // the last level: its end record comes soon
            // As if the campaign had come this far from level 1.
            if (!practice) practice_run = 0;
            while (!quit_requested && autopilot::virtual_seconds() < 600) {
                the_player->health = 1e6;
                autopilot::steer();
                main_loop_turn();
            }
            if (!campaign_completed) _exit(10);
            int t = headless::now_ms() + 2000;
            for (char c : std::string(longest_score_name, '\b') + "Ace\r") headless::type_at(t += 50, (unsigned char)c);
            headless::type_at(t + 2000, ' ');   // leaves the table
            _exit(end_run());
        }
        int status = -1;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        ScoreTable table;
        ASSERT_EQ(read_scores(folders.root + "/data/shooter/scores.txt", &table), 1);
        std::vector<std::string> kept = kept_replays_in(folders.root + "/data");
        if (practice) {
            EXPECT_TRUE(table.entries.empty()) << scores_text(table);
            EXPECT_EQ(kept.size(), 1u);
        } else {
            ASSERT_EQ(table.entries.size(), 1u);
            EXPECT_EQ(table.entries[0].name, "Ace");
            ASSERT_EQ(kept.size(), 2u);
            replay::File f;
            std::string error;
            ASSERT_TRUE(is_kept_replay_name(table.entries[0].replay));
            ASSERT_TRUE(replay::read_file(folders.root + "/data/shooter/replays/" + table.entries[0].replay, &f, &error))
                << error;
            EXPECT_EQ(f.start_level, 6);
            EXPECT_EQ(f.from_title, 1);
        }
    }
}

}  // namespace
