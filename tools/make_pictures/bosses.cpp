// The two bosses and their detachable gun pods, all facing left.
#include "tools/make_pictures/kit.h"
#include "tools/make_pictures/pictures.h"

#include <cmath>

using namespace palette;

namespace {

// Boss 1: a battleship. Its pods are drawn 86 pixels above and below its
// centre, so the hull carries a mount at the top and bottom edge for them.
Image battleship() {
    Sprite s(168, 144);
    double cy = 72;
    // Pod mounts (the pods themselves are separate pictures drawn on top).
    hull(s, {{70, 2}, {104, 2}, {110, 14}, {64, 14}}, enemy_dark, 3);
    hull(s, {{70, 142}, {104, 142}, {110, 130}, {64, 130}}, scale(enemy_dark, 0.8), 3);
    // Rear fins and the engine block.
    hull(s, {{40, 40}, {20, 8}, {6, 8}, {14, 44}}, enemy_trim, 3);
    hull(s, {{40, 104}, {20, 136}, {6, 136}, {14, 100}}, scale(enemy_trim, 0.8), 3);
    hull(s, symmetric_hull(cy, {{167, 0}, {150, 22}, {120, 52}, {60, 60}, {16, 44}, {4, 20}, {4, 0}}), boss_hull, 6);
    // Armour bands.
    hull(s, symmetric_hull(cy, {{150, 0}, {138, 20}, {116, 40}, {96, 44}, {96, 0}}), boss_armour, 5);
    hull(s, symmetric_hull(cy, {{92, 0}, {92, 48}, {58, 52}, {40, 40}, {40, 0}}), scale(boss_armour, 0.9), 5);
    for (int i = 0; i < 6; i++) {
        double x = 48 + i * 16;
        seam(s, {x, cy - 30}, {x, cy - 18}, 0.55, 0.7);
        seam(s, {x, cy + 30}, {x, cy + 18}, 0.55, 0.7);
    }
    seam(s, {30, cy}, {158, cy}, 0.5, 0.8);
    // Vents along the flanks, rows of lit ports and two deck turrets.
    for (int i = 0; i < 5; i++) {
        darken(s, box(58 + i * 7, cy - 46, 62 + i * 7, cy - 36, 1), 0.45);
        darken(s, box(58 + i * 7, cy + 36, 62 + i * 7, cy + 46, 1), 0.45);
    }
    for (int i = 0; i < 9; i++) {
        lamp(s, 46 + i * 9, cy - 24, 1.1, 1.1, {255, 210, 120});
        lamp(s, 46 + i * 9, cy + 24, 1.1, 1.1, {255, 210, 120});
    }
    for (int side = -1; side <= 1; side += 2) {
        barrel(s, {112, cy + side * 34}, {128, cy + side * 38}, 2, {170, 165, 175});
        bulb(s, 108, cy + side * 33, 7, 6, enemy_dark, 0.6);
    }
    // The bridge tower and the glowing core at the bow.
    hull(s, {{84, cy - 20}, {112, cy - 20}, {118, cy - 8}, {112, cy + 4}, {84, cy + 4}, {78, cy - 8}}, boss_armour, 3);
    for (int i = 0; i < 4; i++) lamp(s, 92 + i * 6, cy - 11, 1.6, 1.3, {120, 220, 255});
    bulb(s, 138, cy, 14, 14, enemy_dark, 0.5);
    lamp(s, 140, cy, 9.5, 9.5, boss_core);
    for (int i = -2; i <= 2; i++) lamp(s, 6, cy + i * 10, 3.5, 4, engine_hot);
    Image img = finish(s);
    return flip_horizontally(img);
}

// Boss 1's pod: a gun module whose barrel ends at its left edge, the muzzle
// where the boss's beams and spreads start.
Image battleship_pod() {
    Sprite s(56, 32);
    double cy = 16;
    barrel(s, {20, cy - 5}, {54.5, cy - 5}, 2.6, {160, 160, 175});
    barrel(s, {20, cy + 5}, {54.5, cy + 5}, 2.6, {160, 160, 175});
    hull(s, symmetric_hull(cy, {{40, 0}, {36, 12}, {10, 15}, {2, 10}, {2, 0}}), boss_armour, 3);
    hull(s, symmetric_hull(cy, {{34, 0}, {30, 8}, {14, 9}, {14, 0}}), enemy_trim, 2.5);
    lamp(s, 24, cy, 4, 4, {90, 170, 255});
    seam(s, {10, cy - 14}, {10, cy + 14}, 0.5, 0.7);
    return flip_horizontally(finish(s));
}

// Boss 2: a round fortress around a red eye; its two pods orbit it at 144
// pixels, so it has no mounts of its own.
Image fortress() {
    Sprite s(150, 150);
    double c = 75;
    for (int i = 0; i < 12; i++) {   // buttresses around the rim
        double a = i * M_PI / 6, ca = std::cos(a), sa = std::sin(a);
        std::vector<Vec> fin = {{c + 52 * ca - 9 * sa, c + 52 * sa + 9 * ca}, {c + 74 * ca - 4 * sa, c + 74 * sa + 4 * ca},
                                {c + 74 * ca + 4 * sa, c + 74 * sa - 4 * ca}, {c + 52 * ca + 9 * sa, c + 52 * sa - 9 * ca}};
        hull(s, fin, enemy_trim, 2.5);
    }
    bulb(s, c, c, 62, 62, boss_hull, 0.3);
    darken(s, ring(c, c, 46, 48), 0.55);
    paint(s, ring(c, c, 30, 46), [=](double x, double y) {
        // A ridged armour ring: the ridges run around the centre.
        double a = std::atan2(y - c, x - c);
        double ridge = 0.8 + 0.2 * std::cos(a * 24);
        return scale(lit(boss_armour, dome_normal(c, c, 62, 62, x, y)), ridge);
    });
    bulb(s, c, c, 30, 30, enemy_dark, 0.6);
    lamp(s, c - 4, c, 20, 20, boss_core);
    darken(s, ellipse(c - 4, c, 4, 15), 0.25);   // the pupil
    return finish(s);
}

// Boss 2's pod: an orbiting cannon that beams to the left from its left edge.
Image fortress_pod() {
    Sprite s(52, 40);
    double cy = 20;
    barrel(s, {24, cy}, {50.5, cy}, 3.5, {165, 160, 175});
    bulb(s, 20, cy, 18, 18, boss_armour, 0.4);
    darken(s, ring(20, cy, 11, 12.2), 0.5);
    lamp(s, 20, cy, 8, 8, {255, 110, 60});
    bulb(s, 48, cy, 3.5, 5.5, enemy_dark, 0.4);   // the muzzle collar
    return flip_horizontally(finish(s));
}

}  // namespace

Image make_boss(int number) {
    switch (number) {
    case 1: return battleship();
    case 2: return battleship_pod();
    case 3: return fortress();
    default: return fortress_pod();
    }
}
