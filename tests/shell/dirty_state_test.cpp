// A game leaves nothing behind for the next: after each thing that dirties
// the game's state (a death and a checkpoint restart, a timed playback, a
// rebound key, a visit to Options, a finished campaign with its best-score
// entry, the pad), the kept replays still play back to their recorded
// summary, all in one process.
#include "core/controls.h"
#include "game/campaign.h"
#include "game/player.h"
#include "headless/autopilot.h"
#include "headless/game_start.h"
#include "headless/headless.h"
#include "render/pad.h"
#include "replay/replay.h"
#include "shell/best_scores_screen.h"
#include "shell/shell.h"
#include "shell/user_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kept = std::string(FIXTURE_DIR) + "/../replays/";

// Plays `path` as the program does; what the replay layer said at the end.
std::string play_back(const std::vector<std::string> &args) {
    headless::reset();
    headless::start_game_in(DATA_DIR, args);
    for (int turns = 0; !quit_requested && turns < 100000; turns++) main_loop_turn();
    end_game();
    return replay::last_message();
}

void turns(int n) {
    for (int i = 0; i < n && !quit_requested; i++) main_loop_turn();
}

void tap(int *t, int code, int gap) {
    headless::key_at(*t += gap, code, 1);
    headless::key_at(*t += 50, code, 0);
}

// The player's folders in a temporary one for the test, put back after.
struct PlayerFolders {
    std::string dir;
    std::vector<std::pair<const char *, std::string>> saved;
    PlayerFolders() {
        char name[] = "/tmp/dirty_state_test.XXXXXX";
        dir = mkdtemp(name) ? name : "/tmp";
        for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char *was = getenv(v);
            saved.push_back({v, was ? std::string("=") + was : ""});
            setenv(v, (dir + "/" + v).c_str(), 1);
        }
    }
    ~PlayerFolders() {
        for (auto &[v, was] : saved)
            if (was.empty()) unsetenv(v);
            else setenv(v, was.c_str() + 1, 1);
        std::filesystem::remove_all(dir);
    }
};

struct Dirt {
    const char *name;
    std::function<void()> make;
};

TEST(DirtyState, TheKeptReplaysMatchAfterEverythingThatDirtiesTheState) {
    PlayerFolders folders;
    const std::vector<Dirt> dirt = {
        {"a death and a checkpoint restart", [] { play_back({"unit_tests", "-playdemo", kept + "death.rpl"}); }},
        {"a timed playback", [] { play_back({"unit_tests", "-timedemo", kept + "nuke.rpl"}); }},
        {"a rebound key",
         [] {
             autopilot::start_game_in(DATA_DIR, 16, {"unit_tests", "-warp", "2"});
             bind_key(ACTION_FIRE, key_named("Space"));
             bind_key(ACTION_UP, key_named("W"));
             headless::press(key_named("Space"), 1);
             turns(300);
         }},
        {"a visit to Options",
         [] {
             headless::reset();
             headless::start_game_in(DATA_DIR);
             turns(20);
             int t = headless::now_ms();
             for (int i = 0; i < 4; i++) tap(&t, KEY_DOWN, 1500);
             tap(&t, KEY_ENTER, 1500);
             for (int i = 0; i < 3; i++) tap(&t, KEY_DOWN, 150);   // music
             tap(&t, KEY_LEFT, 150);
             tap(&t, KEY_ESC, 150);
             while (headless::now_ms() < t + 1500 && !quit_requested) main_loop_turn();
             EXPECT_EQ(sound_levels.music, 90) << "the visit did not reach the music line";
         }},
        {"a finished campaign and its best score",
         [] {
             autopilot::Run run;
             autopilot::start_game_in(DATA_DIR, 40);
             autopilot::warp_to_level(run, 6);
             while (!quit_requested && autopilot::virtual_seconds() < 600) {
                 the_player->health = 1e6;
                 autopilot::steer();
                 main_loop_turn();
             }
             int t = headless::now_ms() + 2000;
             for (char c : std::string("Dirt\r")) headless::type_at(t += 50, (unsigned char)c);
             headless::type_at(t + 2000, ' ');
             ASSERT_TRUE(campaign_completed);
             record_best_score();
         }},
        {"the pad",
         [] {
             autopilot::start_game_in(DATA_DIR, 16, {"unit_tests", "-warp", "1"});
             engine::PadReading pad{};
             pad.connected = 1, pad.stick_y = 30000, pad.a = 1;
             headless::set_pad(pad);
             turns(200);
             // Start pauses and resumes; then the pad is pulled out.
             int t = headless::now_ms();
             for (int start : {1, 0, 1, 0}) {
                 pad.start = start;
                 headless::pad_at(t += 100, pad);
             }
             headless::pad_at(t += 100, engine::PadReading{});
             while (headless::now_ms() < t + 200 && !quit_requested) main_loop_turn();
         }},
    };
    for (const Dirt &d : dirt) {
        SCOPED_TRACE(d.name);
        d.make();
        for (const char *name : {"menu.rpl", "boss.rpl"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(play_back({"unit_tests", "-playdemo", kept + name}), "replay matches");
        }
    }
    reset_program_settings();
}

}  // namespace
