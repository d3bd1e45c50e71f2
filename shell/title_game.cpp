// New game from the title: a fresh game, its kept replay, its end.
#include "shell/title_game.h"

#include "game/assists.h"
#include "game/campaign.h"
#include "game/difficulty.h"
#include "game/level.h"
#include "render/engine.h"
#include "render/live_input.h"
#include "replay/replay.h"
#include "shell/difficulty_chooser.h"
#include "shell/new_game.h"
#include "shell/practice.h"
#include "shell/replay_summary.h"
#include "shell/shell.h"
#include "shell/user_settings.h"
#include "user/kept_replays.h"

// Starts, ends and restarts the games begun at the title. answer_title_request takes the pending
// request, closes the game being recorded and either leaves a fresh game behind or goes on to
// begin_title_game. That draws one seed, gives it to both new_game and the recording, and notes
// the start in title_start so that a later try again can repeat it.
void begin_title_game(const TitleStart &start) {
    difficulty_level difficulty = current_difficulty;
    unsigned seed = live_start_seed();
    new_game({0, difficulty, seed}, assist_setting);
    std::string path = new_kept_replay_path();
    if (!path.empty()) {
        replay::begin_recording(path, game_version, start.level, seed, difficulty_name(difficulty));
        replay::record_assists(current_assists.speed, current_assists.invincible);
        replay::record_start(start.at_boss, 1);
    }
    // What a playback's start-up does with the header, in the same order.
    title_start = start;
    practice_run = is_practice_start(start);
    level_number = start.level;
    menu_active = 0;
    start_level();
    if (start.at_boss) start_at_boss_checkpoint();
    begin_noting_progress();
    begin_main_loop();
}

std::string finish_title_game() {
    if (!replay::recording() || !replay::from_title()) return "";
    std::string path = replay::recording_path();
    if (replay::finish(game_summary(main_loop_turns())) != 0) return "";
    // Keeps what follows the last slash: a/b/c gives c, and a path without a slash is returned
    // whole.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void prune_title_games() {
    if (!replay::playing()) prune_kept_replays();
}

void answer_title_request() {
    int request = title_request;
    TitleStart start = request == TITLE_TRY_AGAIN ? title_start : requested_start;
    // Cleared before any return, so that one request is answered only once; its kind and start
    // were copied above.
    title_request = TITLE_NO_REQUEST;
    if (request == TITLE_NO_REQUEST) return;
    if (replay::playing()) {
        // Only a kept replay's playback gets here: its game ended here.
        quit_requested = 1;
        return;
    }
    if (replay::from_title()) {
        finish_title_game();
        prune_title_games();
    }
    if (request == TITLE_BACK || request == TITLE_CHOOSE) {
        // Both choices go back to the difficulty of the settings, while try again keeps
        // current_difficulty. If the player goes on from here, begin_title_game draws another
        // seed.
        new_game({0, difficulty_setting, live_start_seed()}, assist_setting);
        if (request == TITLE_BACK) return;
        // The choosers open at once, as from the title.
        if (!choose_difficulty() || !choose_start(&start)) return;
    }
    fade_screen(FADE_OUT, 1.0);
    begin_title_game(start);
}
