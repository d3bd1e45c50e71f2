// The player's choice of difficulty: the chooser New game opens (moving,
// choosing, going back, the pad), the choice kept in settings.ini only when
// it changes, [game] difficulty read at start (a bad value is Normal with a
// warning), the command line's -difficulty for one run, and the title's New
// game going through the chooser.
#include "core/controls.h"
#include "core/world.h"
#include "game/difficulty.h"
#include "shell/difficulty_chooser.h"
#include "game/level.h"
#include "shell/menu.h"
#include "shell/practice.h"
#include "shell/title_game.h"
#include "shell/shell.h"
#include "shell/user_settings.h"
#include "headless/headless.h"
#include "render/live_input.h"
#include "render/engine.h"
#include "tests/game_fixture.h"
#include "tests/text_files.h"
#include "user/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Scripted input: a key code, or a pad control as 1000 + its number.
constexpr int pad = 1000;

struct DifficultyChoiceTest : ::testing::Test {
    std::string config;
    config_home_override config_home;
    int t = 0;   // when the next scripted press goes down

    void SetUp() override {
        fixture::start_game(fixture::make_data_dir());
        config = temporary_folder("difficulty_choice_test");
        config_home.point_at(config);
        t = headless::now_ms() + 100;
    }
    void TearDown() override {
        config_home.restore();
        std::filesystem::remove_all(config);
        reset_program_settings();
    }
    std::string settings_file() const { return config + "/shooter/settings.ini"; }
    // A 30 ms press, the next one 60 ms later.
    void tap(int code) {
        if (code >= pad) {
            engine::PadReading r{};
            r.connected = 1;
            engine::PadReading pressed = r;
            if (code == pad + engine::PAD_UP) pressed.dpad_up = 1;
            if (code == pad + engine::PAD_DOWN) pressed.dpad_down = 1;
            if (code == pad + engine::PAD_CONFIRM) pressed.a = 1;
            if (code == pad + engine::PAD_CANCEL) pressed.b = 1;
            headless::pad_at(t, pressed);
            headless::pad_at(t + 30, r);
        } else {
            headless::key_at(t, code, 1);
            headless::key_at(t + 30, code, 0);
        }
        t += 60;
    }
    void taps(const std::vector<int> &codes) {
        for (int c : codes) tap(c);
    }
    // The [game] difficulty line of settings.ini, "" without one or a file.
    std::string saved() const {
        Settings s;
        if (!std::filesystem::exists(settings_file())) return "";
        read_settings(settings_file(), &s);
        for (const SettingsEntry &e : s.kept)
            if (e.section == "game" && e.name == "difficulty") return e.value;
        return "";
    }
};

TEST_F(DifficultyChoiceTest, TheChooserMovesChoosesAndGoesBack) {
    const int pad_up = pad + engine::PAD_UP, pad_down = pad + engine::PAD_DOWN;
    const int pad_a = pad + engine::PAD_CONFIRM, pad_b = pad + engine::PAD_CANCEL;
    struct Case {
        const char *name;
        difficulty_level before;
        std::vector<int> keys;
        int chosen;
        difficulty_level after;
    } cases[] = {
        {"Enter takes the preselected Normal", DIFFICULTY_NORMAL, {KEY_ENTER}, 1, DIFFICULTY_NORMAL},
        {"down to Hard", DIFFICULTY_NORMAL, {KEY_DOWN, KEY_ENTER}, 1, DIFFICULTY_HARD},
        {"up to Easy, stopping at the top", DIFFICULTY_NORMAL, {KEY_UP, KEY_UP, KEY_UP, KEY_ENTER}, 1,
         DIFFICULTY_EASY},
        {"down past the bottom stays on Hard", DIFFICULTY_EASY, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_LCONTROL},
         1, DIFFICULTY_HARD},
        {"the kept Easy preselected", DIFFICULTY_EASY, {KEY_RCONTROL}, 1, DIFFICULTY_EASY},
        {"Escape changes nothing", DIFFICULTY_HARD, {KEY_UP, KEY_UP, KEY_ESC}, 0, DIFFICULTY_HARD},
        {"the pad: down, up, down, A", DIFFICULTY_NORMAL, {pad_down, pad_up, pad_down, pad_a}, 1,
         DIFFICULTY_HARD},
        {"the pad's B goes back", DIFFICULTY_NORMAL, {pad_up, pad_b}, 0, DIFFICULTY_NORMAL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        current_difficulty = c.before;
        taps(c.keys);
        tap(KEY_ESC);   // ends the chooser should a choosing key be ignored
        EXPECT_EQ(choose_difficulty(), c.chosen);
        EXPECT_EQ(current_difficulty, c.after);
        EXPECT_FALSE(live_key[KEY_ENTER] || live_key[KEY_ESC] || live_key[KEY_LCONTROL]) << "left once its key is up";
        // The spare Escape arrives before the next case.
        headless::advance(std::max(0, t - headless::now_ms()));
        clock_ms();
        t = headless::now_ms() + 100;
    }
}

