// Replays keep the game's commands, not device keys: a game recorded with
// the player's own keys (Space to fire, F1 to pause, a key rebound on the
// Options screen) plays back in a process that has none of them.
#include "core/controls.h"
#include "headless/autopilot.h"
#include "headless/game_start.h"
#include "headless/headless.h"
#include "replay/replay.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Laser shots heard so far: the ship fired.
int shots_heard() {
    int n = 0;
    for (const auto &call : headless::sound_log())
        if (call.op == "play_sample" && call.name.find("laser2") != std::string::npos) n++;
    return n;
}

// A key tapped `gap` ms after *t, let go 50 ms later. The title reads its
// arrows as held over frames, so taps there leave time for its fades.
void tap(int *t, int code, int gap = 150) {
    headless::key_at(*t += gap, code, 1);
    headless::key_at(*t += 50, code, 0);
}

void turns(int n) {
    for (int i = 0; i < n && !quit_requested; i++) main_loop_turn();
}

// Runs `body` in a process of its own (a recording and its playback each
// start as the program does) with its own config folder; its exit status.
template <typename Body>
int in_child(const std::string &config, Body body) {
    pid_t child = fork();
    if (child == 0) {
        alarm(120);   // a script that goes astray must not hang the tests
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        _exit(body());
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Plays `path` back with the default keys; 0 when it matches and the ship
// was heard firing at least `shots` times.
int play_back(const std::string &path, int shots) {
    headless::reset();
    headless::start_game_in(DATA_DIR, {"unit_tests", "-playdemo", path});
    int n = 0;
    while (!quit_requested && n++ < 100000) main_loop_turn();
    if (end_game() != 0) return 2;
    if (replay::last_message() != "replay matches") return 3;
    return shots_heard() >= shots ? 0 : 4;
}

TEST(ReplayCommands, AFireKeyOfThePlayersOwnFiresWhileRecordedAndPlayedBack) {
    const std::string dir = testing::TempDir() + "replay_commands_fire/";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "space.rpl";
    int recorded = in_child(dir + "recorder", [&] {
        autopilot::start_game_in(DATA_DIR, 16, {"unit_tests", "-record", path, "-warp", "1"});
        bind_key(ACTION_FIRE, key_named("Space"));
        headless::press(key_named("Space"), 1);
        turns(200);
        const int shots = shots_heard();
        headless::press(KEY_X, 1);
        turns(100000);
        if (end_game() != 0) return 2;
        return shots > 0 ? 0 : 5;
    });
    ASSERT_EQ(recorded, 0) << "5: Space fired nothing while recorded";
    EXPECT_EQ(in_child(dir + "viewer", [&] { return play_back(path, 1); }), 0)
        << "3: did not match; 4: no shots in the playback";
    std::filesystem::remove_all(dir);
}

// The Options screen visited while recording: Pause rebound to F1 (a key
// the old recordings could not keep), then a game paused and resumed with it.
TEST(ReplayCommands, ARebindingOnTheOptionsScreenPlaysBack) {
    const std::string dir = testing::TempDir() + "replay_commands_options/";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "options.rpl";
    int recorded = in_child(dir + "recorder", [&] {
        autopilot::start_game_in(DATA_DIR, 16, {"unit_tests", "-record", path});
        turns(20);
        int t = headless::now_ms();
        for (int i = 0; i < 4; i++) tap(&t, KEY_DOWN, 1500);   // Options
        tap(&t, KEY_ENTER, 1500);
        for (int i = 0; i < 10; i++) tap(&t, KEY_DOWN);    // the Pause line
        tap(&t, KEY_ENTER);
        tap(&t, key_named("F1"));
        tap(&t, KEY_ESC);                                  // back to the title
        for (int i = 0; i < 4; i++) tap(&t, KEY_UP, 1500);  // New game
        tap(&t, KEY_ENTER, 1500);
        tap(&t, KEY_ENTER, 1500);                          // Normal
        while (headless::now_ms() < t + 1500 && !quit_requested) main_loop_turn();
        const int f1 = action_keys[ACTION_PAUSE][0] == key_named("F1");
        turns(120);
        t = headless::now_ms();
        tap(&t, key_named("F1"));                          // pause
        tap(&t, key_named("F1"));                          // and resume
        for (int i = 0; i < 200; i++) {
            autopilot::steer();
            main_loop_turn();
        }
        const int level = level_number;
        headless::press(KEY_X, 1);
        turns(100000);
        if (end_game() != 0) return 2;
        return f1 && level == 1 ? 0 : 6;
    });
    ASSERT_EQ(recorded, 0) << "6: the recording did not rebind Pause or start level 1";
    EXPECT_EQ(in_child(dir + "viewer", [&] { return play_back(path, 0); }), 0) << "3: did not match";
    std::filesystem::remove_all(dir);
}

}  // namespace
