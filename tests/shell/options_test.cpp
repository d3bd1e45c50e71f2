// The Options screen driven by scripted keys: moving between rows, values
// changing within their ranges, volumes reaching the mixer while the screen
// is open, keys rebound (swapped, cancelled), settings.ini written on leaving
// only after a change, and no pictures shown while nothing changes.
#include "core/controls.h"
#include "core/world.h"
#include "effects/comfort.h"
#include "game/assists.h"
#include "shell/menu.h"
#include "shell/new_game.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/user_settings.h"
#include "headless/headless.h"
#include "render/engine.h"
#include "tests/game_fixture.h"
#include "tests/text_files.h"
#include "user/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct OptionsTest : ::testing::Test {
    std::string config;
    config_home_override config_home;
    int t = 0;   // when the next scripted key goes down

    void SetUp() override {
        fixture::start_game(fixture::make_data_dir());
        reset_program_settings();
        // The player's folder is a fresh temporary one.
        char name[] = "/tmp/options_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        config = name;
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
        headless::key_at(t, code, 1);
        headless::key_at(t + 30, code, 0);
        t += 60;
    }
    void taps(const std::vector<int> &codes) {
        for (int c : codes) tap(c);
    }
    // Runs the screen over the scripted keys, then Escape.
    void run() {
        tap(KEY_ESC);
        show_options();
    }
    static std::vector<int> keys_of(action a) {
        std::vector<int> keys;
        for (int k : action_keys[a])
            if (k >= 0) keys.push_back(k);
        return keys;
    }
};

