// The software sprite transformer and the additive blits, for 15/16/24/32-bit
// bitmaps; sprite and target must share a depth.
#pragma once

#include "render/engine.h"

// Bilinear rotate-and-scale with soft mask edges; angle in radians, clockwise.
void draw_rotated_scaled(Bitmap *target, Bitmap *sprite, double x, double y,
                         double pivot_x, double pivot_y, double angle, double scale);
// Stretches the sprite over [x0, x1) x [y0, y1) and adds it, tinted by
// (r, g, b) x a / 256; near-black source pixels are skipped.
void additive_stretch_blit(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1,
                           int r, int g, int b, int a);
// Adds a w x h block of the sprite at its own size, tinted.
void additive_blit(Bitmap *sprite, Bitmap *target, int sx, int sy, int dx, int dy, int w, int h,
                   int r, int g, int b, int a);
