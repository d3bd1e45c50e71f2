// The shared state of the game in progress, and the level tunes.
#include "game/campaign.h"

#include "render/data_dir.h"

#include <cstdio>
#include <string>

// Holds the progress shared between levels and the main loop, and owns the single loaded tune.
// play_tune and reset_campaign both go through stop_tune, which ends playback before destroying
// the tune and clearing the pointer, so no second tune is held and none is destroyed twice.
// wait_seconds keeps window messages flowing while a pause runs.
int level_number = 0;
int screen_changed = 1;
int quit_requested = 0;
int campaign_completed = 0;
Tune *current_tune = nullptr;
double wind_stop_time = 0.0;
int saved_score = 0;
int practice_run = 0;

void reset_campaign() {
    level_number = 0;
    screen_changed = 1;
    quit_requested = 0;
    campaign_completed = 0;
    if (current_tune) stop_tune();
    wind_stop_time = 0;
    saved_score = 0;
    practice_run = 0;
}

void prepare_tunes() {
    char name[32];
    for (int level = 0;; level++) {
        snprintf(name, sizeof name, "level%i.mid", level);
        std::string path = data_file(name);
        if (!file_readable(path.c_str())) break;
        prepare_tune(path.c_str());
    }
    prepare_tune(data_file("credits.mid").c_str());
}

void stop_tune() {
    play_midi(nullptr, 0);
    if (current_tune) destroy_midi(current_tune);
    current_tune = nullptr;
}

void play_tune(const char *name) {
    stop_tune();
    char numbered[32];
    if (!name) {
        snprintf(numbered, sizeof numbered, "level%i.mid", level_number);
        // This points into `numbered`, which is declared outside the block so that it still exists
        // when data_file reads the name below.
        name = numbered;
    }
    current_tune = load_midi(data_file(name).c_str());
    if (current_tune) play_midi(current_tune, 1);
}

void wait_seconds(double seconds, wait_turn_work each_turn) {
    double start = clock_ms() / 1000.0;
    while (clock_ms() / 1000.0 < start + seconds && !close_requested()) {
        pump_messages();
        if (each_turn) each_turn();
        idle(1);
        mark_wait_turn();
    }
}
