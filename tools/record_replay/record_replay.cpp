// Records a replay of the real game, played by the test autopilot through
// the headless binding: record_replay DATA_DIR OUT.rpl KIND, where KIND is
//   menu   the title menu's W + digit, play, Escape to the menu, Resume, play
//   boss   level 1 from its start to past its boss (many particles)
//   death  level 2 by a slow pilot: deaths and restarts at the checkpoint
// Every kind ends with X, as a player quits. tools/record_replays.sh makes all.
#include "game/shell.h"
#include "headless/autopilot.h"
#include "headless/headless.h"
#include "render/engine.h"
#include "replay/replay.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const int frame_ms = 20;

autopilot::Run run;

void turns(double seconds) {
    for (int i = 0; i < int(seconds * 1000 / frame_ms) && !quit_requested; i++) {
        autopilot::steer();
        main_loop_turn();
    }
}

// Holds `k` for a few frames, then lets it go for a few; the release is on
// the clock, because the menu waits for Enter to go up.
void tap(int k) {
    // The pilot's Control would confirm the menu's entry at once.
    for (int held : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_LCONTROL}) headless::press(held, 0);
    headless::press(k, 1);
    headless::key_at(headless::now_ms() + 4 * frame_ms, k, 0);
    for (int i = 0; i < 8; i++) main_loop_turn();
}

void menu_run() {
    turns(1);
    headless::press(KEY_W, 1);
    headless::type_at(headless::now_ms() + 3 * frame_ms, '3');
    main_loop_turn();
    headless::press(KEY_W, 0);
    turns(40);
    tap(KEY_ESC);
    tap(KEY_DOWN);   // New game -> Resume
    tap(KEY_ENTER);
    turns(20);
}

void boss_run() {
    // The level ends some seconds after its boss falls.
    int level = level_number;
    for (int i = 0; i < 400 * 1000 / frame_ms && level_number == level && !quit_requested; i++)
        turns(0.02);
    turns(3);
}

void death_run() {
    autopilot::set_lookahead(0.05);
    autopilot::set_reaction(0.6);
    turns(120);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: record_replay DATA_DIR OUT.rpl menu|boss|death\n");
        return 2;
    }
    std::string kind = argv[3];
    std::vector<std::string> args = {"record_replay", "-record", argv[2]};
    if (kind == "boss") args.insert(args.end(), {"-warp", "1"});
    else if (kind == "death") args.insert(args.end(), {"-warp", "2"});
    else if (kind != "menu") {
        fprintf(stderr, "record_replay: no run called %s\n", argv[3]);
        return 2;
    }
    autopilot::start_game_in(argv[1], frame_ms, args);
    if (kind == "menu") menu_run();
    else if (kind == "boss") boss_run();
    else death_run();
    headless::press(KEY_X, 1);
    while (!quit_requested) main_loop_turn();
    int status = end_game();
    printf("%s (%d turns)\n", replay::last_message().c_str(), headless::presented_frames());
    return status;
}
