// The effect catalogue: explosions and bursts fired once per event, and the
// emitters that entities call every frame. Random values are drawn in the
// order the recipes list them, so a seeded run repeats exactly.
#include "effects/effects.h"

#include "core/resources.h"
#include "core/world.h"
#include "effects/comfort.h"
#include "effects/particles.h"
#include "effects/sound_cues.h"

#include <cmath>
#include <cstdlib>

namespace {

struct Colour { double r, g, b, a; };

// Particles on a circle of radius `radius`, each flying inward so that it
// reaches the centre exactly when it dies.
void ring_implosion(double cx, double cy, double radius, const double *lives, int ring_count,
                    int per_ring, double size, Colour from, Colour to) {
    for (int ring = 0; ring < ring_count; ring++) {
        double d = lives[ring];
        for (int k = 0; k < per_ring; k++) {
            double theta = 2 * M_PI * k / per_ring;
            double c = std::cos(theta), s = std::sin(theta);
            spawn_particle(cx + radius * c, cy + radius * s, -radius * c / d, -radius * s / d, 0, 0,
                           from.r, from.g, from.b, from.a, size, to.r, to.g, to.b, to.a, size, d,
                           bmp_particle[0]);
        }
    }
}

// One row of the debris table: each value is base + spread x frand, and a
// value with no spread draws no random number.
struct DebrisRow {
    double life_base, life_spread;
    double offset_base, offset_spread;
    double radius_spread;
    double size0_spread, size1_spread;
    double stretch;   // horizontal factor on the end radius
    Colour from, to;
};

double draw_value(double base, double spread) {
    return spread != 0 ? base + spread * frand() : base;
}

// The colour with soft flashes: a quarter as opaque.
Colour gentle(Colour c) { return {c.r, c.g, c.b, explosion_opacity(c.a)}; }

DebrisRow gentle(DebrisRow row) {
    row.from = gentle(row.from);
    row.to = gentle(row.to);
    return row;
}

void debris_burst(double cx, double cy, const DebrisRow &row, int count, double vx_extra) {
    for (int i = 0; i < count; i++) {
        double sx = 2 * frand() - 1, sy = 2 * frand() - 1;
        double len = std::sqrt(sx * sx + sy * sy);
        double dx = 0, dy = 0;
        if (len != 0) { dx = sx / len; dy = sy / len; }
        double life = draw_value(row.life_base, row.life_spread);
        double o = draw_value(row.offset_base, row.offset_spread);
        double e = draw_value(0, row.radius_spread);
        double size0 = draw_value(0, row.size0_spread);
        double size1 = draw_value(0, row.size1_spread);
        spawn_particle(cx + o * dx, cy + o * dy,
                       (row.stretch * e * dx - o * dx) / life + vx_extra, (e * dy - o * dy) / life,
                       0, 0, row.from.r, row.from.g, row.from.b, row.from.a, size0,
                       row.to.r, row.to.g, row.to.b, row.to.a, size1, life, bmp_particle[0]);
    }
}

const DebrisRow boss1_debris = {3, 2, 0, 0.3, 0.5, 0.15, -0.075, 1,
                                {128, 192, 255, 255}, {0, 64, 255, 0}};
const DebrisRow boss2_debris = {3.5, 2, 0, 0.3, 0.4, 0.075, -0.075, 1,
                                {255, 128, 64, 255}, {255, 255, 0, 0}};
const DebrisRow player_debris = {1, 2, 0, 0.15, 0.3, 0.075, 0.0375, 1,
                                 {255, 255, 64, 255}, {255, 0, 0, 0}};
const DebrisRow fire_debris = {1, 4, 0.02, 0, 0.16, 0.0375, -0.0075, 1,
                               {255, 255, 64, 255}, {255, 0, 0, 0}};
// Keeps full alpha and only shrinks away.
const DebrisRow wide_debris = {1, 2, 0, 0.15, 0.2, 0.15, 0, 3,
                               {255, 255, 64, 255}, {255, 0, 0, 255}};

// A one-shot particle: drawn by the next pass only.
void glow(double x, double y, double vx, double vy, Colour c, double size, Bitmap *sprite) {
    spawn_particle(x, y, vx, vy, 0, 0, c.r, c.g, c.b, c.a, size, c.r, c.g, c.b, c.a, size, 0,
                   sprite);
}

}  // namespace

