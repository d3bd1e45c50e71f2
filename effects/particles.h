// Additive particles: every glow, trail, star and nebula blob of the game.
#pragma once

#include "render/engine.h"

struct Particle {
    double x, y;                 // current position, set by each draw pass
    double x0, y0, vx, vy, ax, ay;
    double r0, g0, b0, a0, size0;
    double r1, g1, b1, a1, size1;
    double r, g, b, a, size;     // current values
    double birth;
    double life;                 // 0: drawn by exactly one pass
    Bitmap *sprite;
    Particle *next, *prev;
};

// Draws one particle: the sprite stretched over [x0, x1) x [y0, y1), tinted.
typedef void (*particle_blend)(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1,
                               int r, int g, int b, int a);

extern Particle *particle_list;
extern double particle_time;

void spawn_particle(double x, double y, double vx, double vy, double ax, double ay,
                    double r0, double g0, double b0, double a0, double size0,
                    double r1, double g1, double b1, double a1, double size1,
                    double life, Bitmap *sprite);
// Advances, expires and draws every particle; (left, top)-(right, bottom) is
// the world rectangle the target shows, all 0 meaning target pixels.
void draw_particles(Bitmap *target, double left, double top, double right, double bottom,
                    particle_blend blend);
int particle_count();
// The most particles live at once since the game began.
int particle_peak_count();
// Frees every particle that uses `sprite`: for a caller about to destroy a
// sprite of its own while particles may still point at it.
void remove_particles_of(Bitmap *sprite);
// A new game's: no particles (their records kept, spare, for the run), the
// particle clock at 0 and started again at the next pass.
void reset_particles();
