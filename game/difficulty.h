// How hard the game is: a few named quantities that Easy and Hard scale and
// Normal leaves exactly as they are. The values live in one table in
// difficulty.cpp; the game's code multiplies by them where each quantity is
// used.
#pragma once

enum difficulty_level { DIFFICULTY_EASY, DIFFICULTY_NORMAL, DIFFICULTY_HARD, DIFFICULTY_COUNT };

struct difficulty_values {
    double damage_taken;    // every hit on the ship is multiplied by this
    double fire_speed;      // speed of enemy and boss shots
    double fire_interval;   // time between enemy and boss shots (above 1: fewer shots)
    double boss_health;     // a boss's health when it arrives
    double pickup_chance;   // the chance that a destroyed enemy leaves a pick-up
};

// The difficulty of the game in play: new_game sets it, the chooser and
// the command line change it.
extern difficulty_level current_difficulty;

// The values of the game in play.
const difficulty_values &difficulty();
const difficulty_values &difficulty_of(difficulty_level level);
// Puts `values` in the table for `level` for the rest of the run: for tools
// that try values before they are written into the table.
void set_difficulty_values(difficulty_level level, const difficulty_values &values);
// The table's own values again, for every level.
void reset_difficulty_values();

// "easy", "normal", "hard": the word kept in settings.ini, replays and the
// best scores.
const char *difficulty_name(difficulty_level level);
// "Easy", "Normal", "Hard": the word on screens.
const char *difficulty_label(difficulty_level level);
// The level named by `name` (as difficulty_name writes it); 0 for a name
// it does not know, leaving *level alone.
int difficulty_from_name(const char *name, difficulty_level *level);
