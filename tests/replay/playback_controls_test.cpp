// The viewer's own keys while a replay plays back: pause and fast forward
// leave the replay exact, and a replay taken over at any moment records a
// game that plays back whole, from the replay's start.
#include "game/campaign.h"
#include "core/world.h"
#include "headless/game_start.h"
#include "headless/headless.h"
#include "replay/replay.h"
#include "replay/replay_file.h"
#include "shell/practice.h"
#include "shell/replay_summary.h"
#include "shell/shell.h"
#include "tests/child_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kept = std::string(FIXTURE_DIR) + "/../replays/";

void tap(int code) {
    headless::press(code, 1);
    headless::press(code, 0);
}

// A press of the pad's D-pad right, or of its A.
void tap_pad(bool right) {
    engine::PadReading pad{};
    pad.connected = 1;
    headless::set_pad(pad);
    (right ? pad.dpad_right : pad.a) = 1;
    headless::set_pad(pad);
    (right ? pad.dpad_right : pad.a) = 0;
    headless::set_pad(pad);
}

// Plays `path` through the program's own main loop to its end, frame by
// frame as the programs show it.
int play_back_by_frames(const std::string &path, std::string *said) {
    return in_child(
        [&](std::string *text) {
            headless::reset();
            headless::start_game_in(DATA_DIR, {"unit_tests", "-playdemo", path});
            int frames = 0;
            while (!quit_requested && frames++ < 200000) main_loop_frame();
            int status = end_game();
            *text = replay::last_message();
            return status;
        },
        said);
}

TEST(PlaybackControls, FastForwardAndPauseKeepTheReplayExact) {
    struct Case {
        const char *name;
        int faster_presses;   // of F before the first frame
        bool on_the_pad;      // the pad's Right instead
        int speed;            // the speed they give
        int pause_at;         // shown frame the viewer pauses at, -1: never
    } cases[] = {
        {"1x", 0, false, 1, -1},
        {"8x", 3, false, 8, -1},
        {"4x, then back round to 1x", 6, false, 4, -1},
        {"2x with a pause", 1, false, 2, 300},
        {"4x from the pad", 2, true, 4, -1},
    };
    int frames_at_1x = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string said;
        int status = in_child(
            [&](std::string *text) {
                headless::reset();
                headless::start_game_in(DATA_DIR, {"unit_tests", "-playdemo", kept + "death.rpl"});
                for (int i = 0; i < c.faster_presses; i++) {
                    if (c.on_the_pad) tap_pad(true);
                    else tap(key_named("F"));
                }
                int frames = 0;
                while (!quit_requested && frames < 200000) {
                    if (frames == c.pause_at) {
                        tap(KEY_P);
                        main_loop_frame();
                        // Paused: frames are shown, the replay stands still.
                        double at = replay::playback_seconds();
                        int shown = headless::presented_frames();
                        for (int i = 0; i < 50; i++) main_loop_frame();
                        if (!replay::viewer_paused() || replay::playback_seconds() != at ||
                            headless::presented_frames() < shown + 50)
                            return 5;
                        tap(KEY_P);
                    }
                    main_loop_frame();
                    if (replay::playing() && replay::viewer_speed() != c.speed) return 6;
                    frames++;
                }
                int status = end_game();
                *text = replay::last_message() + "|" + std::to_string(frames);
                return status;
            },
            &said);
        EXPECT_EQ(status, 0) << "5: the pause let the replay run; 6: another speed";
        size_t bar = said.find('|');
        ASSERT_NE(bar, std::string::npos) << said;
        EXPECT_EQ(said.substr(0, bar), "replay matches");
        int frames = atoi(said.c_str() + bar + 1);
        if (c.speed == 1) frames_at_1x = frames;
        // Each shown frame ran `speed` turns of the game.
        else EXPECT_NEAR(frames, frames_at_1x / c.speed, 60) << frames_at_1x;
    }
}

// A game played on from a replay at three moments (on the title, early in a
// level, late in it): the new file keeps the replay's header, is a practice
// run with no jump of the clock, and plays back whole to its own end.
TEST(PlaybackControls, AReplayTakenOverPlaysBackWhole) {
    const std::string root = testing::TempDir() + "take_over_test";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    struct Case {
        const char *replay;
        int moment;               // shown frames watched before T
        bool given_a_file;        // -record FILE, or a new kept replay
        bool on_the_pad;          // A instead of T
        int try_again_level;      // where Try again begins: the replay's start
    } cases[] = {
        {"menu.rpl", 40, true, false, 1},
        {"death.rpl", 700, false, true, 2},
        {"death.rpl", 3000, true, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.replay) + " at frame " + std::to_string(c.moment));
        const std::string home = root + "/" + std::to_string(c.moment);
        const std::string given = home + "/taken.rpl";
        std::filesystem::create_directories(home);
        std::string said;
        int status = in_child(
            [&](std::string *text) {
                // The child's own folders; the process ends with it.
                use_player_folders(home);
                headless::reset();
                std::vector<std::string> args = {"unit_tests", "-playdemo", kept + c.replay};
                if (c.given_a_file) args.insert(args.end(), {"-record", given});
                headless::start_game_in(DATA_DIR, args);
                for (int i = 0; i < c.moment; i++) {
                    main_loop_frame();
                    if (quit_requested) return 4;
                }
                double before = now;
                if (c.on_the_pad) tap_pad(false);
                else tap(key_named("T"));
                main_loop_frame();
                if (!replay::recording() || replay::playing() || !practice_run) return 5;
                if (now < before || now - before > 0.05) return 6;
                if (title_start.level != c.try_again_level || title_start.at_boss) return 7;
                // The player plays on live, on the virtual clock: up (and
                // fire, in a level; on the title it would start a game) for
                // a while, then down, then X.
                headless::set_ms_per_read(16);
                int t = headless::now_ms();
                int fire = level_number != 0 && !menu_active;
                if (fire) headless::key_at(t + 10, KEY_LCONTROL, 1);
                headless::key_at(t + 10, KEY_UP, 1);
                headless::key_at(t + 2000, KEY_UP, 0);
                headless::key_at(t + 2500, KEY_DOWN, 1);
                headless::key_at(t + 3000, KEY_DOWN, 0);
                if (fire) headless::key_at(t + 3500, KEY_LCONTROL, 0);
                headless::key_at(t + 5000, KEY_X, 1);
                while (!quit_requested) main_loop_frame();
                int status = end_game();
                *text = replay::last_message();
                return status;
            },
            &said);
        ASSERT_EQ(status, 0) << "4: the replay ended first; 5: not taken over as practice; 6: the clock jumped; "
                                   "7: Try again would begin elsewhere";
        std::string path = given;
        if (!c.given_a_file) {
            // The only file in the kept replays' folder.
            for (const auto &e : std::filesystem::directory_iterator(home + "/data/shooter/replays"))
                path = e.path().string();
        }
        EXPECT_EQ(said, "replay written to " + path);

        replay::File original, taken;
        std::string error;
        ASSERT_TRUE(replay::read_file(kept + c.replay, &original, &error)) << error;
        ASSERT_TRUE(replay::read_file(path, &taken, &error)) << error;
        EXPECT_EQ(taken.seed, original.seed);
        EXPECT_EQ(taken.start_level, original.start_level);
        EXPECT_EQ(taken.difficulty, original.difficulty);
        EXPECT_NE(taken.events, original.events);

        EXPECT_EQ(play_back_by_frames(path, &said), 0);
        EXPECT_EQ(said, "replay matches");
    }
    std::filesystem::remove_all(root);
}

}  // namespace
