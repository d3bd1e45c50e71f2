// Drawing surfaces of the tool. A Sprite is a supersampled canvas whose
// samples are either empty (becomes magenta) or solid with a colour; shapes
// fill it through a shader, and finishing it averages only solid samples, so
// edges are smoothed against the sprite's own colours, never toward the mask.
// A Glow is a black float canvas that light shapes add into, for the
// additively drawn particle pictures.
#pragma once

#include "tools/make_pictures/image.h"

#include <functional>
#include <vector>

struct Vec {
    double x, y;
};

struct Vec3 {
    double x, y, z;
};

inline Rgb rgb(uint32_t c) { return {float(c >> 16 & 255), float(c >> 8 & 255), float(c & 255)}; }
inline Rgb scale(Rgb c, double k) { return {float(c.r * k), float(c.g * k), float(c.b * k)}; }
inline Rgb add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb mix(Rgb a, Rgb b, double t) {
    return {float(a.r + (b.r - a.r) * t), float(a.g + (b.g - a.g) * t), float(a.b + (b.b - a.b) * t)};
}
double smoothstep(double e0, double e1, double x);

// Regions and shaders work in pixel coordinates: (0, 0) is the top-left
// corner of the picture, pixel centres sit at +0.5.
using Region = std::function<bool(double x, double y)>;
using Shader = std::function<Rgb(double x, double y)>;

Region ellipse(double cx, double cy, double rx, double ry);
Region polygon(std::vector<Vec> points);                  // even-odd rule
Region capsule(Vec a, Vec b, double radius);              // a thick line with round ends
Region box(double x0, double y0, double x1, double y1, double corner = 0);
Region ring(double cx, double cy, double r_in, double r_out);
Region both(Region a, Region b);
Region minus(Region a, Region b);

// Lighting: one light from the upper left and in front, shared by all sprites.
Rgb lit(Rgb base, Vec3 normal, double shine = 0.35);
// The normal of a half-ellipsoid bulging toward the viewer.
Vec3 dome_normal(double cx, double cy, double rx, double ry, double x, double y, double bulge = 1.0);
// A flat plate whose rim, `bevel` pixels wide, slopes away from its middle;
// `normals` are the edges' outward normals (edge i runs from point i-1 to i).
std::vector<Vec> outward_normals(const std::vector<Vec> &poly);
Vec3 bevel_normal(const std::vector<Vec> &poly, const std::vector<Vec> &normals, double x, double y, double bevel);

Shader flat(Rgb c);
Shader dome(Rgb base, double cx, double cy, double rx, double ry, double shine = 0.35);
Shader plate(Rgb base, const std::vector<Vec> &poly, double bevel, double shine = 0.25);

struct Sprite {
    static const int ss = 4;   // samples per pixel along each axis
    int w, h;
    std::vector<Rgb> colour;
    std::vector<uint8_t> solid;
    Sprite(int width, int height);
};

void paint(Sprite &s, const Region &where, const Shader &shader);
// Changes the colour of samples that are already solid.
void recolour(Sprite &s, const Region &where, const std::function<Rgb(Rgb old, double x, double y)> &f);
void darken(Sprite &s, const Region &where, double k);   // panel lines, vents
void cut(Sprite &s, const Region &where);                 // holes
// Mirrors the sprite's upper half onto its lower half (symmetric hulls).
void mirror_vertically(Sprite &s);
// Pixels at least half covered become solid; their outermost ring is
// darkened by rim so the silhouette reads against a bright background.
Image finish(const Sprite &s, double rim = 0.72);

struct Glow {
    int w, h;
    std::vector<Rgb> c;
    Glow(int width, int height);
};

// A soft spot: intensity falls off as exp(-(d/r)^2) with d the elliptical distance.
void add_spot(Glow &g, double cx, double cy, double rx, double ry, Rgb colour);
// Light along a segment, falling off with the distance to it.
void add_streak(Glow &g, Vec a, Vec b, double radius, Rgb colour);
void add_ring(Glow &g, double cx, double cy, double r, double thickness, Rgb colour);
// Fades the picture to black over the last `margin` pixels of every edge, so a
// stretched particle never shows its rectangle.
void fade_edges(Glow &g, double margin_x, double margin_y);
Image finish(const Glow &g);
