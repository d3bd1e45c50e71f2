// The entry point shared by both programs: start-up in a fixed order, the
// command line, the tunes, and the main loop.
#include "core/controls.h"
#include "core/resources.h"
#include "core/world.h"
#include "shell/best_scores_screen.h"
#include "game/difficulty.h"
#include "game/level.h"
#include "shell/menu.h"
#include "game/play.h"
#include "shell/new_game.h"
#include "shell/replay_summary.h"
#include "shell/shell.h"
#include "shell/user_settings.h"
#include "render/data_dir.h"
#include "replay/replay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int menu_active = 1;

// Main-loop state that lives across turns; reset_main_loop puts it all back.
// Each keeps a name of its own, as the lines that read the Escape key use them.
static double previous_time;
static int escape_was_down;
static int turns;   // of the main loop since the game began: a replay's frame count

void reset_main_loop() {
    menu_active = 1;
    previous_time = 0;
    escape_was_down = 0;
    turns = 0;
}

void parse_command_line(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-warp") == 0 && i + 1 < argc) {
            level_number = atoi(argv[i + 1]);
            menu_active = 0;
        } else if (strcmp(argv[i], "-difficulty") == 0) {
            // For this run only: settings.ini keeps its own.
            if (i + 1 >= argc || !difficulty_from_name(argv[i + 1], &current_difficulty))
                fprintf(stderr, "-difficulty wants easy, normal or hard; ignored\n");
            else i++;
        }
    }
}

// `-data DIR`: read the data from DIR instead of the compiled-in folder (or
// the working directory when none was compiled in).
void parse_data_option(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-data") != 0) continue;
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            fprintf(stderr, "-data wants a folder; ignored\n");
            continue;
        }
        set_data_dir(argv[++i]);
    }
}

// A whole number from 0 to 64 (larger would not fit any desktop), or -1.
static int parse_scale(const char *text) {
    char *end = nullptr;
    long n = strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 0 || n > 64) return -1;
    return int(n);
}

void parse_display_options(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (strcmp(a, "-window") == 0) display_settings.windowed = 1;
        else if (strcmp(a, "-fullscreen") == 0) display_settings.windowed = 0;
        else if (strcmp(a, "-nocap") == 0) display_settings.capped = 0;
        // A timed playback runs as fast as frames can be drawn.
        else if (strcmp(a, "-timedemo") == 0) display_settings.capped = 0, instant_fades = 1;
        else if (strcmp(a, "-smooth") == 0) display_settings.smooth = 1;
        else if (strcmp(a, "-scale") == 0) {
            int n = i + 1 < argc ? parse_scale(argv[i + 1]) : -1;
            if (n < 0) {
                fprintf(stderr, "-scale wants a whole number from 0 to 64; ignored\n");
                continue;
            }
            display_settings.scale = n;
            i++;
        }
    }
}

void main_loop_turn() {
    replay::mark_frame();
    turns++;
    now = clock_ms() / 1000.0;
    frame_time = now - previous_time;
    if (frame_time > 0.05) frame_time = 0.05;
    previous_time = now;

    // Closing the window is the desktop's way of pressing X.
    if (key[KEY_X] || close_requested()) quit_requested = 1;

    // The pad's B goes back from the menu to the game, as Escape does.
    int escape_down = action_held(ACTION_MENU) || (menu_active && menu_held(MENU_BACK));
    if (escape_down && !escape_was_down && level_number != 0) {
        menu_active = !menu_active;
        screen_changed = 1;
        fade_screen(FADE_OUT, menu_active ? 0.5 : 1.0);
    }
    escape_was_down = escape_down;

    int changed_before = screen_changed;
    if (menu_active || level_number == 0) menu_frame();
    else play_frame();

    if (wind_stop_time < now) {
        stop_sample(snd_wind_loop);
        wind_stop_time = 0;
    }
    if (changed_before) screen_changed = 0;
}

void begin_main_loop() {
    previous_time = clock_ms() / 1000.0;
    escape_was_down = 0;
}

void run_main_loop() {
    begin_main_loop();
    while (!quit_requested) main_loop_turn();
}

void start_up(int argc, char **argv) {
    // The game a fresh process starts: the title at settings.ini's
    // difficulty. The command line then changes it for the run: a warp, its
    // own difficulty, a replay's start and seed, instant fades.
    new_game({0, difficulty_setting, 1});
    parse_data_option(argc, argv);
    parse_display_options(argc, argv);
    open_display(screen_width, screen_height);
    open_audio();
    load_sounds();
    load_font();
    parse_command_line(argc, argv);
    start_replay_options(argc, argv);
    load_pictures();
    if (!menu_active && level_number != 0) start_level();
    play_tune(nullptr);
}

int end_game() { return replay::finish(game_summary(turns)); }

int game_main(int argc, char **argv) {
    start_up(argc, argv);
    run_main_loop();
    // A finished campaign offers its score to the table before the program
    // ends; a playback shows the run, it does not score it.
    if (campaign_completed && !close_requested() && !replay::playing()) record_best_score();
    return end_game();
}
