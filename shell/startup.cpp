// The entry point shared by both programs: start-up in a fixed order, the
// command line, the tunes, and the main loop.
#include "core/controls.h"
#include "effects/backdrop.h"
#include "effects/comfort.h"
#include "core/resources.h"
#include "core/world.h"
#include "shell/best_scores_screen.h"
#include "game/assists.h"
#include "game/difficulty.h"
#include "game/level.h"
#include "shell/menu.h"
#include "game/play.h"
#include "shell/new_game.h"
#include "shell/practice.h"
#include "shell/replay_summary.h"
#include "shell/shell.h"
#include "shell/title_game.h"
#include "shell/user_settings.h"
#include "render/data_dir.h"
#include "render/live_input.h"
#include "replay/replay.h"
#include "user/kept_replays.h"

#include <cstring>
#include <string>

int menu_active = 1;

// Main-loop state that lives across turns; reset_main_loop puts it all back.
// Each keeps a name of its own, as the lines that read the Escape key use them.
static double previous_time;
static int escape_was_down;
static int turns;   // of the main loop since the game began: a replay's frame count
// The game clock: `now` runs at the speed assist's share of clock_ms, from
// the reading and the `now` where the speed last changed. At 100 percent
// from 0 it is clock_ms / 1000 to the last bit.
struct GameClock {
    int base_ms;
    double base_now;
    int speed;
};
static GameClock game_clock = {0, 0, 100};

void reset_main_loop() {
    menu_active = 1;
    previous_time = 0;
    escape_was_down = 0;
    turns = 0;
    game_clock = {0, 0, 100};
}

// Seconds of game time at the clock reading `ms`.
static double game_seconds(int ms) {
    GameClock &c = game_clock;
    if (current_assists.speed != c.speed) {
        c.base_now += double(ms - c.base_ms) * c.speed / 100000.0;
        c.base_ms = ms;
        c.speed = current_assists.speed;
    }
    return c.base_now + double(ms - c.base_ms) * c.speed / 100000.0;
}

void apply_data_option(const CommandLine &options) {
    if (!options.data_dir.empty()) set_data_dir(options.data_dir.c_str());
}

void apply_display_options(const CommandLine &options) {
    if (options.windowed >= 0) display_settings.windowed = options.windowed;
    if (options.scale >= 0) display_settings.scale = options.scale;
    if (options.nocap) display_settings.capped = 0;
    if (options.smooth) display_settings.smooth = 1;
    // A timed playback runs as fast as frames can be drawn.
    if (options.timed) display_settings.capped = 0, instant_fades = 1;
}

void apply_game_options(const CommandLine &options) {
    if (options.warp_level) {
        level_number = options.warp_level;
        menu_active = 0;
    }
    if (options.difficulty_given) current_difficulty = options.difficulty;
}

void main_loop_turn() {
    replay::mark_frame();
    turns++;
    now = game_seconds(clock_ms());
    frame_time = now - previous_time;
    if (frame_time > 0.05) frame_time = 0.05;
    previous_time = now;

    // Closing the window is the desktop's way of pressing X.
    if (command_held(CMD_QUIT) || close_requested()) quit_requested = 1;

    // The pad's B goes back from the menu to the game, as Escape does.
    int escape_down = command_held(CMD_MENU) || (menu_active && command_held(CMD_BACK));
    if (escape_down && !escape_was_down && level_number != 0) {
        menu_active = !menu_active;
        // Control fires and confirms: held from play, it does not choose an
        // entry of the menu it opens.
        if (menu_active) confirm_was_down = command_held(CMD_CONFIRM);
        screen_changed = 1;
        fade_screen(FADE_OUT, menu_active ? 0.5 : 1.0);
    }
    escape_was_down = escape_down;

    int changed_before = screen_changed;
    if (menu_active || level_number == 0) {
        menu_frame();
    } else {
        play_frame();
        note_progress();
    }
    // A game that ends or begins here leaves nothing more of this turn: the
    // next one is the new game's first, as in its playback.
    if (title_request != TITLE_NO_REQUEST) {
        answer_title_request();
        return;
    }

    if (wind_stop_time < now) {
        stop_sample(snd_wind_loop);
        wind_stop_time = 0;
    }
    if (changed_before) screen_changed = 0;
}

bool take_over_playback(const std::string &path) {
    std::string to = !path.empty() ? path : !replay::take_over_path().empty() ? replay::take_over_path()
                                                                             : new_kept_replay_path();
    if (to.empty() || !replay::take_over(to)) return false;
    practice_run = 1;
    return true;
}

// The viewer's pause: the picture over the last frame shown, the replay
// standing still (no turn, no clock read) until the pause key again.
static void show_viewer_pause() {
    // The frame is put back after: a title that is not drawn again until it
    // changes must not keep the picture.
    Bitmap *frame = create_bitmap_ex(back_buffer->depth, back_buffer->w, back_buffer->h);
    if (frame) blit(back_buffer, frame, 0, 0, 0, 0, back_buffer->w, back_buffer->h);
    draw_sprite(back_buffer, bmp_pause, (back_buffer->w - bmp_pause->w) / 2,
                (back_buffer->h - bmp_pause->h) / 2);
    present_frame();
    if (frame) {
        blit(frame, back_buffer, 0, 0, 0, 0, back_buffer->w, back_buffer->h);
        destroy_bitmap(frame);
    }
    pump_messages();
    idle(10);
}

