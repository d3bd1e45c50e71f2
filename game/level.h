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
void empty_lists();
void restart_player(int new_game);

// The level's boss, from its wave script: the script time of the last
// checkpoint before the first boss entry (0, the level's start, when none
// comes before it), or -1 when the level has no boss.
double boss_checkpoint_time();
// Whether the level's first boss entry has been spawned.
int boss_reached();
// After start_level: the level goes on from the checkpoint before its boss,
// as a restart after a death there would (the checkpoint comes again, half
// a second of script later). Nothing changes in a level without a boss.
void start_at_boss_checkpoint();
void show_entering_level();
void show_level_completed();
