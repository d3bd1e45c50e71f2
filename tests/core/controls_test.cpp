// The player's keys: names to the binding's codes, the action table's
// defaults (the keys the game has always used), [keys] lines applied to it,
// and the ship, the pause and the menu key obeying a rebound table. The
// other settings reach display_settings and sound_levels.
#include "tests/entity_fixture.h"

#include "core/controls.h"
#include "core/world.h"
#include "shell/shell.h"
#include "shell/user_settings.h"
#include "render/engine.h"
#include "render/key_names.h"
#include "user/settings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// apply_settings writes tables shared by the whole program, so each test puts them back before the
// base fixture takes its own state down.
struct ControlsTest : EntityTest {
    void TearDown() override {
        reset_program_settings();
        EntityTest::TearDown();
    }
    // Negative codes are empty slots in the action table and are dropped. The rest keep their
    // table order, so comparisons with the result check which key comes first as well.
    static std::vector<int> keys_of(action a) {
        std::vector<int> out;
        for (int code : action_keys[a])
            if (code >= 0) out.push_back(code);
        return out;
    }
};

TEST_F(ControlsTest, NamesFollowTheBindingsNumbering) {
    // An invented numbering in which each base and each single key has its own value, so a
    // mixed-up field gives a wrong code. Letters, digits and function keys count up from their
    // bases: Z is 100 + 25 = 125, 9 is 200 + 9 = 209, and F12 is 300 + 11 = 311.
    const KeyNumbering n = {100, 200, 300, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const struct {
        const char *name;
        int code;
    } cases[] = {
        {"A", 100}, {"a", 100}, {"Z", 125}, {"0", 200}, {"9", 209}, {"F1", 300}, {"f12", 311},
        {"Up", 1}, {"DOWN", 2}, {"Left", 3}, {"Right", 4}, {"LeftControl", 5},
        {"RightControl", 6}, {"LeftShift", 7}, {"RightShift", 8}, {"Enter", 9},
        {"Escape", 10}, {"Space", 11}, {"Tab", 12}, {"Backspace", 13}, {"Pause", 14},
        // Not keys.
        {"", -1}, {"F0", -1}, {"F13", -1}, {"F1x", -1}, {"@", -1}, {"Upp", -1},
        {"Control", -1}, {" Up", -1},
    };
    for (const auto &c : cases) EXPECT_EQ(key_code_of(c.name, n), c.code) << c.name;
    // A null name is answered like an unknown one, with -1.
    EXPECT_EQ(key_code_of(nullptr, n), -1);
}

// The test above passes its numbering in; this one goes through key_named, which must agree with
// the KEY_ constants the game reads.
TEST_F(ControlsTest, TheBindingsNamesMeetItsOwnKeys) {
    const struct {
        const char *name;
        int code;
    } cases[] = {
        {"Up", KEY_UP}, {"Down", KEY_DOWN}, {"Left", KEY_LEFT}, {"Right", KEY_RIGHT},
        {"LeftControl", KEY_LCONTROL}, {"RightControl", KEY_RCONTROL}, {"Enter", KEY_ENTER},
        {"Pause", KEY_PAUSE}, {"Escape", KEY_ESC}, {"S", KEY_S}, {"D", KEY_D}, {"W", KEY_W},
        {"X", KEY_X}, {"P", KEY_P},
    };
    for (const auto &c : cases) EXPECT_EQ(key_named(c.name), c.code) << c.name;
}

TEST_F(ControlsTest, TheDefaultsAreTheUsualKeys) {
    set_default_controls();
    EXPECT_EQ(keys_of(ACTION_UP), std::vector<int>{KEY_UP});
    EXPECT_EQ(keys_of(ACTION_DOWN), std::vector<int>{KEY_DOWN});
    EXPECT_EQ(keys_of(ACTION_LEFT), std::vector<int>{KEY_LEFT});
    EXPECT_EQ(keys_of(ACTION_RIGHT), std::vector<int>{KEY_RIGHT});
    EXPECT_EQ(keys_of(ACTION_FIRE), (std::vector<int>{KEY_LCONTROL, KEY_RCONTROL}));
    EXPECT_EQ(keys_of(ACTION_PAUSE), (std::vector<int>{KEY_PAUSE, KEY_P}));
    EXPECT_EQ(keys_of(ACTION_MENU), std::vector<int>{KEY_ESC});
}

TEST_F(ControlsTest, KeysLinesRebindTheirActionsOnly) {
    // A line is taken whole or not at all: "Space, Nope" does not leave Space bound, three names
    // are refused together, and the trailing comma of "Space," counts as a mistake. Blanks around
    // names are ignored.
    const struct {
        const char *line;
        std::vector<int> fire;   // what fire ends up with
        int warnings;
    } cases[] = {
        {"Space", {key_named("Space")}, 0},
        {"  Space ,  F ", {key_named("Space"), key_named("F")}, 0},
        {"W, X", {KEY_W, KEY_X}, 0},
        // Not understood: the usual keys stay.
        {"Spaceship", {KEY_LCONTROL, KEY_RCONTROL}, 1},
        {"Space, Nope", {KEY_LCONTROL, KEY_RCONTROL}, 1},
        {"A, B, C", {KEY_LCONTROL, KEY_RCONTROL}, 1},
        {"Space,", {KEY_LCONTROL, KEY_RCONTROL}, 1},
    };
    for (const auto &c : cases) {
        // Each row starts from fresh settings, but the action table still holds the previous row's
        // keys. "Spaceship" comes after "W, X" and must give the Control keys, so applying
        // settings has to go back to the defaults before it reads the lines.
        Settings s;
        s.keys[ACTION_FIRE] = c.line;
        testing::internal::CaptureStderr();
        apply_settings(s);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(keys_of(ACTION_FIRE), c.fire) << c.line;
        // Warnings are counted as lines on stderr, so one warning has to be exactly one line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.warnings) << c.line << ": " << err;
        EXPECT_EQ(keys_of(ACTION_UP), std::vector<int>{KEY_UP}) << c.line;
        EXPECT_EQ(keys_of(ACTION_PAUSE), (std::vector<int>{KEY_PAUSE, KEY_P})) << c.line;
    }
    // Several bad lines still make one warning.
    Settings s;
    s.keys[ACTION_UP] = "Nope";
    s.keys[ACTION_DOWN] = "Nada";
    testing::internal::CaptureStderr();
    apply_settings(s);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(ControlsTest, TheShipObeysReboundKeys) {
    Settings s;
    s.keys[ACTION_UP] = "W";
    s.keys[ACTION_DOWN] = "S";
    s.keys[ACTION_LEFT] = "A";
    s.keys[ACTION_RIGHT] = "D";
    s.keys[ACTION_FIRE] = "Space";
    apply_settings(s);
    // Up is negative y. A diagonal gets the full 0.7 on both axes rather than a shortened vector,
    // as S+D shows.
    const struct {
        const char *name;
        std::vector<int> keys;
        double vx, vy;
        bool fires;
    } cases[] = {
        {"W", {KEY_W}, 0, -0.7, false},
        {"S+D", {KEY_S, KEY_D}, 0.7, 0.7, false},
        {"A", {key_named("A")}, -0.7, 0, false},
        {"old arrows do nothing", {KEY_UP, KEY_LEFT}, 0, 0, false},
        {"Space fires", {key_named("Space")}, 0, 0, true},
        {"Control no longer fires", {KEY_LCONTROL, KEY_RCONTROL}, 0, 0, false},
    };
    frame_time = 0.05;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Lets go of the keys pressed for the row before, which would otherwise add to this row's
        // movement.
        headless::reset();
        for (int k : c.keys) headless::press(k, 1);
        place_ship(0.5, 1.0);
        // Clears any wait left by an earlier shot, so that a row expected to fire is not held back
        // by it.
        ship_->next_fire = 0;
        // Shots of earlier rows may still be in the list, so firing is judged by growth and not by
        // an absolute count.
        int shots_before = projectile_list.count;
        ship_->update();
        EXPECT_DOUBLE_EQ(ship_->vx, c.vx);
        EXPECT_DOUBLE_EQ(ship_->vy, c.vy);
        EXPECT_EQ(projectile_list.count > shots_before, c.fires);
    }
}

TEST_F(ControlsTest, PressesOfEveryKeyOfAnActionCount) {
    Settings s;
    s.keys[ACTION_PAUSE] = "F5, Tab";
    apply_settings(s);
    headless::reset();
    // Throws away presses counted before this point; taking them empties the count, as the second
    // take below confirms.
    take_command_presses(CMD_PAUSE);
    // Five taps, of which three count: F5, Tab and F5 again. P and Pause lost their role when the
    // line replaced the defaults. All the taps come before the first take, so presses have to add
    // up rather than be kept as a single flag.
    for (int k : {key_named("F5"), key_named("Tab"), key_named("F5"), KEY_P, KEY_PAUSE}) {
        headless::press(k, 1);
        headless::press(k, 0);
    }
    EXPECT_EQ(take_command_presses(CMD_PAUSE), 3);
    EXPECT_EQ(take_command_presses(CMD_PAUSE), 0);

    // The same Settings object is used again, so the pause line is applied a second time together
    // with the menu line.
    s.keys[ACTION_MENU] = "Backspace";
    apply_settings(s);
    headless::press(KEY_ESC, 1);
    EXPECT_FALSE(command_held(CMD_MENU));
    headless::press(key_named("Backspace"), 1);
    EXPECT_TRUE(command_held(CMD_MENU));
    // Escape and Backspace are still down here, and this fixture's TearDown does not itself
    // release them.
    headless::reset();
}

TEST_F(ControlsTest, DisplayFrameAndSoundSettingsReachTheBinding) {
    // The display values stand in the order windowed, scale, capped, smooth, frame_rate. The one
    // setting frame_cap decides two of them: 0 gives capped 0 and rate 0, 50 gives capped 1 and
    // rate 50, and the default gives capped 1 with rate 0.
    const struct {
        const char *name;
        void (*change)(Settings &);
        DisplaySettings display;
        SoundLevels sound;
    } cases[] = {
        {"defaults", [](Settings &) {}, {0, 0, 1, 0, 0}, {100, 100}},
        {"window x2 smooth", [](Settings &s) { s.windowed = 1, s.scale = 2, s.smooth = 1; },
         {1, 2, 1, 1, 0}, {100, 100}},
        {"cap off", [](Settings &s) { s.frame_cap = 0; }, {0, 0, 0, 0, 0}, {100, 100}},
        {"cap 50", [](Settings &s) { s.frame_cap = 50; }, {0, 0, 1, 0, 50}, {100, 100}},
        {"quiet", [](Settings &s) { s.music = 0, s.effects = 45; }, {0, 0, 1, 0, 0}, {0, 45}},
    };
    for (const auto &c : cases) {
        Settings s;
        c.change(s);
        // No row expects a 9, so a field that apply_settings fails to write shows up as a mismatch
        // instead of passing on an old value.
        display_settings = {9, 9, 9, 9, 9};
        apply_settings(s);
        EXPECT_EQ(display_settings.windowed, c.display.windowed) << c.name;
        EXPECT_EQ(display_settings.scale, c.display.scale) << c.name;
        EXPECT_EQ(display_settings.capped, c.display.capped) << c.name;
        EXPECT_EQ(display_settings.smooth, c.display.smooth) << c.name;
        EXPECT_EQ(display_settings.frame_rate, c.display.frame_rate) << c.name;
        EXPECT_EQ(sound_levels.music, c.sound.music) << c.name;
        EXPECT_EQ(sound_levels.effects, c.sound.effects) << c.name;
    }
}

}  // namespace

