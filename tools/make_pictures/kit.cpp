/*
 * Shades the simple shapes the sprites are built from. The solid ones pair a region with a shader,
 * a function that gives the colour at a point, and hand both to paint. seam only darkens, so it
 * has to follow the paint it marks. The outline functions and value_noise just compute and touch
 * no sprite.
 */
#include "tools/make_pictures/kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The upper edge runs nose to tail and its mirror image comes back, giving one closed outline.
// With cy 10 and upper (20,0), (10,5), (0,0) the result is (20,10), (10,5), (0,10), (10,15).
std::vector<Vec> symmetric_hull(double cy, const std::vector<Vec> &upper) {
    std::vector<Vec> pts;
    for (const Vec &p : upper) pts.push_back({p.x, cy - p.y});
    for (size_t i = upper.size(); i-- > 0;) {
        if (upper[i].y == 0 && (i == 0 || i + 1 == upper.size())) continue;   // points on the axis appear once
        pts.push_back({upper[i].x, cy + upper[i].y});
    }
    return pts;
}

std::vector<Vec> shifted(std::vector<Vec> pts, double dx, double dy) {
    for (Vec &p : pts) p.x += dx, p.y += dy;
    return pts;
}

void hull(Sprite &s, const std::vector<Vec> &pts, Rgb base, double bevel) {
    double top = pts[0].y, bottom = pts[0].y;
    for (const Vec &p : pts) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    // At least 1, so a flat outline does not divide by zero in the shader.
    double mid = (top + bottom) / 2, half = std::max(1.0, (bottom - top) / 2);
    std::vector<Vec> normals = outward_normals(pts);
    paint(s, polygon(pts), [=](double x, double y) {
        // Bevelled rim on a body rounded across its height, like a hull.
        Vec3 n = bevel_normal(pts, normals, x, y, bevel);
        double across = (y - mid) / half;
        n.y += across * 0.55;
        n.z = std::max(0.3, 1 - 0.45 * across * across);
        return lit(base, n, 0.25);
    });
}

void bulb(Sprite &s, double cx, double cy, double rx, double ry, Rgb base, double shine) {
    paint(s, ellipse(cx, cy, rx, ry), dome(base, cx, cy, rx, ry, shine));
}

void glass(Sprite &s, double cx, double cy, double rx, double ry, Rgb tint) {
    paint(s, ellipse(cx, cy, rx, ry), [=](double x, double y) {
        Rgb c = lit(scale(tint, 0.55), dome_normal(cx, cy, rx, ry, x, y, 0.7), 1.2);
        // A dark band low in the canopy reads as depth under the glass.
        double dy = (y - cy) / ry;
        // The factor runs from 1.25 at the top edge through 1 at the centre to 0.75 at the bottom.
        return scale(c, 0.75 + 0.25 * (1 - dy));
    });
}

void lamp(Sprite &s, double cx, double cy, double rx, double ry, Rgb hot) {
    paint(s, ellipse(cx, cy, rx, ry), [=](double x, double y) {
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        double d = std::sqrt(dx * dx + dy * dy);
        Rgb white{255, 250, 235};
        // Both branches give plain hot at d = 0.45, so no ring shows where they meet.
        return d < 0.45 ? mix(white, hot, d / 0.45) : mix(hot, scale(hot, 0.55), (d - 0.45) / 0.55);
    });
}

void seam(Sprite &s, Vec a, Vec b, double k, double width) {
    darken(s, capsule(a, b, width), k);
}

void barrel(Sprite &s, Vec from, Vec to, double radius, Rgb base) {
    double dx = to.x - from.x, dy = to.y - from.y, l = std::sqrt(dx * dx + dy * dy);
    // The unit vector across the barrel; from and to must differ, or l is zero.
    double nx = -dy / l, ny = dx / l;
    paint(s, capsule(from, to, radius), [=](double x, double y) {
        // Cylinder shading across the barrel.
        double t = ((x - from.x) * nx + (y - from.y) * ny) / radius;
        // At t = 0.6 the z part is 0.8, as on a round tube; the floor of 0.05 keeps the root real
        // when t passes 1.
        return lit(base, {nx * t, ny * t, std::sqrt(std::max(0.05, 1 - t * t))}, 0.5);
    });
}

double value_noise(double x, double y, uint32_t seed) {
    auto lattice = [seed](int i, int j) {
        uint32_t h = uint32_t(i) * 0x8da6b343u ^ uint32_t(j) * 0xd8163841u ^ seed * 0xcb1ab31fu;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        return (h & 0xffff) / 65535.0;
    };
    // floor keeps the cells even below zero: x = -0.3 gives cell -1 and fx 0.7.
    int i = int(std::floor(x)), j = int(std::floor(y));
    double fx = x - i, fy = y - j;
    // This curve is flat at 0 and 1, so neighbouring cells join without a crease.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * fx;
    double b = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * fx;
    return a + (b - a) * fy;
}
