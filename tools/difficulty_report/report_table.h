// The whole table: every chosen pilot on every chosen difficulty over a
// few seeds, each run in a child process, a few at a time.
#pragma once

#include "game/difficulty.h"
#include "headless/autopilot.h"
#include "pilot_run.h"

#include <vector>

struct table_case {
    const autopilot::Pilot *pilot;
    difficulty_level difficulty;
    unsigned seed;
};

// Runs every case (at most `jobs` children at once) with the levels, limit
// and frame of `base`, and prints the table on stdout: one row per pilot,
// difficulty and level with each seed's deaths, damage and completion time
// and where the deaths happened; then one verdict line per pilot and
// difficulty. `with_damage` adds a last column: the damage taken over every
// seed, by the ten script seconds it was taken in. Returns 0, or 1 when a
// child failed.
int print_table(const run_settings &base, const std::vector<table_case> &cases, int jobs, int with_damage);