void main_loop_frame() {
    if (!replay::playing()) {
        main_loop_turn();
        return;
    }
    if (replay::take_viewer_keys()) take_over_playback("");
    if (replay::viewer_paused()) {
        show_viewer_pause();
        return;
    }
    int n = replay::viewer_speed();
    for (int i = 0; i < n && !quit_requested; i++) {
        replay::show_frames(i == n - 1);
        main_loop_turn();
    }
    replay::show_frames(true);
}

// What a watched replay may change of the program's own settings (its
// recorded Options screen, its difficulty and assists), put back after it.
struct ViewerSettings {
    DisplaySettings display;
    SoundLevels sound;
    int keys[ACTION_COUNT][keys_per_action];
    int pad;
    difficulty_level setting, current;
    assists assist;
    int soft;
};

static ViewerSettings viewer_settings() {
    ViewerSettings v;
    v.display = display_settings;
    v.sound = sound_levels;
    memcpy(v.keys, action_keys, sizeof v.keys);
    v.pad = pad_enabled;
    v.setting = difficulty_setting;
    v.current = current_difficulty;
    v.assist = assist_setting;
    v.soft = soft_flashes;
    return v;
}

static void put_back(const ViewerSettings &v) {
    display_settings = v.display;
    sound_levels = v.sound;
    apply_sound_levels();
    memcpy(action_keys, v.keys, sizeof v.keys);
    pad_enabled = v.pad;
    difficulty_setting = v.setting;
    current_difficulty = v.current;
    assist_setting = v.assist;
    soft_flashes = v.soft;
}

// The keys that stopped a playback are still down: the screen waits for
// them to go up, and drops what was typed meanwhile.
void let_go_of_keys() {
    while ((command_held(CMD_QUIT) || command_held(CMD_BACK) || command_held(CMD_MENU)) && !close_requested()) {
        pump_messages();
        idle(10);
        clock_ms();
    }
    while (keypressed()) readkey();
    for (command c : {CMD_MENU_UP, CMD_MENU_DOWN, CMD_CONFIRM, CMD_BACK, CMD_START, CMD_PAUSE})
        take_command_presses(c);
}

bool watch_kept_replay(const std::string &path) {
    replay::File file;
    std::string error;
    difficulty_level level;
    if (!replay::read_file(path, &file, &error) || file.program_version != game_version ||
        !difficulty_from_name(file.difficulty.c_str(), &level))
        return false;
    const ViewerSettings before = viewer_settings();
    assists recorded;
    recorded.speed = file.speed;
    recorded.invincible = file.invincible;
    // As the start-up of -playdemo: the recorded start, seed, difficulty and
    // assists, then the replay's input from its first clock read.
    fade_screen(FADE_OUT, 0.5);
    stop_tune();
    assist_setting = recorded;
    new_game({0, level, file.seed}, recorded);
    // The level starts inside the playback, as the start-up of -playdemo
    // starts it: its clock reads are the replay's.
    replay::begin_playback(file);
    take_recorded_start(file.from_title, file.start_level, file.at_boss);
    level_number = file.start_level;
    menu_active = level_number == 0;
    if (level_number != 0) {
        start_level();
        if (title_start.at_boss) start_at_boss_checkpoint();
    }
    play_tune(nullptr);
    begin_main_loop();
    while (!quit_requested) main_loop_frame();
    // Says how it went on standard output, or writes the game taken over.
    end_game();
    put_back(before);
    stop_tune();
    // The title as a fresh program has it, with a seed of its own for the
    // games played next.
    new_game({0, difficulty_setting, live_start_seed()}, assist_setting);
    begin_main_loop();
    let_go_of_keys();
    return true;
}
int main_loop_turns() { return turns; }

void begin_main_loop() {
    previous_time = game_seconds(clock_ms());
    escape_was_down = 0;
}

void run_main_loop() {
    begin_main_loop();
    while (!quit_requested) main_loop_frame();
}

void start_up(const CommandLine &options) {
    // The game a fresh process starts: the title at settings.ini's
    // difficulty. The command line then changes it for the run: a warp, its
    // own difficulty, a replay's start and seed, instant fades.
    new_game({0, difficulty_setting, 1}, assist_setting);
    apply_data_option(options);
    apply_display_options(options);
    open_display(screen_width, screen_height);
    open_audio();
    load_sounds();
    load_font();
    apply_game_options(options);
    start_replay_options(options);
    load_pictures();
    prepare_backdrops();
    prepare_tunes();
    if (!menu_active && level_number != 0) {
        start_level();
        if (replay::playing() && title_start.at_boss) start_at_boss_checkpoint();
    }
    play_tune(nullptr);
}

void start_up(int argc, char **argv) {
    CommandLine options;
    std::string error = parse_command_line(argc, argv, &options);
    if (!error.empty()) fatal_error("%s", error.c_str());
    start_up(options);
}

int end_game() {
    // A kept replay is the player's, not the run's: written without a word
    // on success, and its end is never the exit status.
    finish_title_game();
    prune_title_games();
    return replay::finish(game_summary(turns));
}

int end_run() {
    // A finished campaign offers its score to the table before the program
    // ends; a playback shows the run and practice is practice: neither scores.
    int scores = campaign_completed && !close_requested() && !replay::playing() && !practice_run;
    // A kept replay ends with the game, before the name is typed, and goes
    // into the table with its score; then the oldest kept ones go.
    std::string kept = finish_title_game();
    if (scores) record_best_score(kept);
    return end_game();
}

int game_main(const CommandLine &options) {
    start_up(options);
    run_main_loop();
    return end_run();
}
