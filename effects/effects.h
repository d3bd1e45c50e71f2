// The catalogue of explosions, trails and glows, all made of particles.
#pragma once

#include "render/engine.h"

void boss1_explosion(double x, double y);
void boss2_explosion(double x, double y);
void player_explosion(double x, double y);
void fire_burst(double x, double y, double vx, int count);
void wide_burst(double x, double y);

// Continuous emitters; the timestamp each one keeps belongs to the caller.
void comet_trail(double x, double y, double *last_tail);
void exhaust_puff(double x, double y, double *next_exhaust);
void shield_glow(double x, double y, double shield);
void laser_beam(double x, double y, double alpha, Bitmap *beam_sprite);
void charge_glow(double x, double y, double alpha);
void item_glow(double x, double y, double vx, double vy, int kind);
