// The state of the level being played, which the spawner, the play frame
// and the bosses share.
#pragma once

#include "render/engine.h"

// Per-level state: start_level sets it; a restart at the checkpoint rewinds it.
extern double level_clock;        // script seconds; advances at half real speed
extern double checkpoint_clock;   // level_clock at the last checkpoint taken
extern int wave_index;            // the next entry of wave_table to spawn
extern double level_end_time;     // 0, or `now` at which the level counts as completed
extern double death_time;         // 0, or `now` when the play frame first saw the ship dead
extern Bitmap *backdrop;          // the level's picture, a canvas the program keeps (not the
                                  // level's to destroy); null: the frame is cleared instead

// The state of a level about to begin: script clock 0, no checkpoint, not
// ending, the ship not dead, no backdrop (its canvas kept for the next level).
void reset_level_state();
// Puts the script back to `clock`: the entries due before it count as
// spawned, and the ship no longer counts as dead.
void rewind_level(double clock);
