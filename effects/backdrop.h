// The star stream and the two generated level backdrops.
#pragma once

#include "render/engine.h"

// The star stream (and the comets) run while this is 1; the level start turns
// it off for the fractal backdrop, the nebula painter turns it on.
extern int stream_enabled;
// A new game's: the stream on, as the title has it.
void reset_star_stream();

// Nothing while the stream is off.
void spawn_star(double x, double y);
// Horizontal speed of a star of depth r (0.015 far .. 0.045 near).
double star_speed(double depth);

// The backdrop of every level but 4; turns the star stream on.
Bitmap *paint_nebula_backdrop(int level);
// How many blobs the painter spreads over a backdrop of that size on `level`.
int nebula_blob_count(int width, int height, int level);

// Null when w or h is not a power of two.
Bitmap *plasma_backdrop(int w, int h);
void plasma_fill(int log2_w, int log2_h, float *values, float roughness);
// The fractal of plasma_backdrop after contrast and normalising: 0 .. 1023.
void plasma_values(int log2_w, int log2_h, float *values);
// The 1024 display colours of the seven-stop ramp, at half brightness.
void plasma_palette(int palette[1024]);
