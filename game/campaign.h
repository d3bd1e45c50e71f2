// The game in progress as the levels, the play frame and the main loop
// share it: which level runs, what the rules ask of the main loop, and the
// level's tune.
#pragma once

#include "render/engine.h"

extern int level_number;         // 0: no level started yet, the menu is always shown
extern int screen_changed;       // the next frame presented is faded in
extern int quit_requested;       // the main loop ends after this turn
extern int campaign_completed;   // the last level's end record was reached
extern Tune *current_tune;
extern double wind_stop_time;    // after this `now` the kind-17 beam hum stops
extern int saved_score;          // score at the last level start, level end or checkpoint
// A practice run (a later level, a boss, a replay taken over): marked on the
// HUD and kept out of the best scores.
extern int practice_run;

// A new game's: level 0, no request of the main loop, the next frame faded
// in, no score saved, no hum, not a practice run, and no tune loaded (one
// playing is stopped).
void reset_campaign();

// Stops the music and plays `name`, or "level%i.mid" of level_number when
// null, looped. A tune that does not load is silence.
void play_tune(const char *name);
// Readies the instruments of every tune, level0.mid on until the first
// missing level, and credits.mid (prepare_tune).
void prepare_tunes();
void stop_tune();

// Waits `seconds` of the clock, sleeping between looks at it; ends early
// when the window is closed. Each look is a turn of its own for a timed
// playback; `each_turn`, when given, runs once a turn: work spread over the
// wait. It must read no input: the wait's clock reads are a replay's.
typedef void (*wait_turn_work)();
void wait_seconds(double seconds, wait_turn_work each_turn = nullptr);
