// World units, the frame they are drawn into, the shared clock and the
// random numbers every entity and effect uses. One world unit is the screen
// height; x runs over the view, y over a world two screens tall.
#pragma once

extern const double view_width;     // 1.33333
extern const double world_height;   // 2.0
extern double camera_x, camera_y;   // world point at the centre of the screen
extern const double cull_left, cull_top;
extern const double cull_right, cull_bottom;
extern const double scroll_speed;   // 3.0: the world drifts left at this pace
extern int screen_width, screen_height;   // the frame: 640 x 480 pixels

extern double now;          // seconds, read once per turn of the main loop
extern double frame_time;   // seconds since the previous turn, at most 0.05

// A new game's: the camera on the title's point (the middle of the view, the
// top screen of the world), the clock at 0, the frame 640 x 480.
void reset_world();

// (rand() ^ rand()) / 32768: uniform in [0, 1). new_game seeds the generator.
double frand();

// World position to pixel of the frame being built (truncated toward zero).
int screen_x_of(double x);
int screen_y_of(double y);