// Up/Down move between rows and stop at the ends; Left/Right (and Enter on a
// value) change the highlighted value one step, within its range.
TEST_F(OptionsTest, ArrowsMoveAndChangeValuesWithinTheirRanges) {
    struct Case {
        const char *name;
        std::vector<int> keys;
        int windowed, scale, capped, frame_rate, music, effects;
    };
    const int U = KEY_UP, D = KEY_DOWN, L = KEY_LEFT, R = KEY_RIGHT, E = KEY_ENTER;
    const Case cases[] = {
        {"mode to window", {R}, 1, 0, 1, 0, 100, 100},
        {"mode back to full screen", {R, L}, 0, 0, 1, 0, 100, 100},
        {"Up at the top stays there", {U, U, R}, 1, 0, 1, 0, 100, 100},
        {"Enter changes a value", {E}, 1, 0, 1, 0, 100, 100},
        {"scale up twice", {D, R, R}, 0, 2, 1, 0, 100, 100},
        {"scale below fit", {D, L}, 0, 0, 1, 0, 100, 100},
        {"scale stops at its largest", {D, R, R, R, R, R, R, R, R}, 0, options_max_scale, 1, 0, 100, 100},
        {"cap to 30", {D, D, R}, 0, 0, 1, 30, 100, 100},
        {"cap to 144", {D, D, R, R, R, R}, 0, 0, 1, 144, 100, 100},
        {"cap off, and no further", {D, D, R, R, R, R, R, R, R}, 0, 0, 0, 0, 100, 100},
        {"cap below display", {D, D, L}, 0, 0, 1, 0, 100, 100},
        {"music down twice", {D, D, D, L, L}, 0, 0, 1, 0, 80, 100},
        {"music above 100", {D, D, D, R}, 0, 0, 1, 0, 100, 100},
        {"music to 0 and no lower", {D, D, D, L, L, L, L, L, L, L, L, L, L, L, L}, 0, 0, 1, 0, 0, 100},
        {"effects down", {D, D, D, D, L}, 0, 0, 1, 0, 100, 90},
        {"Left on a key line changes nothing", {D, D, D, D, D, L, R}, 0, 0, 1, 0, 100, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        display_settings = {0, 0, 1, 0, 0};
        sound_levels = {100, 100};
        taps(c.keys);
        run();
        EXPECT_EQ(display_settings.windowed, c.windowed);
        EXPECT_EQ(display_settings.scale, c.scale);
        EXPECT_EQ(display_settings.capped, c.capped);
        EXPECT_EQ(display_settings.frame_rate, c.frame_rate);
        EXPECT_EQ(sound_levels.music, c.music);
        EXPECT_EQ(sound_levels.effects, c.effects);
    }
}

// Each step of a volume reaches the mixer at once, while the screen is still
// open, not when it is left.
TEST_F(OptionsTest, VolumesReachTheMixerAtOnce) {
    taps({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_LEFT, KEY_LEFT, KEY_DOWN, KEY_LEFT});
    const int escape_at = t;
    headless::clear_sound_log();
    run();
    std::vector<std::pair<int, int>> levels;   // effects, music as set_volume got them
    for (const auto &call : headless::sound_log()) {
        if (call.op != "set_volume") continue;
        EXPECT_LT(call.at_ms, escape_at);
        levels.push_back({call.volume, call.pan});
    }
    const std::vector<std::pair<int, int>> expected = {
        {200, 255 * 90 / 100}, {200, 255 * 80 / 100}, {200 * 90 / 100, 255 * 80 / 100}};
    EXPECT_EQ(levels, expected);
}

// Enter on a key line, then a key: the action gets that key alone; a key
// another action had goes to that action in exchange for this one's old
// key; Escape cancels; the action's own key changes nothing.
TEST_F(OptionsTest, RebindingSwapsAKeyInUseAndEscapeCancels) {
    const int space = key_named("Space"), a_key = key_named("A");
    ASSERT_GE(space, 0);
    ASSERT_GE(a_key, 0);
    struct Case {
        const char *name;
        int row;   // action
        int code;  // -1: Escape
        std::vector<int> fire, up, pause;
    };
    const Case cases[] = {
        {"fire to a free key", ACTION_FIRE, space, {space}, {KEY_UP}, {KEY_PAUSE, KEY_P}},
        {"fire to Up: up gets Left Control", ACTION_FIRE, KEY_UP, {KEY_UP}, {KEY_LCONTROL}, {KEY_PAUSE, KEY_P}},
        {"up to P: pause gets Up in P's place", ACTION_UP, KEY_P, {KEY_LCONTROL, KEY_RCONTROL}, {KEY_P},
         {KEY_PAUSE, KEY_UP}},
        {"Escape cancels", ACTION_FIRE, -1, {KEY_LCONTROL, KEY_RCONTROL}, {KEY_UP}, {KEY_PAUSE, KEY_P}},
        {"its own key", ACTION_PAUSE, KEY_P, {KEY_LCONTROL, KEY_RCONTROL}, {KEY_UP}, {KEY_PAUSE, KEY_P}},
        {"a letter", ACTION_UP, a_key, {KEY_LCONTROL, KEY_RCONTROL}, {a_key}, {KEY_PAUSE, KEY_P}},
        // X quits and S takes a screenshot whatever is bound: they are passed over.
        {"X, then Space", ACTION_FIRE, KEY_X, {space}, {KEY_UP}, {KEY_PAUSE, KEY_P}},
        {"S, then Escape", ACTION_FIRE, KEY_S, {KEY_LCONTROL, KEY_RCONTROL}, {KEY_UP}, {KEY_PAUSE, KEY_P}},
    };
    set_default_controls();
    std::vector<int> defaults[ACTION_COUNT];
    for (int a = 0; a < ACTION_COUNT; a++) defaults[a] = keys_of(action(a));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set_default_controls();
        for (int i = 0; i < ROW_FIRST_ACTION + c.row; i++) tap(KEY_DOWN);
        tap(KEY_ENTER);
        tap(c.code >= 0 ? c.code : KEY_ESC);
        // A key the screen passes over leaves it waiting for the next one.
        if (c.code == KEY_X) tap(space);
        if (c.code == KEY_S) tap(KEY_ESC);
        run();
        EXPECT_EQ(keys_of(ACTION_FIRE), c.fire);
        EXPECT_EQ(keys_of(ACTION_UP), c.up);
        EXPECT_EQ(keys_of(ACTION_PAUSE), c.pause);
        // Every key the other actions had is still bound, to one action.
        for (int b = 0; b < ACTION_COUNT; b++) {
            if (b == c.row) continue;
            for (int k : defaults[b]) {
                int bound = 0;
                for (int a = 0; a < ACTION_COUNT; a++)
                    for (int code : action_keys[a]) bound += code == k;
                EXPECT_EQ(bound, 1) << "key " << k << " of action " << b;
            }
        }
    }
}

