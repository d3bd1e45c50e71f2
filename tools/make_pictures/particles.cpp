// The additively drawn light pictures: white or near-white so that the
// particle tint decides the colour, black everywhere the light has faded.
#include "tools/make_pictures/pictures.h"
#include "tools/make_pictures/raster.h"

#include <cmath>

namespace {

const Rgb white{255, 255, 255};

// The round glow behind most effects and the nebula blobs: a soft disc.
Image round_glow() {
    Glow g(32, 32);
    add_spot(g, 16, 16, 5.5, 5.5, scale(white, 0.75));
    add_spot(g, 16, 16, 8.5, 8.5, scale(white, 0.45));
    fade_edges(g, 5, 5);
    return finish(g);
}

// A horizontal bolt with a hot core, for the straight shots.
Image bolt() {
    Glow g(64, 16);
    add_streak(g, {14, 8}, {50, 8}, 2.2, scale(white, 0.9));
    add_streak(g, {10, 8}, {54, 8}, 5.0, scale(white, 0.35));
    add_spot(g, 48, 8, 5, 3.5, scale(white, 0.5));   // the head leads
    fade_edges(g, 6, 3);
    return finish(g);
}

// A beam image, stretched to the width of the view: constant along its
// length with faint energy ripples, a white core and a coloured sheath.
Image beam(int w, int h, Rgb inner, Rgb outer, double ripple_period) {
    Glow g(w, h);
    double cy = h / 2.0;
    add_streak(g, {0, cy}, {double(w), cy}, h * 0.09, scale(white, 1.1));
    add_streak(g, {0, cy}, {double(w), cy}, h * 0.22, scale(inner, 0.9));
    add_streak(g, {0, cy}, {double(w), cy}, h * 0.42, scale(outer, 0.55));
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            double k = 0.85 + 0.15 * std::sin(x * 2 * M_PI / ripple_period);
            g.c[size_t(y) * w + x] = scale(g.c[size_t(y) * w + x], k);
        }
    }
    fade_edges(g, w * 0.02, h * 0.12);
    return finish(g);
}

// A bolt climbing at 20 degrees to the right; its vertical flip made at
// start-up is the one that dives.
Image angled_bolt() {
    Glow g(64, 32);
    double a = 20 * M_PI / 180, half = 22;
    Vec tail{32 - half * std::cos(a), 16 + half * std::sin(a)}, head{32 + half * std::cos(a), 16 - half * std::sin(a)};
    add_streak(g, tail, head, 2.0, scale(white, 0.85));
    add_streak(g, tail, head, 4.5, scale(white, 0.3));
    add_spot(g, head.x - 3 * std::cos(a), head.y + 3 * std::sin(a), 4.5, 4.5, scale(white, 0.5));
    fade_edges(g, 5, 5);
    return finish(g);
}

// A plasma dart: beads of light growing toward a bright head.
Image plasma_dart() {
    Glow g(48, 16);
    for (int i = 0; i <= 8; i++) {
        double t = i / 8.0;
        add_spot(g, 8 + 30 * t, 8, 1.2 + 2.4 * t, 1.0 + 1.8 * t, scale(white, 0.15 + 0.3 * t));
    }
    add_spot(g, 38, 8, 3, 2.4, scale(white, 0.8));
    fade_edges(g, 4, 3);
    return finish(g);
}

// The shield: a ring brighter on its lit upper left, over a faint bubble.
Image shield_ring() {
    Glow g(64, 64);
    Rgb ice{150, 205, 255};
    add_ring(g, 32, 32, 25, 2.2, scale(ice, 0.85));
    add_ring(g, 32, 32, 23, 5.5, scale(ice, 0.25));
    add_spot(g, 32, 32, 20, 20, scale(ice, 0.12));
    add_spot(g, 20, 18, 9, 7, scale(white, 0.22));   // highlight
    fade_edges(g, 3, 3);
    return finish(g);
}

}  // namespace

void make_particles(std::vector<Picture> &out) {
    out.push_back({"particle.bmp", PictureKind::light, round_glow()});
    out.push_back({"particle2.bmp", PictureKind::light, bolt()});
    // Both boss beams: 320 x 19 keeps the 640 x 38 proportions of the beam's
    // collision box, so the drawn beam is as tall as the part that hurts.
    out.push_back({"particle3.bmp", PictureKind::light, beam(320, 19, {90, 170, 255}, {40, 70, 255}, 23)});
    out.push_back({"particle4.bmp", PictureKind::light, beam(320, 19, {255, 110, 60}, {255, 30, 140}, 17)});
    out.push_back({"particle5.bmp", PictureKind::light, angled_bolt()});
    out.push_back({"particle6.bmp", PictureKind::light, plasma_dart()});
    // The beam of enemy kind 17: its own size is the collision box, and it
    // is drawn stretched to the 640 pixels of the view, so it is 640 wide.
    out.push_back({"particle7.bmp", PictureKind::light, beam(640, 16, {90, 255, 150}, {20, 200, 120}, 29)});
    out.push_back({"particle8.bmp", PictureKind::light, shield_ring()});
}

void make_stars(std::vector<Picture> &out) {
    Glow plain(16, 16);
    add_spot(plain, 8, 8, 1.8, 1.8, {255, 255, 255});
    add_spot(plain, 8, 8, 4, 4, {80, 80, 90});
    fade_edges(plain, 2, 2);
    out.push_back({"star1.bmp", PictureKind::light, finish(plain)});

    Glow cross(16, 16);
    add_spot(cross, 8, 8, 1.8, 1.8, {255, 255, 255});
    add_streak(cross, {1, 8}, {15, 8}, 0.7, {150, 150, 170});
    add_streak(cross, {8, 1}, {8, 15}, 0.7, {150, 150, 170});
    add_spot(cross, 8, 8, 4, 4, {60, 60, 80});
    fade_edges(cross, 2, 2);
    out.push_back({"star3.bmp", PictureKind::light, finish(cross)});

    Glow blue(16, 16);
    add_spot(blue, 8, 8, 2.2, 2.2, {210, 230, 255});
    add_streak(blue, {4.5, 4.5}, {11.5, 11.5}, 0.55, {70, 100, 170});
    add_streak(blue, {4.5, 11.5}, {11.5, 4.5}, 0.55, {70, 100, 170});
    add_spot(blue, 8, 8, 5, 5, {40, 60, 110});
    fade_edges(blue, 2, 2);
    out.push_back({"star4.bmp", PictureKind::light, finish(blue)});
}
