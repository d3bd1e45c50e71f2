// The player's ship: a silver fighter facing right, about 42 pixels long.
#include "tools/make_pictures/kit.h"
#include "tools/make_pictures/pictures.h"

using namespace palette;

Image make_ship() {
    Sprite s(42, 22);
    const double cy = 11;
    // Swept wings first, so the hull overlaps their roots.
    std::vector<Vec> wing = {{25, 7}, {13, 0.6}, {7, 0.6}, {9, 7}};
    hull(s, wing, player_trim, 1.8);
    std::vector<Vec> lower_wing;
    for (Vec p : wing) lower_wing.push_back({p.x, 2 * cy - p.y});
    hull(s, lower_wing, scale(player_trim, 0.85), 1.8);
    // Fuselage: a long needle nose, widest behind the canopy.
    hull(s, symmetric_hull(cy, {{41.5, 0}, {33, 2.2}, {24, 4.6}, {12, 5.2}, {5, 4.6}, {2.5, 3.2}, {2.5, 0}}),
         player_hull, 2.6);
    // Engine block and twin nozzles at the rear, glowing.
    bulb(s, 6, cy, 4.5, 4.2, scale(player_hull, 0.7));
    lamp(s, 2.2, cy - 2.1, 1.9, 1.6, engine_hot);
    lamp(s, 2.2, cy + 2.1, 1.9, 1.6, engine_hot);
    glass(s, 26, cy - 0.6, 6.5, 2.6, player_glass);
    // Panel lines and wing stripes.
    seam(s, {12, cy - 4.6}, {12, cy + 4.6});
    seam(s, {19, cy - 4.9}, {19, cy + 4.9}, 0.7);
    seam(s, {34, cy - 1.9}, {34, cy + 1.9}, 0.7);
    darken(s, capsule({10, 3}, {15, 3}, 0.8), 0.5);
    darken(s, capsule({10, 19}, {15, 19}, 0.8), 0.5);
    lamp(s, 10.5, 1.6, 0.9, 0.9, {255, 80, 80});    // wing-tip lights
    lamp(s, 10.5, 20.4, 0.9, 0.9, {80, 255, 120});
    return finish(s);
}

Image flip_horizontally(const Image &img) {
    Image out(img.w, img.h);
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) out.set(img.w - 1 - x, y, img.get(x, y));
    return out;
}
