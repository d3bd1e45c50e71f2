// One frame of play.
#pragma once

#include "render/engine.h"

extern double level_clock;       // script seconds; advances at half real speed
extern double level_end_time;    // 0, or `now` at which the level counts as completed
extern double death_time;
extern Bitmap *backdrop;
extern double backdrop_scroll;
extern double last_star_time, next_comet_time;
extern int overlay_on, overlay_key_was_down;
extern int fps_frames;
extern double fps_last_time, fps_current, fps_max;

void play_frame();
// Spawns every entry due at level_clock, in table order.
void spawn_due_entries();
// Writes the frame to the first free "screen%02d.bmp" (01..99; 99 is reused).
void take_screenshot();