// Leaving writes settings.ini only after a change; what was changed is
// written, what the command line overrides for the run is not, and lines
// the game does not know are kept.
TEST_F(OptionsTest, LeavingSavesOnlyAChangeAndOnlyWhatChanged) {
    run();
    EXPECT_FALSE(std::filesystem::exists(settings_file())) << "nothing changed, nothing written";

    mkdir((config + "/shooter").c_str(), 0700);
    std::ofstream(settings_file()) << "[display]\nscale = 3\n[game]\nspeedrun = yes\n";
    display_settings.windowed = 1;   // as if -window were given for this run
    taps({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_LEFT, KEY_LEFT});   // music 80
    for (int i = 0; i < ROW_FIRST_ACTION + ACTION_FIRE - ROW_MUSIC; i++) tap(KEY_DOWN);
    tap(KEY_ENTER);
    tap(key_named("Space"));
    run();
    Settings s;
    ASSERT_EQ(read_settings(settings_file(), &s), 1) << read_text(settings_file());
    EXPECT_EQ(s.music, 80);
    EXPECT_EQ(s.effects, 100);
    EXPECT_EQ(s.scale, 3) << "a value the screen left alone keeps the file's";
    EXPECT_EQ(s.windowed, 0) << "the run's override is not the player's choice";
    EXPECT_EQ(s.keys[ACTION_FIRE], "Space");
    EXPECT_EQ(s.keys[ACTION_UP], "Up");
    const std::string text = read_text(settings_file());
    EXPECT_NE(text.find("speedrun = yes"), std::string::npos) << text;
}

// Like the title, the screen shows a picture when it changes and otherwise
// waits: a second with no key shows one picture, each change one more.
TEST_F(OptionsTest, PresentsOnlyWhenThePictureChanges) {
    int before = headless::presented_frames();
    t += 1000;
    run();
    EXPECT_EQ(headless::presented_frames() - before, 1);
    before = headless::presented_frames();
    taps({KEY_DOWN, KEY_RIGHT});
    t += 1000;
    run();
    EXPECT_EQ(headless::presented_frames() - before, 3);
}

// The title's Options entry opens the screen; an Escape held as the screen
// is left neither resumes the game in progress nor reaches the title.
TEST_F(OptionsTest, TheTitleEntryOpensTheScreenAndEscapeReturns) {
    level_number = 2;
    menu_active = 1;
    menu_selection = ENTRY_OPTIONS;
    screen_changed = 0;   // no fade in before the menu looks at Enter
    headless::press(KEY_ENTER, 1);
    headless::key_at(headless::now_ms() + 30, KEY_ENTER, 0);
    tap(KEY_RIGHT);   // full screen -> window
    headless::key_at(t, KEY_ESC, 1);
    headless::key_at(t + 500, KEY_ESC, 0);
    now = headless::now_ms() / 1000.0;
    menu_frame();
    EXPECT_EQ(display_settings.windowed, 1);
    EXPECT_EQ(screen_changed, 1);
    EXPECT_GE(headless::now_ms(), t + 500) << "the screen waits for Escape to be let go";
    main_loop_turn();
    EXPECT_EQ(menu_active, 1) << "the Escape that left Options must not resume the game";
    EXPECT_EQ(quit_requested, 0);
}

}  // namespace

namespace {

// The pad walks the screen as the arrows do: down to Music, right twice,
// then B leaves and the change is saved.
TEST_F(OptionsTest, ThePadNavigatesTheScreen) {
    int at = headless::now_ms() + 100;
    auto tap_pad = [&](void (*press)(PadReading *)) {
        PadReading down{}, up{};
        down.connected = up.connected = 1;
        press(&down);
        headless::pad_at(at, down);
        headless::pad_at(at + 30, up);
        at += 60;
    };
    sound_levels = {50, 100};
    for (int i = 0; i < 3; i++) tap_pad([](PadReading *r) { r->dpad_down = 1; });
    for (int i = 0; i < 2; i++) tap_pad([](PadReading *r) { r->dpad_right = 1; });
    tap_pad([](PadReading *r) { r->b = 1; });
    headless::key_at(at + 500, KEY_ESC, 1);   // a way out should the pad be ignored
    show_options();
    EXPECT_EQ(sound_levels.music, 70) << "Down three times reaches Music; Right twice adds 20";
    EXPECT_NE(read_text(settings_file()).find("music = 70"), std::string::npos) << "B leaves and saves";
}

}  // namespace