namespace {

TEST_F(ControlsTest, TheCommandLineOverridesTheFileForTheRun) {
    // Each row starts from the same file settings: windowed, scale 3, cap 50. An option changes
    // its own field and leaves the others: -nocap clears capped, yet the rate of 50 stays.
    const struct {
        std::vector<const char *> args;
        DisplaySettings expected;
    } cases[] = {
        {{}, {1, 3, 1, 0, 50}},
        {{"-fullscreen"}, {0, 3, 1, 0, 50}},
        {{"-scale", "0"}, {1, 0, 1, 0, 50}},
        {{"-nocap", "-smooth"}, {1, 3, 0, 1, 50}},
    };
    for (const auto &c : cases) {
        Settings s;
        s.windowed = 1, s.scale = 3, s.frame_cap = 50;
        // The file's settings go in first and the options on top. Repeating this for each row also
        // wipes out what the previous row's options changed.
        apply_settings(s);
        std::vector<char *> argv = {const_cast<char *>("shooter")};
        for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
        CommandLine options;
        // parse_command_line returns the problem as text, so an empty string means the options
        // were accepted. The first argument is the program's name, as in a real argv.
        ASSERT_EQ(parse_command_line(int(argv.size()), argv.data(), &options), "");
        apply_display_options(options);
        SCOPED_TRACE(c.args.empty() ? "no options" : c.args[0]);
        EXPECT_EQ(display_settings.windowed, c.expected.windowed);
        EXPECT_EQ(display_settings.scale, c.expected.scale);
        EXPECT_EQ(display_settings.capped, c.expected.capped);
        EXPECT_EQ(display_settings.smooth, c.expected.smooth);
        EXPECT_EQ(display_settings.frame_rate, c.expected.frame_rate);
    }
}

}  // namespace
