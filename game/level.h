// Levels: the per-level state, the start of a level, the spawning of wave
// entries, checkpoints, the ship's restart values and the level screens.
#pragma once

#include "game/level_state.h"
#include "render/engine.h"

struct WaveEntry;

// Creates what the entry's kind asks for. The end record asks the main loop
// to end instead and returns 0: nothing more of the frame may run.
int spawn_wave_entry(const WaveEntry &entry);
// Spawns every entry due at level_clock, in table order; 0 once the end
// record has been met.
int spawn_due_entries();

// Everything a level changes back to its start: the level's script and
// state, the backdrop, the objects (the ship kept, with its restart values),
// a first sky of stars, the tune.
void start_level();
// The level's state as before the first level: no script, no backdrop.
void close_level();
void build_level_backdrop();
void empty_lists();
void restart_player(int new_game);
void show_entering_level();
void show_level_completed();
