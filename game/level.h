// Levels: the per-level state, the start of a level, the spawning of wave
// entries, checkpoints, the ship's restart values and the level screens.
#pragma once

#include "render/engine.h"

struct WaveEntry;

// Per-level state: start_level sets it; a restart at the checkpoint rewinds it.
extern double level_clock;        // script seconds; advances at half real speed
extern double checkpoint_clock;   // level_clock at the last checkpoint taken
extern int wave_index;            // the next entry of wave_table to spawn
extern double level_end_time;     // 0, or `now` at which the level counts as completed
extern double death_time;         // 0, or `now` when the play frame first saw the ship dead
extern Bitmap *backdrop;          // the level's picture; null: the frame is cleared instead

// The state of a level about to begin: script clock 0, no checkpoint, not
// ending, the ship not dead.
void reset_level_state();
// Puts the script back to `clock`: the entries due before it count as
// spawned, and the ship no longer counts as dead.
void rewind_level(double clock);

// Creates what the entry's kind asks for. The end record asks the main loop
// to end instead and returns 0: nothing more of the frame may run.
int spawn_wave_entry(const WaveEntry &entry);
// Spawns every entry due at level_clock, in table order; 0 once the end
// record has been met.
int spawn_due_entries();

void start_level();
void build_level_backdrop();
void empty_lists();
void restart_player(int new_game);
void show_entering_level();
void show_level_completed();