void boss1_explosion(double x, double y) {
    play_sample(snd_explode, 255, pan_for(x), 800, 0);
    static const double lives[] = {1, 2, 3};
    ring_implosion(x, y, 0.8, lives, 3, 32, 0.0375, gentle(Colour{0, 192, 255, 0}), gentle(Colour{0, 64, 255, 192}));
    debris_burst(x, y, gentle(boss1_debris), 50 + rand() % 15, 0);
}

void boss2_explosion(double x, double y) {
    play_sample(snd_explode, 255, pan_for(x), 800, 0);
    static const double lives[] = {1, 2, 3, 4};
    ring_implosion(x, y, 0.6, lives, 4, 32, 0.03, gentle(Colour{255, 0, 0, 0}), gentle(Colour{255, 255, 0, 192}));
    debris_burst(x, y, gentle(boss2_debris), 50 + rand() % 15, 0);
}

void player_explosion(double x, double y) {
    play_sample(snd_explode, 255, pan_for(x), 1000, 0);
    static const double lives[] = {1, 1.5, 2};
    ring_implosion(x, y, 0.5, lives, 3, 64, 0.0225, gentle(Colour{255, 255, 0, 0}), gentle(Colour{255, 64, 64, 192}));
    debris_burst(x, y, gentle(player_debris), 75 + rand() % 25, 0);
}

void fire_burst(double x, double y, double vx, int count) {
    debris_burst(x, y, fire_debris, count, vx);
}

void wide_burst(double x, double y) {
    debris_burst(x, y, wide_debris, 25 + rand() % 10, 0);
}

void comet_trail(double x, double y, double *last_tail) {
    if (!(now - *last_tail > 0.05)) return;
    double life = 5 + frand();
    double vy = (2 * frand() - 1) * 0.08 / life;
    spawn_particle(x, y, -(0.15 * scroll_speed - 0.04), vy, 0, 0, 192, 192, 255, 255, 0.006,
                   128, 128, 255, 64, 0, life, bmp_particle[0]);
    *last_tail = now;
}

void exhaust_puff(double x, double y, double *next_exhaust) {
    if (!(*next_exhaust < now)) return;
    double life = 0.5 + 0.25 * frand();
    double vx = (0.05 * frand() - 0.1) / life;
    double vy = (2 * frand() - 1) * 0.05 / life;
    spawn_particle(x, y, vx, vy, 0, 0, 64, 255, 255, 192, 0.006, 0, 0, 255, 0, 0.0225, life,
                   bmp_particle[0]);
    *next_exhaust = now + 0.0125;
}

void shield_glow(double x, double y, double shield) {
    Bitmap *sprite = bmp_particle[7];
    if (!sprite || !back_buffer || back_buffer->w < 1) return;
    // Drawn at the sprite's own pixel size.
    double size = sprite->w * view_width / back_buffer->w / 2;
    double alpha = shield > 4 ? 255 : 64 + (0.5 + 0.5 * std::sin(8 * M_PI * now)) * 32 * shield;
    glow(x, y, 0, 0, {255, 255, 255, alpha}, size, sprite);
}

void laser_beam(double x, double y, double alpha, Bitmap *beam_sprite) {
    // Half-width of half the view: the beam spans the whole view.
    glow(x, y, 0, 0, {255, 255, 255, alpha}, view_width * 0.5, beam_sprite);
}

void charge_glow(double x, double y, double alpha) {
    glow(x, y, 0, 0, {0, 128, 255, alpha}, 0.225, bmp_particle[0]);
}

void item_glow(double x, double y, double vx, double vy, int kind) {
    Colour c;
    switch (kind) {
    case 102: c = {255, 0, 255, 128}; break;
    case 104: c = {0, 255, 0, 128}; break;
    case 105: c = {0, 0, 255, 128}; break;
    case 106: c = {255, 127, 0, 128}; break;
    default: return;   // text items and the rest have no glow
    }
    glow(x, y, vx, vy, c, 0.1125, bmp_particle[0]);
}
