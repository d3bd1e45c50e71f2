// One run of the campaign's levels by a mortal autopilot, and what each
// level of it came to.
#pragma once

#include "game/difficulty.h"

#include <map>
#include <string>
#include <vector>

const int place_bucket_s = 10;   // deaths and damage are told by the ten script seconds they fall in

struct level_result {
    int level = 0;
    int deaths = 0;
    double damage = 0;
    double boss_seen = -1;
    double completed = -1;   // virtual seconds from the level's start; -1: not within the limit
    int score = 0;
    std::vector<double> death_seconds;   // the script second of each death
    std::map<int, double> damage_places; // damage taken, by the first script second of its ten
};

struct run_settings {
    std::string data_dir;
    int from = 1, to = 5;
    int frame_ms = 33;
    double minutes = 10;   // a level not completed by then is left for the next
    unsigned seed = 1;
    difficulty_level difficulty = DIFFICULTY_NORMAL;
    double lookahead = 0.3, reaction = 0.15;
    int speed = 100;       // the speed assist, percent of real time
    int invincible = 0;    // the invincible assist
    int verbose = 0;       // each death and level on stderr as it happens
    int hits = 0;          // and each hit taken, with where the ship was and what was nearest
};

// Plays levels `from`..`to` in order at `settings.difficulty`, upgrades
// carried over as in a real game. Starts the game in this process: call it
// once per process.
std::vector<level_result> play_run(const run_settings &settings);

// "230-240 s: 4, 250-260 s: 12" from amounts keyed by the first script
// second of their ten, rounded to whole numbers; "-" for none.
std::string places_text(const std::map<int, double> &buckets);

// "m:ss.s", or "-" for a negative time.
std::string clock_text(double seconds);
