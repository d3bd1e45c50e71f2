// The enemy ships and the two asteroids. Ships are designed facing right
// and flipped, so every enemy faces left, toward the player.
#include "tools/make_pictures/kit.h"
#include "tools/make_pictures/pictures.h"
#include "tools/make_pictures/rng.h"

#include <cmath>

using namespace palette;

namespace {

std::vector<Vec> mirrored(const std::vector<Vec> &pts, double cy) {
    std::vector<Vec> out;
    for (Vec p : pts) out.push_back({p.x, 2 * cy - p.y});
    return out;
}

// A pair of fins or wings above and below the axis, the lower one in shadow.
void fins(Sprite &s, const std::vector<Vec> &upper, double cy, Rgb base, double bevel = 1.6) {
    hull(s, upper, base, bevel);
    hull(s, mirrored(upper, cy), scale(base, 0.82), bevel);
}

// Kind 1: the basic fighter, swept wings and a red eye.
Image fighter() {
    Sprite s(30, 20);
    double cy = 10;
    fins(s, {{17, 6}, {6, 0.5}, {2, 0.5}, {5, 6}}, cy, enemy_trim);
    hull(s, symmetric_hull(cy, {{29.5, 0}, {20, 3}, {9, 4.2}, {2, 3}, {2, 0}}), enemy_hull);
    glass(s, 19, cy, 4, 1.8, enemy_glow);
    lamp(s, 2.5, cy, 1.6, 2.2, engine_hot);
    seam(s, {10, cy - 4}, {10, cy + 4});
    return finish(s);
}

// Kind 2: a small unarmed drone, one big eye.
Image drone() {
    Sprite s(22, 22);
    double c = 11;
    fins(s, {{13, 6}, {6, 0.8}, {3, 1.5}, {6, 7}}, c, accent_violet);
    bulb(s, c, c, 7, 7, enemy_hull);
    lamp(s, c + 2.8, c, 3, 3, enemy_glow);
    return finish(s);
}

// Kind 3: a saucer with a glass dome.
Image saucer() {
    Sprite s(34, 22);
    bulb(s, 17, 13, 16.5, 5.5, enemy_hull, 0.5);
    glass(s, 17, 9.5, 7.5, 6, {255, 120, 200});
    darken(s, ellipse(17, 15.2, 15, 1.0), 0.55);
    for (int i = 0; i < 5; i++) lamp(s, 5 + i * 6, 14.5, 1.2, 1.0, enemy_glow);
    return finish(s);
}

// Kind 4: a twin-prong gunship.
Image fork() {
    Sprite s(32, 24);
    double cy = 12;
    hull(s, {{31, 4}, {18, 3}, {10, 6}, {10, 9}, {22, 8}}, enemy_trim);
    hull(s, mirrored({{31, 4}, {18, 3}, {10, 6}, {10, 9}, {22, 8}}, cy), scale(enemy_trim, 0.82));
    hull(s, symmetric_hull(cy, {{24, 0}, {18, 4.5}, {6, 5.5}, {1.5, 3}, {1.5, 0}}), enemy_hull);
    glass(s, 15, cy, 4.5, 2.2, enemy_glow);
    lamp(s, 2, cy, 1.5, 2.5, engine_hot);
    return finish(s);
}

// Kind 5: an unarmed scout, a fat dart.
Image scout() {
    Sprite s(26, 18);
    double cy = 9;
    fins(s, {{12, 5}, {4, 0.6}, {1.5, 0.6}, {3, 5}}, cy, accent_teal);
    hull(s, symmetric_hull(cy, {{25.5, 0}, {16, 4}, {6, 4.5}, {2, 2.5}, {2, 0}}), enemy_hull);
    glass(s, 16, cy, 3.5, 1.8, {255, 170, 80});
    return finish(s);
}

// Kind 8: a heavy ram that turns and charges, spike first.
Image ram() {
    Sprite s(36, 26);
    double cy = 13;
    fins(s, {{18, 8}, {8, 1}, {3, 1}, {5, 8}}, cy, accent_amber);
    hull(s, symmetric_hull(cy, {{27, 0}, {24, 8}, {12, 9}, {3, 6}, {3, 0}}), boss_armour, 3);
    hull(s, symmetric_hull(cy, {{35.5, 0}, {27, 3}, {24, 3}, {24, 0}}), {200, 190, 170}, 1.2);   // spike
    glass(s, 18, cy, 3.5, 3, enemy_glow);
    seam(s, {12, cy - 8.6}, {12, cy + 8.6});
    seam(s, {23, cy - 7.5}, {23, cy + 7.5});
    lamp(s, 3, cy - 3, 1.5, 2, engine_hot);
    lamp(s, 3, cy + 3, 1.5, 2, engine_hot);
    return finish(s);
}

// Kind 9: the gunship that turns to face the player, two parallel cannons.
Image gunship() {
    Sprite s(40, 32);
    double cy = 16;
    fins(s, {{26, 9}, {14, 1}, {7, 1}, {9, 9}}, cy, enemy_trim, 2);
    barrel(s, {20, cy - 5}, {39, cy - 5}, 1.6, {150, 150, 160});
    barrel(s, {20, cy + 5}, {39, cy + 5}, 1.6, {150, 150, 160});
    hull(s, symmetric_hull(cy, {{31, 0}, {27, 7}, {12, 8}, {3, 5}, {3, 0}}), enemy_hull, 3);
    glass(s, 22, cy, 5, 2.6, enemy_glow);
    seam(s, {13, cy - 8}, {13, cy + 8});
    lamp(s, 3.5, cy, 2, 3.5, engine_hot);
    return finish(s);
}

// Kind 10: a bat-winged interceptor.
Image bat() {
    Sprite s(28, 20);
    double cy = 10;
    fins(s, {{20, 6}, {9, 0.5}, {12, 4}, {4, 2}, {8, 7}}, cy, accent_violet);
    hull(s, symmetric_hull(cy, {{27.5, 0}, {18, 3}, {6, 3}, {4, 0}}), enemy_hull);
    glass(s, 17, cy, 3.5, 1.6, enemy_glow);
    return finish(s);
}

// Kind 11: the fast needle.
Image needle() {
    Sprite s(32, 12);
    double cy = 6;
    fins(s, {{10, 3}, {3, 0.5}, {1, 0.5}, {2, 3}}, cy, accent_amber, 1.2);
    hull(s, symmetric_hull(cy, {{31.5, 0}, {16, 2.4}, {4, 2.6}, {1.5, 1.5}, {1.5, 0}}), {150, 145, 160}, 1.5);
    glass(s, 18, cy, 3.5, 1.2, enemy_glow);
    lamp(s, 2, cy, 1.3, 1.4, engine_hot);
    return finish(s);
}

// Kind 12: a long-barrelled cannon boat.
Image cannon_boat() {
    Sprite s(36, 22);
    double cy = 11;
    fins(s, {{16, 6}, {8, 0.8}, {3, 0.8}, {5, 6}}, cy, accent_teal);
    barrel(s, {18, cy}, {35, cy}, 2.0, {160, 170, 190});
    lamp(s, 34, cy, 1.6, 1.6, plasma);
    hull(s, symmetric_hull(cy, {{24, 0}, {20, 5.5}, {8, 6}, {2, 4}, {2, 0}}), enemy_hull, 2.5);
    glass(s, 15, cy, 3.6, 2, plasma);
    seam(s, {8, cy - 6}, {8, cy + 6});
    return finish(s);
}

// Kind 13: the armoured hulk, a slab of plates that nothing survives ramming.
Image hulk() {
    Sprite s(96, 80);
    double cy = 40;
    fins(s, {{62, 22}, {40, 2}, {20, 2}, {14, 22}}, cy, enemy_dark, 4);
    hull(s, symmetric_hull(cy, {{95, 0}, {86, 18}, {70, 30}, {24, 32}, {6, 24}, {2, 10}, {2, 0}}), boss_armour, 5);
    // Overlapping armour plates, each bevelled on its own.
    hull(s, symmetric_hull(cy, {{88, 0}, {80, 12}, {66, 20}, {48, 21}, {48, 0}}), {150, 140, 150}, 4);
    hull(s, symmetric_hull(cy, {{46, 0}, {46, 22}, {26, 24}, {14, 18}, {14, 0}}), {135, 126, 140}, 4);
    for (int i = 0; i < 3; i++) {
        double x = 24 + i * 22;
        seam(s, {x, cy - 26}, {x + 4, cy - 14}, 0.55, 0.6);
        seam(s, {x, cy + 26}, {x + 4, cy + 14}, 0.55, 0.6);
    }
    seam(s, {16, cy}, {88, cy}, 0.5, 0.7);
    for (int i = 0; i < 4; i++) {   // rivets
        bulb(s, 54 + i * 8, cy - 9, 1.2, 1.2, {180, 175, 180}, 0.8);
        bulb(s, 54 + i * 8, cy + 9, 1.2, 1.2, {180, 175, 180}, 0.8);
    }
    lamp(s, 80, cy, 4, 3, enemy_glow);   // the sensor slit
    darken(s, box(68, cy - 1.5, 76, cy + 1.5), 0.3);
    for (int i = -1; i <= 1; i++) lamp(s, 4, cy + i * 10, 2.5, 4, engine_hot);
    return finish(s);
}

// Kind 14: twin guns twelve pixels apart.
Image twin_gun() {
    Sprite s(34, 28);
    double cy = 14;
    barrel(s, {16, cy - 6}, {33, cy - 6}, 1.7, {150, 150, 165});
    barrel(s, {16, cy + 6}, {33, cy + 6}, 1.7, {150, 150, 165});
    fins(s, {{18, 8}, {10, 1}, {4, 1}, {6, 8}}, cy, accent_teal);
    hull(s, symmetric_hull(cy, {{26, 0}, {22, 8}, {8, 8.5}, {2, 5}, {2, 0}}), enemy_hull, 2.5);
    glass(s, 17, cy, 4, 2.4, {80, 160, 255});
    lamp(s, 2.5, cy, 1.6, 3, engine_hot);
    return finish(s);
}

// Kind 15: a bomber carrying one missile under its belly.
Image bomber() {
    Sprite s(30, 22);
    double cy = 9;
    hull(s, {{24, 9}, {10, 20}, {4, 20}, {8, 9}}, enemy_dark);   // pylon
    barrel(s, {6, 18}, {22, 18}, 2.2, {190, 180, 160});
    hull(s, {{26.5, 18}, {22, 15.8}, {22, 20.2}}, accent_violet, 1);
    fins(s, {{16, 5}, {7, 0.5}, {3, 0.5}, {5, 5}}, cy, accent_violet);
    hull(s, symmetric_hull(cy, {{29.5, 0}, {20, 4}, {7, 4.5}, {2, 2.8}, {2, 0}}), enemy_hull);
    glass(s, 19, cy, 3.8, 1.8, enemy_glow);
    return finish(s);
}

// Kind 16: a spiked mine that fires in eight directions.
Image star_mine() {
    Sprite s(32, 32);
    double c = 16;
    for (int i = 0; i < 8; i++) {
        double a = (i + 0.5) * M_PI / 4, ca = std::cos(a), sa = std::sin(a);
        barrel(s, {c + 6 * ca, c + 6 * sa}, {c + 14.5 * ca, c + 14.5 * sa}, 1.7, {150, 140, 150});
    }
    bulb(s, c, c, 10, 10, enemy_hull, 0.5);
    darken(s, ring(c, c, 6.2, 7), 0.55);
    lamp(s, c, c, 4.5, 4.5, {255, 200, 60});
    return finish(s);
}

// Kind 17: the beam ship, a big lens at its nose.
Image beam_ship() {
    Sprite s(40, 26);
    double cy = 13;
    fins(s, {{22, 8}, {12, 0.8}, {5, 0.8}, {8, 8}}, cy, accent_teal, 2);
    hull(s, symmetric_hull(cy, {{34, 0}, {32, 6}, {14, 7}, {3, 4.5}, {3, 0}}), enemy_hull, 2.5);
    bulb(s, 34, cy, 5.5, 6.5, {140, 140, 150});
    lamp(s, 35.5, cy, 3.8, 5, {90, 255, 150});
    seam(s, {14, cy - 7}, {14, cy + 7});
    seam(s, {22, cy - 6.6}, {22, cy + 6.6});
    lamp(s, 3.5, cy, 1.8, 3, engine_hot);
    return finish(s);
}

// Kind 18: a crawler with its gun pointing up; turned half a turn it fires down.
Image crawler() {
    Sprite s(30, 24);
    barrel(s, {15, 12}, {15, 1.5}, 1.8, {160, 160, 170});
    bulb(s, 15, 14, 7, 6, accent_amber);
    hull(s, {{29, 18}, {24, 14}, {6, 14}, {1, 18}, {3, 23}, {27, 23}}, enemy_hull, 2);
    for (int i = 0; i < 4; i++) bulb(s, 6 + i * 6, 21, 2.4, 2.4, enemy_dark, 0.4);   // wheels
    lamp(s, 15, 14, 2.2, 2, enemy_glow);
    return finish(s);
}

// Kind 19: wide wings with guns angled up and down.
Image wide_wing() {
    Sprite s(36, 30);
    double cy = 15;
    barrel(s, {16, cy - 6}, {27, cy - 13}, 1.5, {150, 150, 165});
    barrel(s, {16, cy + 6}, {27, cy + 13}, 1.5, {150, 150, 165});
    fins(s, {{24, 6}, {18, 12}, {6, 14}, {4, 12}, {8, 5}}, cy, enemy_trim);
    hull(s, symmetric_hull(cy, {{35, 0}, {24, 4}, {8, 5}, {2, 3}, {2, 0}}), enemy_hull);
    glass(s, 23, cy, 4, 2, enemy_glow);
    lamp(s, 2.5, cy, 1.5, 2.4, engine_hot);
    return finish(s);
}

// An asteroid: a lumpy outline, dome lighting, craters and grain.
Image asteroid(int size, uint64_t seed) {
    Rng rng(seed);
    Sprite s(size, size);
    double c = size / 2.0, r = size / 2.0 - 1;
    const int n = 14;
    double bumps[n];
    for (double &b : bumps) b = rng.range(0.72, 1.0);
    auto radius_at = [&](double a) {
        double t = (a + M_PI) / (2 * M_PI) * n;
        int i = int(t) % n;
        double f = t - std::floor(t);
        f = f * f * (3 - 2 * f);
        return r * (bumps[i] + (bumps[(i + 1) % n] - bumps[i]) * f);
    };
    Region shape = [&](double x, double y) {
        return std::hypot(x - c, y - c) <= radius_at(std::atan2(y - c, x - c));
    };
    uint32_t grain_seed = uint32_t(seed * 977);
    auto bumpiness = [&](double x, double y) {
        return value_noise(x / 4.0, y / 4.0, grain_seed) * 0.7 + value_noise(x / 1.6, y / 1.6, grain_seed + 1) * 0.3;
    };
    paint(s, shape, [&](double x, double y) {
        // A lumpy surface: the noise is a height field that tilts the dome's normal.
        double e = 0.3, h = bumpiness(x, y);
        double gx = (bumpiness(x + e, y) - h) / e, gy = (bumpiness(x, y + e) - h) / e;
        Vec3 n = dome_normal(c, c, r, r, x, y, 1.3);
        n.x -= gx * 1.6, n.y -= gy * 1.6;
        double tone = value_noise(x / 7.0, y / 7.0, grain_seed + 2);
        Rgb base = mix(palette::rock, Rgb{110, 108, 112}, tone);
        return lit(scale(base, 0.85 + 0.3 * h), n, 0.06);
    });
    int craters = size / 12 + 2;
    for (int i = 0; i < craters; i++) {
        double a = rng.range(-M_PI, M_PI), d = rng.range(0.1, 0.7) * r;
        double cx = c + d * std::cos(a), cyy = c + d * std::sin(a), cr = rng.range(0.05, 0.11) * size;
        // A crater is a dent: dark on the side toward the light, lit on the other.
        recolour(s, ellipse(cx, cyy, cr, cr), [=](Rgb old, double x, double y) {
            Vec3 n = dome_normal(cx, cyy, cr, cr, x, y);
            return mix(old, lit(scale(palette::rock, 0.9), {-n.x, -n.y, n.z * 1.2}, 0.0), 0.7);
        });
    }
    return finish(s);
}

}  // namespace

Image make_enemy(int number) {
    switch (number) {
    case 1: return flip_horizontally(fighter());
    case 2: return flip_horizontally(drone());
    case 3: return flip_horizontally(saucer());
    case 4: return flip_horizontally(fork());
    case 5: return flip_horizontally(scout());
    case 6: return asteroid(28, 6);    // the small asteroid
    case 7: return asteroid(54, 7);    // the large one, which splits
    case 8: return flip_horizontally(ram());
    case 9: return flip_horizontally(gunship());
    case 10: return flip_horizontally(bat());
    case 11: return flip_horizontally(needle());
    case 12: return flip_horizontally(cannon_boat());
    case 13: return flip_horizontally(hulk());
    case 14: return flip_horizontally(twin_gun());
    case 15: return flip_horizontally(bomber());
    case 16: return star_mine();
    case 17: return flip_horizontally(beam_ship());
    case 18: return flip_horizontally(crawler());
    default: return flip_horizontally(wide_wing());
    }
}
