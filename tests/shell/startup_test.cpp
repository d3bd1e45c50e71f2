// Start-up and the main loop: the load order and its first-failure
// messages, the -warp option, the global keys and the frame-time cap.
#include "core/world.h"
#include "shell/menu.h"
#include "game/play.h"
#include "game/player.h"
#include "shell/shell.h"
#include "shell/user_settings.h"
#include "headless/headless.h"
#include "tests/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Runs the whole program in `dir` (in a forked child) and expects it to stop
// with `message` and status 1.
void expect_fatal(const std::string &dir, const std::string &message) {
    char arg0[] = "shooter";
    char *argv[] = {arg0, nullptr};
    EXPECT_EXIT(
        {
            headless::reset();
            if (chdir(dir.c_str()) != 0) abort();
            game_main(1, argv);
        },
        ::testing::ExitedWithCode(1), "^" + message + "\n$");
}

TEST(StartupDeathTest, FirstMissingOrBrokenFileDecidesTheMessage) {
    struct Case {
        std::vector<std::string> remove;
        std::vector<std::string> empty;
        std::string message;
    } cases[] = {
        // A missing sound stops the program before any picture is looked at.
        {{"item.wav", "particle.bmp", "ship.bmp"}, {}, "Couldn't load resource: 'item.wav'"},
        {{"explode3.wav", "wind.wav"}, {}, "Couldn't load resource: 'explode3.wav'"},
        {{"font.bmp", "ship.bmp"}, {}, "Couldn't load font resource: font.bmp"},
        {{}, {"font.bmp"}, "Couldn't load font resource: font.bmp"},
        {{"ship.bmp", "pause.bmp"}, {}, "Couldn't load resource: 'ship.bmp'"},
        {{"pause.bmp"}, {}, "Couldn't load resource: 'pause.bmp'"},
        // A file that opens but does not decode gets the second message.
        {{}, {"enemy13.bmp"}, "Not enough memory for resource: 'enemy13.bmp'"},
        {{}, {"activate.wav"}, "Not enough memory for resource: 'activate.wav'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        std::string dir = fixture::make_data_dir();
        for (const auto &f : c.remove) unlink((dir + "/" + f).c_str());
        for (const auto &f : c.empty) fclose(fopen((dir + "/" + f).c_str(), "w"));
        expect_fatal(dir, c.message);
    }
}

TEST(Startup, WarpOptionTable) {
    struct Case {
        std::vector<const char *> args;
        int level, menu;
    } cases[] = {
        {{}, 0, 1},
        {{"-warp", "3"}, 3, 0},
        {{"-warp"}, 0, 1},                       // last argument: ignored
        {{"-warp", "abc"}, 0, 0},                // not a number: level 0, menu shown anyway
        {{"-warp", "2", "-warp", "5"}, 5, 0},    // the last one wins
        {{"-warp", "-warp", "4"}, 4, 0},         // the argument after -warp is examined too
        {{"-warpx", "3", "junk"}, 0, 1},         // only the exact word counts
        {{"-warp", "7", "-warp"}, 7, 0},
    };
    for (const Case &c : cases) {
        level_number = 0;
        menu_active = 1;
        std::vector<char *> argv = {const_cast<char *>("shooter")};
        for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
        parse_command_line(int(argv.size()), argv.data());
        EXPECT_EQ(level_number, c.level) << c.args.size();
        EXPECT_EQ(menu_active, c.menu) << c.args.size();
    }
}

// The display options, read before the display opens. A bad -scale number is
// ignored with one line on standard error; unknown words stay ignored.
TEST(Startup, DisplayOptionTable) {
    struct Case {
        std::vector<const char *> args;
        DisplaySettings expected;
        bool complains;
    } cases[] = {
        {{}, {0, 0, 1, 0, 0}, false},
        {{"-window"}, {1, 0, 1, 0, 0}, false},
        {{"-window", "-fullscreen"}, {0, 0, 1, 0, 0}, false},   // the last one wins
        {{"-fullscreen", "-window"}, {1, 0, 1, 0, 0}, false},
        {{"-scale", "3"}, {0, 3, 1, 0, 0}, false},
        {{"-scale", "0"}, {0, 0, 1, 0, 0}, false},
        {{"-scale", "2", "-scale", "4"}, {0, 4, 1, 0, 0}, false},
        {{"-scale", "64"}, {0, 64, 1, 0, 0}, false},
        {{"-scale", "65"}, {0, 0, 1, 0, 0}, true},
        {{"-scale", "-1"}, {0, 0, 1, 0, 0}, true},
        {{"-scale", "two"}, {0, 0, 1, 0, 0}, true},
        {{"-scale", "2x"}, {0, 0, 1, 0, 0}, true},
        {{"-scale"}, {0, 0, 1, 0, 0}, true},                      // last argument
        {{"-scale", "-window"}, {1, 0, 1, 0, 0}, true},           // the next option still counts
        {{"-nocap"}, {0, 0, 0, 0, 0}, false},
        {{"-smooth"}, {0, 0, 1, 1, 0}, false},
        {{"-window", "-scale", "2", "-nocap", "-smooth"}, {1, 2, 0, 1, 0}, false},
        {{"-warp", "3", "-window", "-bogus", "-scalex", "5"}, {1, 0, 1, 0, 0}, false},
        {{"-Window", "window", "-nocap2"}, {0, 0, 1, 0, 0}, false},   // only the exact words
    };
    for (const Case &c : cases) {
        std::string trace;
        for (const char *a : c.args) trace += std::string(a) + " ";
        SCOPED_TRACE(trace);
        display_settings = {0, 0, 1, 0, 0};
        std::vector<char *> argv = {const_cast<char *>("shooter")};
        for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
        ::testing::internal::CaptureStderr();
        parse_display_options(int(argv.size()), argv.data());
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(display_settings.windowed, c.expected.windowed);
        EXPECT_EQ(display_settings.scale, c.expected.scale);
        EXPECT_EQ(display_settings.capped, c.expected.capped);
        EXPECT_EQ(display_settings.smooth, c.expected.smooth);
        if (c.complains) {
            EXPECT_NE(said.find("-scale"), std::string::npos);
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
    reset_program_settings();
}

// The options are read by the start-up itself, before the display opens;
// -warp still works beside them.
TEST(Startup, StartUpReadsTheDisplayOptionsAndTheWarp) {
    std::string dir = fixture::make_data_dir();
    char arg0[] = "shooter", window[] = "-window", scale[] = "-scale", two[] = "2", warp[] = "-warp",
         one[] = "1";
    char *argv[] = {arg0, window, scale, two, warp, one, nullptr};
    fixture::start_game(dir);
    start_up(6, argv);
    EXPECT_EQ(display_settings.windowed, 1);
    EXPECT_EQ(display_settings.scale, 2);
    EXPECT_EQ(level_number, 1);
    EXPECT_EQ(menu_active, 0);
    reset_program_settings();
}

struct MainLoopTest : ::testing::Test {
    void SetUp() override { fixture::start_game(fixture::make_data_dir()); }
};

TEST_F(MainLoopTest, XQuitsAfterFinishingTheTurn) {
    headless::press(KEY_X, 1);
    int frames = headless::presented_frames();
    main_loop_turn();
    EXPECT_EQ(quit_requested, 1);
    EXPECT_GT(headless::presented_frames(), frames);   // this turn still ran its frame
}

TEST_F(MainLoopTest, RunMainLoopEndsWhenXIsHeld) {
    headless::key_at(headless::now_ms() + 3000, KEY_X, 1);
    run_main_loop();
    EXPECT_EQ(quit_requested, 1);
}

TEST_F(MainLoopTest, EscapeDoesNothingBeforeALevelExists) {
    headless::press(KEY_ESC, 1);
    main_loop_turn();
    EXPECT_EQ(menu_active, 1);
}

TEST_F(MainLoopTest, EscapeTogglesOncePerPress) {
    level_number = 1;
    menu_active = 1;
    headless::press(KEY_ESC, 1);
    main_loop_turn();
    EXPECT_EQ(menu_active, 0);
    main_loop_turn();   // still held: no second toggle
    main_loop_turn();
    EXPECT_EQ(menu_active, 0);
    headless::press(KEY_ESC, 0);
    main_loop_turn();
    EXPECT_EQ(menu_active, 0);
    headless::press(KEY_ESC, 1);
    main_loop_turn();
    EXPECT_EQ(menu_active, 1);
}

TEST_F(MainLoopTest, FrameTimeIsCappedAtAFiftiethOfASecond) {
    main_loop_turn();
    main_loop_turn();   // the first menu frame fades in; now it is settled
    headless::advance(200);
    main_loop_turn();
    EXPECT_DOUBLE_EQ(frame_time, 0.05);
    headless::advance(10);
    main_loop_turn();
    EXPECT_GT(frame_time, 0.009);
    EXPECT_LT(frame_time, 0.02);
}

TEST_F(MainLoopTest, ScreenChangedSetByAFrameSurvivesIntoTheNextTurn) {
    level_number = 1;
    screen_changed = 0;
    menu_selection = 1;   // resume
    headless::press(KEY_ENTER, 1);
    headless::key_at(headless::now_ms() + 50, KEY_ENTER, 0);
    main_loop_turn();
    EXPECT_EQ(menu_active, 0);
    EXPECT_EQ(screen_changed, 1);
    main_loop_turn();   // the first play frame fades in and uses it up
    EXPECT_EQ(screen_changed, 0);
}

// Closing the window quits as X does, from the menu or from play.
TEST_F(MainLoopTest, ClosingTheWindowQuitsAfterFinishingTheTurn) {
    for (int in_play : {0, 1}) {
        SCOPED_TRACE(in_play ? "play" : "menu");
        fixture::start_game(fixture::make_data_dir());
        if (in_play) {
            level_number = 1;
            menu_active = 0;
        }
        main_loop_turn();
        EXPECT_EQ(quit_requested, 0);
        headless::request_close();
        // The title shows a picture only when it changes: move the highlight.
        if (!in_play) headless::press(KEY_DOWN, 1);
        int frames = headless::presented_frames();
        main_loop_turn();
        EXPECT_EQ(quit_requested, 1);
        EXPECT_GT(headless::presented_frames(), frames);
    }
}

namespace close_test {
int presents_left = 0;
void close_at_present() {
    if (--presents_left == 0) headless::request_close();
}
}  // namespace close_test

// Every wait ends soon after the window is closed: the level screens' waits,
// the help and credits, the level select's wait for a digit, the wait for
// the confirm keys to be let go.
TEST_F(MainLoopTest, ClosingTheWindowEndsEveryWaitPromptly) {
    struct Case {
        const char *name;
        int closed_at_present;   // 0: before the wait starts
        void (*run)();
    } cases[] = {
        {"wait_seconds", 0, [] { wait_seconds(30); }},
        // The menu frame's own picture, the black frame, then the screen's.
        {"help", 3, [] {
             menu_selection = 2;
             headless::press(KEY_ENTER, 1);
             headless::key_at(headless::now_ms() + 20, KEY_ENTER, 0);
             menu_frame();
         }},
        {"credits", 3, [] {
             menu_selection = 3;
             headless::press(KEY_ENTER, 1);
             headless::key_at(headless::now_ms() + 20, KEY_ENTER, 0);
             menu_frame();
         }},
        {"difficulty chooser", 2, [] {
             menu_selection = ENTRY_NEW_GAME;
             headless::press(KEY_ENTER, 1);
             headless::key_at(headless::now_ms() + 20, KEY_ENTER, 0);
             menu_frame();
         }},
        {"level select", 1, [] {
             headless::press(KEY_W, 1);
             menu_frame();
         }},
        {"confirm keys held", 1, [] {
             menu_selection = ENTRY_QUIT;
             headless::press(KEY_ENTER, 1);
             menu_frame();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixture::start_game(fixture::make_data_dir());
        screen_changed = 0;
        close_test::presents_left = c.closed_at_present;
        if (c.closed_at_present == 0) headless::request_close();
        headless::on_present(close_test::close_at_present);
        int t = headless::now_ms();
        c.run();
        headless::on_present(nullptr);
        // At most the fades of the screens being left (0.5 s each).
        EXPECT_LT(headless::now_ms(), t + 2000);
        EXPECT_EQ(close_requested(), 1);
        EXPECT_EQ(quit_requested, 0) << "the main loop's turn quits, not the wait";
        main_loop_turn();
        EXPECT_EQ(quit_requested, 1);
    }
}

}  // namespace
