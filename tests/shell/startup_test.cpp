// Start-up and the main loop: the load order and its first-failure
// messages, the command line applied, the global keys and the frame-time cap.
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
    EXPECT_EXIT(
        {
            headless::reset();
            if (chdir(dir.c_str()) != 0) abort();
            game_main(CommandLine());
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

// The command line over what the program had (shell/command_line.h reads
// it): -warp starts the level without the title, the display options
// override settings.ini's for the run, -timedemo also uncaps and ends fades
// at once, and what the command line leaves out stays as it was.
TEST(Startup, OptionsAppliedTable) {
    struct Case {
        std::vector<const char *> args;
        int level, menu;
        DisplaySettings display;
        int fades_instant;
    } cases[] = {
        {{}, 0, 1, {1, 3, 1, 0, 50}, 0},
        {{"-warp", "3"}, 3, 0, {1, 3, 1, 0, 50}, 0},
        {{"-warp", "2", "-warp", "5"}, 5, 0, {1, 3, 1, 0, 50}, 0},
        {{"-fullscreen"}, 0, 1, {0, 3, 1, 0, 50}, 0},
        {{"-fullscreen", "-window"}, 0, 1, {1, 3, 1, 0, 50}, 0},
        {{"-scale", "0"}, 0, 1, {1, 0, 1, 0, 50}, 0},
        {{"-scale", "64"}, 0, 1, {1, 64, 1, 0, 50}, 0},
        {{"-nocap"}, 0, 1, {1, 3, 0, 0, 50}, 0},
        {{"-smooth"}, 0, 1, {1, 3, 1, 1, 50}, 0},
        {{"-playdemo", "a.rpl"}, 0, 1, {1, 3, 1, 0, 50}, 0},
        {{"-timedemo", "a.rpl"}, 0, 1, {1, 3, 0, 0, 50}, 1},
        {{"-fullscreen", "-scale", "2", "-nocap", "-smooth", "-warp", "1"}, 1, 0, {0, 2, 0, 1, 50}, 0},
    };
    DisplaySettings saved = display_settings;
    for (const Case &c : cases) {
        std::string trace;
        for (const char *a : c.args) trace += std::string(a) + " ";
        SCOPED_TRACE(trace);
        level_number = 0;
        menu_active = 1;
        display_settings = {1, 3, 1, 0, 50};
        instant_fades = 0;
        std::vector<char *> argv = {const_cast<char *>("shooter")};
        for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
        CommandLine options;
        ASSERT_EQ(parse_command_line(int(argv.size()), argv.data(), &options), "");
        apply_display_options(options);
        apply_game_options(options);
        EXPECT_EQ(level_number, c.level);
        EXPECT_EQ(menu_active, c.menu);
        EXPECT_EQ(display_settings.windowed, c.display.windowed);
        EXPECT_EQ(display_settings.scale, c.display.scale);
        EXPECT_EQ(display_settings.capped, c.display.capped);
        EXPECT_EQ(display_settings.smooth, c.display.smooth);
        EXPECT_EQ(display_settings.frame_rate, c.display.frame_rate);
        EXPECT_EQ(instant_fades, c.fades_instant);
    }
    level_number = 0;
    menu_active = 1;
    display_settings = saved;
    instant_fades = 0;
}

// The drivers' start-up from words refuses a command line in error as the
// programs do, before the display opens; here through the one fatal path.
TEST(StartupDeathTest, CommandLineInErrorStopsTheStartUp) {
    char arg0[] = "unit_tests", warp[] = "-warp", bad[] = "3x";
    char *argv[] = {arg0, warp, bad, nullptr};
    EXPECT_EXIT(start_up(3, argv), ::testing::ExitedWithCode(1),
                "^unit_tests: -warp wants a level from 1 to 99, not '3x'; see --help\n$");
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