TEST_F(DifficultyChoiceTest, AChoiceIsSavedOnlyWhenItIsAnotherThanTheFileHolds) {
    // Nothing chosen yet, no file: Normal needs none.
    tap(KEY_ENTER);
    ASSERT_EQ(choose_difficulty(), 1);
    EXPECT_FALSE(std::filesystem::exists(settings_file()));

    // Hard is written, the file's other lines kept.
    std::filesystem::create_directories(config + "/shooter");
    write_text(settings_file(), "[sound]\nmusic = 40\n[future]\nthing = 1\n");
    t = headless::now_ms() + 100;
    taps({KEY_DOWN, KEY_ENTER});
    ASSERT_EQ(choose_difficulty(), 1);
    EXPECT_EQ(saved(), "hard");
    Settings s;
    ASSERT_TRUE(read_settings(settings_file(), &s));
    EXPECT_EQ(s.music, 40);
    EXPECT_NE(read_text(settings_file()).find("[future]\nthing = 1\n"), std::string::npos);

    // The same choice again leaves the file as it is.
    std::string before = read_text(settings_file()) + "; a note of the player's\n";
    write_text(settings_file(), before);
    t = headless::now_ms() + 100;
    tap(KEY_ENTER);
    ASSERT_EQ(choose_difficulty(), 1);
    EXPECT_EQ(read_text(settings_file()), before);

    // Going back saves nothing; Easy replaces Hard.
    t = headless::now_ms() + 100;
    taps({KEY_UP, KEY_UP, KEY_ESC});
    ASSERT_EQ(choose_difficulty(), 0);
    EXPECT_EQ(read_text(settings_file()), before);
    t = headless::now_ms() + 100;
    taps({KEY_UP, KEY_UP, KEY_ENTER});
    ASSERT_EQ(choose_difficulty(), 1);
    EXPECT_EQ(saved(), "easy");

    // What was saved is the next start's difficulty.
    current_difficulty = DIFFICULTY_NORMAL;
    load_user_settings();
    EXPECT_EQ(current_difficulty, DIFFICULTY_EASY);
}

TEST_F(DifficultyChoiceTest, TheChooserShowsAPictureOnlyWhenItChanges) {
    // Two moves over half a second of waiting: the first picture and one a move.
    headless::key_at(t, KEY_DOWN, 1);
    headless::key_at(t + 30, KEY_DOWN, 0);
    headless::key_at(t + 300, KEY_UP, 1);
    headless::key_at(t + 330, KEY_UP, 0);
    headless::key_at(t + 600, KEY_ESC, 1);
    headless::key_at(t + 630, KEY_ESC, 0);
    int frames = headless::presented_frames();
    choose_difficulty();
    EXPECT_EQ(headless::presented_frames() - frames, 3);
}

TEST_F(DifficultyChoiceTest, NewGameStartsAtTheChosenDifficultyAndEscapeReturnsToTheTitle) {
    screen_changed = 0;
    menu_selection = ENTRY_NEW_GAME;
    // Enter goes down as the frame starts: New game, when it is let go.
    auto new_game_then = [&](const std::vector<int> &keys) {
        menu_frame();   // a frame with Enter up, as between two presses
        headless::press(KEY_ENTER, 1);
        headless::key_at(headless::now_ms() + 30, KEY_ENTER, 0);
        t = headless::now_ms() + 100;
        taps(keys);
        now = headless::now_ms() / 1000.0;
        menu_frame();
        // A new game begins at the end of the main loop's turn.
        if (title_request != TITLE_NO_REQUEST) answer_title_request();
    };
    // New game, then Escape in the chooser: still the title, no level.
    new_game_then({KEY_ESC});
    EXPECT_EQ(level_number, 0);
    EXPECT_EQ(menu_active, 1);
    EXPECT_EQ(screen_changed, 1) << "the title is drawn again";
    EXPECT_EQ(current_difficulty, DIFFICULTY_NORMAL);
    screen_changed = 0;

    // New game, Down, Enter: level 1 on Hard.
    new_game_then({KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(level_number, 1);
    EXPECT_EQ(menu_active, 0);
    EXPECT_EQ(current_difficulty, DIFFICULTY_HARD);
    EXPECT_EQ(saved(), "hard");
}

TEST_F(DifficultyChoiceTest, SettingsAndTheCommandLineSetTheDifficulty) {
    struct Case {
        const char *value;        // the [game] difficulty line; null: none
        std::vector<const char *> args;
        difficulty_level expected;
        int warnings;             // lines on standard error
        bool refused;             // the command line is in error: the program stops before the game
    } cases[] = {
        {nullptr, {}, DIFFICULTY_NORMAL, 0, false},
        {"easy", {}, DIFFICULTY_EASY, 0, false},
        {"hard", {}, DIFFICULTY_HARD, 0, false},
        {"normal", {}, DIFFICULTY_NORMAL, 0, false},
        {"Hard", {}, DIFFICULTY_HARD, 0, false},
        {"nightmare", {}, DIFFICULTY_NORMAL, 1, false},
        {"", {}, DIFFICULTY_NORMAL, 1, false},
        {"hard", {"-difficulty", "easy"}, DIFFICULTY_EASY, 0, false},
        {"easy", {"-warp", "2", "-difficulty", "normal"}, DIFFICULTY_NORMAL, 0, false},
        {"easy", {"-difficulty", "brutal"}, DIFFICULTY_EASY, 0, true},
        {"hard", {"-difficulty"}, DIFFICULTY_HARD, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value ? c.value : "(none)") + (c.args.empty() ? "" : " with options"));
        Settings s;
        if (c.value) s.kept.push_back({"game", "difficulty", c.value});
        std::vector<char *> argv = {const_cast<char *>("shooter")};
        for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
        current_difficulty = DIFFICULTY_HARD;
        testing::internal::CaptureStderr();
        apply_settings(s);
        CommandLine options;
        std::string error = parse_command_line(int(argv.size()), argv.data(), &options);
        if (error.empty()) apply_game_options(options);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(current_difficulty, c.expected);
        EXPECT_EQ(int(std::count(err.begin(), err.end(), '\n')), c.warnings) << err;
        EXPECT_EQ(!error.empty(), c.refused) << error;
        // The command line leaves the file alone.
        EXPECT_FALSE(std::filesystem::exists(settings_file()));
    }
    level_number = 0;
    menu_active = 1;
}

}  // namespace
