// One frame of play.
#pragma once

extern double next_comet_time;   // `now` at which the next comet enters
extern double backdrop_scroll;   // screen widths; runs on across levels

void play_frame();
// A new game's: the scroll, the star stream's and the comets' clocks, the
// frame-rate count and the overlay as a fresh process has them.
void reset_play();

// For tests: whether the debug overlay is shown, and a frame-rate count
// begun afresh at `start`.
int overlay_shown();
void restart_frame_rate(double start);