namespace {

// The comfort and assist rows below the keys: each value steps within its
// range by key or pad, takes effect (flashes at once, the assists for the
// game when the screen is left), and is saved.
TEST_F(OptionsTest, TheComfortAndAssistRowsChangeWithinTheirRangesAndAreSaved) {
    struct Case {
        const char *name;
        std::vector<int> keys;   // from the Flashes row
        int soft, speed, invincible;
        const char *saved;       // a line of settings.ini
    };
    const int U = KEY_UP, D = KEY_DOWN, L = KEY_LEFT, R = KEY_RIGHT, E = KEY_ENTER;
    const Case cases[] = {
        {"flashes soft", {R}, 1, 100, 0, "flashes = soft"},
        {"flashes soft by Enter", {E}, 1, 100, 0, "flashes = soft"},
        {"speed down to 80", {D, L, L}, 0, 80, 0, "speed = 80"},
        {"speed stops at 50", {D, L, L, L, L, L, L, L}, 0, 50, 0, "speed = 50"},
        {"speed stops at 100", {D, R}, 0, 100, 0, nullptr},
        {"invincible on", {D, D, R}, 0, 100, 1, "invincible = true"},
        // Back where it was: settings.ini is not written.
        {"invincible on and off", {D, D, R, L}, 0, 100, 0, nullptr},
        {"Up from speed reaches flashes", {D, U, L}, 1, 100, 0, "flashes = soft"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset_program_settings();
        new_game({});
        std::filesystem::remove(settings_file());
        for (int i = 0; i < ROW_FLASHES; i++) tap(KEY_DOWN);
        taps(c.keys);
        run();
        EXPECT_EQ(soft_flashes, c.soft);
        EXPECT_EQ(assist_setting.speed, c.speed);
        EXPECT_EQ(assist_setting.invincible, c.invincible);
        EXPECT_EQ(current_assists.speed, c.speed);
        EXPECT_EQ(current_assists.invincible, c.invincible);
        EXPECT_EQ(game_assisted, c.speed != 100 || c.invincible);
        if (c.saved) {
            EXPECT_NE(read_text(settings_file()).find(c.saved), std::string::npos) << read_text(settings_file());
        } else {
            EXPECT_FALSE(std::filesystem::exists(settings_file()));
        }
    }
    reset_program_settings();
    new_game({});
}

// Every row is reached from the top by Down, Back last, and Up walks back to
// the top: with the pad as with the keys.
TEST_F(OptionsTest, EveryRowIsReachedByKeysAndPad) {
    for (int pad : {0, 1}) {
        SCOPED_TRACE(pad ? "pad" : "keys");
        auto step = [&](int down) {
            if (!pad) return tap(down ? KEY_DOWN : KEY_UP);
            PadReading press{}, release{};
            press.connected = release.connected = 1;
            (down ? press.dpad_down : press.dpad_up) = 1;
            headless::pad_at(t, press);
            headless::pad_at(t + 30, release);
            t += 60;
        };
        // Down to the last value row: Right changes it.
        for (int i = 0; i < ROW_INVINCIBLE; i++) step(1);
        tap(KEY_RIGHT);
        run();
        EXPECT_EQ(assist_setting.invincible, 1);
        // Down past the end: Enter on Back leaves, no Escape needed.
        for (int i = 0; i < ROW_COUNT + 3; i++) step(1);
        tap(KEY_ENTER);
        show_options();
        // Down past the end and Up past the top: Right switches the mode.
        display_settings = {0, 0, 1, 0, 0};
        for (int i = 0; i < ROW_COUNT + 3; i++) step(1);
        for (int i = 0; i < ROW_COUNT + 3; i++) step(0);
        tap(KEY_RIGHT);
        run();
        EXPECT_EQ(display_settings.windowed, 1);
        reset_program_settings();
    }
    new_game({});
}

}  // namespace
