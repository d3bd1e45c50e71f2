// The four pick-ups: a dark capsule with a rim in the colour of the item's
// glow and an emblem a player knows at a glance.
#include "tools/make_pictures/kit.h"
#include "tools/make_pictures/pictures.h"

#include <cmath>

namespace {

// Draws each pick-up on a 28-pixel square sprite centred on (14, 14). Each maker works from back
// to front: capsule_body lays down the rim and the dark face, emblem-shaded shapes go over it, and
// finish turns the sprite into an Image. Later paint covers earlier paint, so the order of the
// calls matters.
const int size = 28;
const double c = 14;

// The dark disc of radius 11 covers the middle of the 13.5 one, so a rim 2.5 pixels wide stays
// visible.
void capsule_body(Sprite &s, Rgb rim) {
    bulb(s, c, c, 13.5, 13.5, scale(rim, 0.85), 0.6);
    bulb(s, c, c, 11, 11, {40, 38, 52}, 0.25);
}

Shader emblem(Rgb base) {
    // Raised, slightly domed enamel.
    return [=](double x, double y) { return lit(base, dome_normal(c, c, 16, 16, x, y, 0.6), 0.6); };
}

Image health() {
    Sprite s(size, size);
    capsule_body(s, {255, 70, 200});
    paint(s, box(c - 3, c - 8, c + 3, c + 8, 1), emblem({255, 255, 255}));
    paint(s, box(c - 8, c - 3, c + 8, c + 3, 1), emblem({255, 255, 255}));
    // The red cross is 1.2 pixels smaller on each side than the white one, which leaves a white
    // outline.
    paint(s, box(c - 1.8, c - 6.8, c + 1.8, c + 6.8), emblem({235, 30, 60}));
    paint(s, box(c - 6.8, c - 1.8, c + 6.8, c + 1.8), emblem({235, 30, 60}));
    return finish(s);
}

Image weapon() {
    Sprite s(size, size);
    capsule_body(s, {70, 230, 80});
    for (int i = 0; i < 2; i++) {   // two upward chevrons: a rank up
        double y = c - 4 + i * 6;
        paint(s, polygon({{c, y - 5}, {c + 7, y + 2}, {c + 7, y + 5}, {c, y - 2}, {c - 7, y + 5}, {c - 7, y + 2}}),
              emblem({150, 255, 120}));
    }
    return finish(s);
}

Image shield() {
    Sprite s(size, size);
    capsule_body(s, {60, 110, 255});
    std::vector<Vec> crest = {{c - 7, c - 7}, {c + 7, c - 7}, {c + 7, c}, {c, c + 8}, {c - 7, c}};
    paint(s, polygon(crest), emblem({170, 210, 255}));
    paint(s, polygon({{c - 4.5, c - 4.8}, {c, c - 4.8}, {c, c + 5}, {c - 4.5, c - 0.2}}), emblem({60, 110, 230}));
    return finish(s);
}

Image nuke() {
    Sprite s(size, size);
    capsule_body(s, {255, 140, 30});
    paint(s, ellipse(c, c, 9.5, 9.5), emblem({255, 210, 40}));
    for (int i = 0; i < 3; i++) {   // the trefoil
        // The sectors start at -120, 0 and 120 degrees and span 60, so with y pointing down the
        // first is centred straight up.
        double a0 = -M_PI / 2 + i * 2 * M_PI / 3 - M_PI / 6;
        Region sector = [=](double x, double y) {
            double a = std::atan2(y - c, x - c) - a0;
            while (a < 0) a += 2 * M_PI;
            double d = std::hypot(x - c, y - c);
            return a < M_PI / 3 && d > 2.8 && d < 8.3;
        };
        paint(s, sector, emblem({40, 30, 30}));
    }
    paint(s, ellipse(c, c, 1.8, 1.8), emblem({40, 30, 30}));
    return finish(s);
}

}  // namespace

Image make_item(int number) {
    switch (number) {
    case 1: return health();
    case 2: return weapon();
    case 3: return shield();
    default: return nuke();
    }
}
