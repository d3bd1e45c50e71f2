#include "game/difficulty.h"

#include <cstring>

difficulty_level current_difficulty = DIFFICULTY_NORMAL;

namespace {

// Normal is the game as it has always played: every value 1. Easy and Hard
// were chosen with tools/difficulty_report's table (bench/difficulty_table.sh):
// on Easy the casual pilot finishes every level with at most 3 deaths, each
// within 7 minutes; on Hard the skilled pilot still finishes every level but
// dies somewhere in levels 3-5.
const difficulty_values chosen[DIFFICULTY_COUNT] = {
    //  damage  fire speed  fire interval  boss health  pick-ups
    {0.25, 0.7, 1.8, 0.6, 2.0},     // easy
    {1.0, 1.0, 1.0, 1.0, 1.0},      // normal
    {1.2, 1.05, 0.9, 1.1, 0.9},     // hard
};

// The values in force: `chosen` unless a tool tries others for the run.
difficulty_values table[DIFFICULTY_COUNT] = {chosen[0], chosen[1], chosen[2]};

const char *const names[DIFFICULTY_COUNT] = {"easy", "normal", "hard"};
const char *const labels[DIFFICULTY_COUNT] = {"Easy", "Normal", "Hard"};

int valid(difficulty_level level) { return level >= 0 && level < DIFFICULTY_COUNT; }

}  // namespace

const difficulty_values &difficulty() { return difficulty_of(current_difficulty); }

const difficulty_values &difficulty_of(difficulty_level level) {
    return table[valid(level) ? level : DIFFICULTY_NORMAL];
}

void set_difficulty_values(difficulty_level level, const difficulty_values &values) {
    if (valid(level)) table[level] = values;
}

void reset_difficulty_values() {
    for (int i = 0; i < DIFFICULTY_COUNT; i++) table[i] = chosen[i];
}

const char *difficulty_name(difficulty_level level) {
    return names[valid(level) ? level : DIFFICULTY_NORMAL];
}

const char *difficulty_label(difficulty_level level) {
    return labels[valid(level) ? level : DIFFICULTY_NORMAL];
}

int difficulty_from_name(const char *name, difficulty_level *level) {
    if (!name) return 0;
    for (int i = 0; i < DIFFICULTY_COUNT; i++)
        if (!strcmp(name, names[i])) {
            *level = difficulty_level(i);
            return 1;
        }
    return 0;
}
