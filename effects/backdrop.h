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

// The pictures the level starts paint their backdrops on, and the painters'
// working memory, kept for the program's run: each is made at its largest
// once and reused by every level, so that a level start allocates nothing and
// the program holds the same memory between levels as inside one. The start-up
// makes them all (and readies the canvases for their draws); the canvases are
// remade should the display's depth or size have changed (tests).
void prepare_backdrops();
// The display-layout canvases: screen_width * nebula_screens x screen_height,
// and plasma_width x plasma_height for level 4.
Bitmap *nebula_canvas();
Bitmap *plasma_canvas();
const int plasma_width = 2048, plasma_height = 512;

// The backdrop of every level but 4, painted at once into a new picture, the
// caller's; turns the star stream on.
Bitmap *paint_nebula_backdrop(int level);
// The same in slices, so that a level start spreads it over its turns:
// begin seeds the painters' generator and turns the star stream on; each
// slice lays out 4 x `most_blobs` blobs, or draws `most_blobs` of them, or
// converts `most_blobs` / 16 rows into the display's layout (each about as
// long), and says whether anything is left; finish does the rest and gives
// the backdrop. The picture is the one paint_nebula_backdrop gives, however it
// was sliced. It goes `into` a picture of the display's layout and the
// nebula's size (a level's: nebula_canvas()), or, when that is null, into a
// new one, the caller's; finish gives that picture, or null when nothing was
// being painted.
void begin_nebula_painting(int level, Bitmap *into = nullptr);
bool paint_nebula_slice(int most_blobs);
Bitmap *finish_nebula_painting();
// A slice's share: a few milliseconds of drawing on a slow machine.
const int nebula_blobs_a_turn = 2000;
// How many blobs the painter spreads over a backdrop of that size on `level`.
int nebula_blob_count(int width, int height, int level);

// Null when w or h is not a power of two. Painted `into` a w x h picture of
// the display's layout (a level's: plasma_canvas()), or into a new one, the
// caller's, when that is null.
Bitmap *plasma_backdrop(int w, int h, Bitmap *into = nullptr);
// The same in slices, as the nebula's: begin fills the fractal (false, and
// nothing begun, when w or h is not a power of two); each slice curves, or
// draws, `rows` rows and says whether anything is left; finish does the rest
// and gives the picture, or null when nothing was being painted. The picture
// is the one plasma_backdrop gives, however it was sliced.
bool begin_plasma_painting(int w, int h, Bitmap *into = nullptr);
bool paint_plasma_slice(int rows);
Bitmap *finish_plasma_painting();
// A slice's share: about a millisecond on a slow machine.
const int plasma_rows_a_turn = 32;
void plasma_fill(int log2_w, int log2_h, float *values, float roughness);
// The fractal of plasma_backdrop after contrast and normalising: 0 .. 1023.
void plasma_values(int log2_w, int log2_h, float *values);
// The 1024 display colours of the seven-stop ramp, at half brightness.
void plasma_palette(int palette[1024]);
