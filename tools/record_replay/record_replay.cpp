// Records a replay of the real game, played by the test autopilot through
// the headless binding: record_replay DATA_DIR OUT.rpl KIND, where KIND is
//   menu   the title menu's W + digit, play, Escape to the menu, Resume, play
//   boss   level 1 from its start to past its boss (many particles)
//   death  level 2 by a slow pilot: deaths and restarts at the checkpoint
//   nuke   level 2 until the pilot has taken its nuke and the blast has gone off
// Every kind ends with X, as a player quits. tools/record_replays.sh makes all.
#include "core/world.h"
#include "game/item.h"
#include "game/nuke.h"
#include "game/object.h"
#include "game/player.h"
#include "shell/shell.h"
#include "game/wave_format.h"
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

// The pilot alone may pass the nuke by for a wave; steering straight at it
// once it shows makes the run sure to hold a blast.
void steer_to_nuke() {
    player_type *ship = the_player;
    if (!ship || !ship->alive) return;
    for (int i = 0; i < item_list.count; i++) {
        auto item = dynamic_cast<item_type *>(item_list.items[i]);
        if (!item || item->kind != kind_nuke || item->x > view_width) continue;
        headless::press(KEY_UP, item->y < ship->y - 0.02);
        headless::press(KEY_DOWN, item->y > ship->y + 0.02);
        headless::press(KEY_LEFT, item->x < ship->x - 0.02);
        headless::press(KEY_RIGHT, item->x > ship->x + 0.02);
        return;
    }
}

int nuke_went_off() {
    for (int i = 0; i < world_list.count; i++) {
        auto nuke = dynamic_cast<nuke_type *>(world_list.items[i]);
        if (nuke && nuke->done) return 1;
    }
    return 0;
}

int nuke_run() {
    const int most = 300 * 1000 / frame_ms;   // the nuke shows at script second 101, real 202
    int i = 0;
    for (; i < most && !nuke_went_off() && !quit_requested; i++) {
        autopilot::steer();
        steer_to_nuke();
        main_loop_turn();
    }
    if (i == most || quit_requested) {
        fprintf(stderr, "record_replay: the pilot never set off the nuke\n");
        return 0;
    }
    turns(3);
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: record_replay DATA_DIR OUT.rpl menu|boss|death|nuke\n");
        return 2;
    }
    std::string kind = argv[3];
    std::vector<std::string> args = {"record_replay", "-record", argv[2]};
    if (kind == "boss") args.insert(args.end(), {"-warp", "1"});
    else if (kind == "death" || kind == "nuke") args.insert(args.end(), {"-warp", "2"});
    else if (kind != "menu") {
        fprintf(stderr, "record_replay: no run called %s\n", argv[3]);
        return 2;
    }
    autopilot::start_game_in(argv[1], frame_ms, args);
    if (kind == "menu") menu_run();
    else if (kind == "boss") boss_run();
    else if (kind == "death") death_run();
    else if (!nuke_run()) return 1;
    headless::press(KEY_X, 1);
    while (!quit_requested) main_loop_turn();
    int status = end_game();
    printf("%s (%d turns)\n", replay::last_message().c_str(), headless::presented_frames());
    return status;
}
