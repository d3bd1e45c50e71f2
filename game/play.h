// One frame of play.
#pragma once

extern double next_comet_time;   // `now` at which the next comet enters
extern double backdrop_scroll;   // screen widths; runs on across levels

void play_frame();

// For tests: whether the debug overlay is shown, a frame-rate count begun
// afresh at `start`, and the star stream fed as from `start` (a test's
// clock runs on, while a game played later in the process may start again
// at 0).
int overlay_shown();
void restart_frame_rate(double start);
void restart_star_feed(double start);
