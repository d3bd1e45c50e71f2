// Small building blocks shared by the sprite makers: lit hull plates,
// domes, glass, glowing engines and panel lines, all drawn facing right.
#pragma once

#include "tools/make_pictures/raster.h"

#include <cstdint>
#include <vector>

// A hull symmetric about the line y = cy: `upper` runs from the nose to the
// tail along the upper edge, with y measured upward from cy.
std::vector<Vec> symmetric_hull(double cy, const std::vector<Vec> &upper);
std::vector<Vec> shifted(std::vector<Vec> pts, double dx, double dy);

void hull(Sprite &s, const std::vector<Vec> &pts, Rgb base, double bevel = 2.5);
void bulb(Sprite &s, double cx, double cy, double rx, double ry, Rgb base, double shine = 0.35);
void glass(Sprite &s, double cx, double cy, double rx, double ry, Rgb tint);
// A hot spot: white in the middle through `hot` to a darker rim.
void lamp(Sprite &s, double cx, double cy, double rx, double ry, Rgb hot);
void seam(Sprite &s, Vec a, Vec b, double k = 0.6, double width = 0.45);
void barrel(Sprite &s, Vec from, Vec to, double radius, Rgb base);

// Smooth noise in [0, 1] with features one unit apart; the same for the same seed.
double value_noise(double x, double y, uint32_t seed);

// The shared palette: one art direction for every sprite.
namespace palette {
const Rgb player_hull{200, 208, 222}, player_trim{60, 110, 200}, player_glass{90, 220, 255};
const Rgb enemy_hull{112, 104, 120}, enemy_dark{70, 64, 82}, enemy_trim{170, 40, 60};
const Rgb accent_violet{120, 60, 170}, accent_teal{40, 130, 140}, accent_amber{190, 120, 40};
const Rgb enemy_glow{255, 70, 50}, engine_hot{255, 170, 60}, plasma{110, 200, 255};
const Rgb boss_hull{96, 90, 112}, boss_armour{130, 120, 140}, boss_core{255, 60, 40};
const Rgb rock{120, 100, 84};
}
