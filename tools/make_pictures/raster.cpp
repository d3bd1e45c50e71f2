/*
 * Tests points against shapes, shades the ones inside, and turns supersampled sprites or additive
 * glow canvases into finished images. Shape and shader functions return closures over pixel
 * coordinates; painting asks the shape about each sample and calls the shader only where it
 * answers yes. Sprite operations change the samples in place, so their order shows: later paint
 * covers earlier paint, and mirroring or cutting acts on what is there by then. Colours stay
 * unclamped floats on both canvases until the matching finish call.
 */
#include "tools/make_pictures/raster.h"

#include <algorithm>
#include <cmath>

double smoothstep(double e0, double e1, double x) {
    // The two edges must differ, since equal ones divide by zero. With edges 0 and 4, x = 1 gives
    // t = 0.25 and a result of about 0.156.
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

Region ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
}

Region polygon(std::vector<Vec> p) {
    return [p](double x, double y) {
        bool in = false;
        // j trails i by one and starts at the last point, so the closing edge is tested too. An
        // empty list never enters the loop and contains nothing.
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            // A horizontal edge has both ends on the same side of y, so it fails here before the
            // division by its zero height.
            if ((p[i].y > y) != (p[j].y > y) &&
                x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                in = !in;
        }
        return in;
    };
}

static double segment_distance(Vec a, Vec b, double x, double y) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // Clamping keeps the nearest point on the segment, which gives capsules their round ends. From
    // (0,0) to (10,0), the point (13,4) has t cut from 1.3 to 1 and distance 5. A zero-length
    // segment counts as a point.
    double t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
    return std::sqrt(ex * ex + ey * ey);
}

Region capsule(Vec a, Vec b, double radius) {
    return [=](double x, double y) { return segment_distance(a, b, x, y) <= radius; };
}

Region box(double x0, double y0, double x1, double y1, double corner) {
    return [=](double x, double y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        // Finds the nearest point of the rectangle shrunk by corner, then measures the distance to
        // it. In a 10 by 10 box with corner 2, (0.5, 0.5) lies outside, as 4.5 > 4. The corner
        // must not exceed half of either side, or the clamp limits cross.
        double cx = std::clamp(x, x0 + corner, x1 - corner), cy = std::clamp(y, y0 + corner, y1 - corner);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= corner * corner;
    };
}

Region ring(double cx, double cy, double r_in, double r_out) {
    return [=](double x, double y) {
        double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d2 >= r_in * r_in && d2 <= r_out * r_out;
    };
}

Region both(Region a, Region b) {
    return [=](double x, double y) { return a(x, y) && b(x, y); };
}

Region minus(Region a, Region b) {
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

static Vec3 normalise(Vec3 v) {
    double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

Rgb lit(Rgb base, Vec3 n, double shine) {
    // y grows downward, so the negative y points up. This must be initialised before half, which
    // is built from it.
    static const Vec3 light = normalise({-0.45, -0.6, 0.66});
    n = normalise(n);
    double diffuse = std::max(0.0, n.x * light.x + n.y * light.y + n.z * light.z);
    // Half vector of the light and a viewer straight in front.
    static const Vec3 half = normalise({light.x, light.y, light.z + 1});
    double spec = std::pow(std::max(0.0, n.x * half.x + n.y * half.y + n.z * half.z), 24) * shine;
    // Ranges from 0.28 facing away to 1.13 facing the light, so a base of 200 can reach 226 before
    // the highlight. Results may pass 255; finish clamps them.
    double k = 0.28 + 0.85 * diffuse;
    return {float(base.r * k + 255 * spec), float(base.g * k + 255 * spec), float(base.b * k + 255 * spec)};
}

Vec3 dome_normal(double cx, double cy, double rx, double ry, double x, double y, double bulge) {
    double dx = (x - cx) / rx, dy = (y - cy) / ry;
    double z2 = 1 - dx * dx - dy * dy;
    double z = std::sqrt(std::max(z2, 0.0));
    // The floor of 0.05 keeps z above zero at and beyond the rim. A larger bulge shrinks z,
    // tilting the normal further sideways for stronger shading.
    return {dx, dy, std::max(z, 0.05) / bulge};
}

std::vector<Vec> outward_normals(const std::vector<Vec> &p) {
    std::vector<Vec> normals(p.size(), Vec{0, 0});
    Region inside = polygon(p);
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        double ex = p[i].x - p[j].x, ey = p[i].y - p[j].y;
        double l = std::sqrt(ex * ex + ey * ey);
        // A repeated point makes an edge without direction; its normal stays zero instead of
        // dividing by zero.
        if (l == 0) continue;
        double nx = ey / l, ny = -ex / l;
        // Whichever way the polygon winds, point away from its inside.
        double mx = (p[i].x + p[j].x) / 2, my = (p[i].y + p[j].y) / 2;
        // Probes a hundredth of a pixel off the edge's midpoint and flips the normal if that lands
        // inside.
        if (inside(mx + nx * 0.01, my + ny * 0.01)) nx = -nx, ny = -ny;
        normals[i] = {nx, ny};
    }
    return normals;
}

Vec3 bevel_normal(const std::vector<Vec> &p, const std::vector<Vec> &normals, double x, double y, double bevel) {
    double best = 1e30;
    Vec n{0, 0};
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        double d = segment_distance(p[j], p[i], x, y);
        if (d < best) best = d, n = normals[i];
    }
    // Falls from 1 on the edge to 0 at the bevel's inner limit: with bevel 2 and distance 0.5, t
    // is 0.75. A zero bevel takes the first branch and never divides.
    double t = best >= bevel ? 0.0 : 1 - best / bevel;
    return {n.x * t * 1.2, n.y * t * 1.2, 1.0};
}

Shader flat(Rgb c) {
    return [=](double, double) { return c; };
}

Shader dome(Rgb base, double cx, double cy, double rx, double ry, double shine) {
    return [=](double x, double y) { return lit(base, dome_normal(cx, cy, rx, ry, x, y), shine); };
}

Shader plate(Rgb base, const std::vector<Vec> &poly, double bevel, double shine) {
    // Computed once per shader, not per sample. The closure copies both vectors, so the caller's
    // polygon need not outlive it.
    std::vector<Vec> normals = outward_normals(poly);
    return [=](double x, double y) { return lit(base, bevel_normal(poly, normals, x, y, bevel), shine); };
}

Sprite::Sprite(int width, int height)
    : w(width), h(height), colour(size_t(width) * height * ss * ss), solid(size_t(width) * height * ss * ss) {}

template <typename F>
static void each_sample(Sprite &s, F f) {
    int sw = s.w * Sprite::ss, sh = s.h * Sprite::ss;
    for (int j = 0; j < sh; j++) {
        // Samples sit at the centres of their cells: with ss = 4, at 0.125, 0.375, 0.625 and 0.875
        // within a pixel.
        double y = (j + 0.5) / Sprite::ss;
        for (int i = 0; i < sw; i++) f(size_t(j) * sw + i, (i + 0.5) / Sprite::ss, y);
    }
}

void paint(Sprite &s, const Region &where, const Shader &shader) {
    each_sample(s, [&](size_t k, double x, double y) {
        if (!where(x, y)) return;
        s.solid[k] = 1;
        s.colour[k] = shader(x, y);
    });
}

void recolour(Sprite &s, const Region &where, const std::function<Rgb(Rgb, double, double)> &f) {
    each_sample(s, [&](size_t k, double x, double y) {
        if (s.solid[k] && where(x, y)) s.colour[k] = f(s.colour[k], x, y);
    });
}

void darken(Sprite &s, const Region &where, double k) {
    recolour(s, where, [k](Rgb c, double, double) { return scale(c, k); });
}

void cut(Sprite &s, const Region &where) {
    each_sample(s, [&](size_t k, double x, double y) {
        // The old colour stays stored but unused, because finish and recolour skip samples that
        // are not solid.
        if (where(x, y)) s.solid[k] = 0;
    });
}

void mirror_vertically(Sprite &s) {
    int sw = s.w * Sprite::ss, sh = s.h * Sprite::ss;
    // Empty samples are copied as well, so the lower half is replaced entirely; details meant for
    // it alone must be painted afterwards. sh is a multiple of ss, hence even, and no middle row
    // is left over.
    for (int j = 0; j < sh / 2; j++) {
        for (int i = 0; i < sw; i++) {
            size_t from = size_t(j) * sw + i, to = size_t(sh - 1 - j) * sw + i;
            s.solid[to] = s.solid[from];
            // The light comes from above: the lower half is the darker side.
            s.colour[to] = scale(s.colour[from], 0.78);
        }
    }
}

Image finish(const Sprite &s, double rim) {
    const int n = Sprite::ss;
    int sw = s.w * n;
    Image img(s.w, s.h, mask_colour);
    // Coverage for the whole picture is settled first, because the rim test below looks at
    // neighbours on all four sides.
    std::vector<uint8_t> solid(size_t(s.w) * s.h, 0);
    std::vector<Rgb> colour(size_t(s.w) * s.h);
    for (int y = 0; y < s.h; y++) {
        for (int x = 0; x < s.w; x++) {
            int count = 0;
            Rgb sum{0, 0, 0};
            for (int j = 0; j < n; j++) {
                for (int i = 0; i < n; i++) {
                    size_t k = size_t(y * n + j) * sw + x * n + i;
                    if (!s.solid[k]) continue;
                    count++;
                    sum = add(sum, s.colour[k]);
                }
            }
            // With 16 samples per pixel, 8 are enough. This also rules out a zero count before the
            // division.
            if (count * 2 < n * n) continue;
            solid[size_t(y) * s.w + x] = 1;
            colour[size_t(y) * s.w + x] = scale(sum, 1.0 / count);
        }
    }
    for (int y = 0; y < s.h; y++) {
        for (int x = 0; x < s.w; x++) {
            if (!solid[size_t(y) * s.w + x]) continue;
            auto open = [&](int xx, int yy) {
                // Beyond the picture counts as open, so a shape touching the border gets its rim
                // there too.
                return xx < 0 || yy < 0 || xx >= s.w || yy >= s.h || !solid[size_t(yy) * s.w + xx];
            };
            Rgb c = colour[size_t(y) * s.w + x];
            if (open(x - 1, y) || open(x + 1, y) || open(x, y - 1) || open(x, y + 1)) c = scale(c, rim);
            c = {std::clamp(c.r, 0.0f, 255.0f), std::clamp(c.g, 0.0f, 255.0f), std::clamp(c.b, 0.0f, 255.0f)};
            img.set(x, y, c);
            // Reads the pixel back so that the check sees the stored value, not the float colour.
            img.set(x, y, avoid_mask(img.get(x, y)));
        }
    }
    return img;
}

Glow::Glow(int width, int height) : w(width), h(height), c(size_t(width) * height, Rgb{0, 0, 0}) {}

template <typename F>
static void each_pixel(Glow &g, F f) {
    for (int y = 0; y < g.h; y++)
        for (int x = 0; x < g.w; x++) f(g.c[size_t(y) * g.w + x], x + 0.5, y + 0.5);
}

void add_spot(Glow &g, double cx, double cy, double rx, double ry, Rgb colour) {
    each_pixel(g, [&](Rgb &c, double x, double y) {
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        // Light is down to about 37% at one radius and has no cutoff, so it can reach the
        // picture's border.
        c = add(c, scale(colour, std::exp(-(dx * dx + dy * dy))));
    });
}

void add_streak(Glow &g, Vec a, Vec b, double radius, Rgb colour) {
    each_pixel(g, [&](Rgb &c, double x, double y) {
        double d = segment_distance(a, b, x, y) / radius;
        c = add(c, scale(colour, std::exp(-d * d)));
    });
}

void add_ring(Glow &g, double cx, double cy, double r, double thickness, Rgb colour) {
    each_pixel(g, [&](Rgb &c, double x, double y) {
        double d = (std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r) / thickness;
        c = add(c, scale(colour, std::exp(-d * d)));
    });
}

void fade_edges(Glow &g, double margin_x, double margin_y) {
    each_pixel(g, [&](Rgb &c, double x, double y) {
        // Must follow the light calls, as light added later is not faded. With margin 4, the
        // outermost pixel centre at 0.5 keeps about 4%; corners multiply both factors.
        double kx = margin_x > 0 ? smoothstep(0, margin_x, std::min(x, g.w - x)) : 1.0;
        double ky = margin_y > 0 ? smoothstep(0, margin_y, std::min(y, g.h - y)) : 1.0;
        c = scale(c, kx * ky);
    });
}

Image finish(const Glow &g) {
    Image img(g.w, g.h, 0);
    for (int y = 0; y < g.h; y++) {
        for (int x = 0; x < g.w; x++) {
            Rgb c = g.c[size_t(y) * g.w + x];
            // Light past white spills into the other channels, as it does on film.
            float over = std::max({c.r - 255.0f, c.g - 255.0f, c.b - 255.0f, 0.0f}) * 0.5f;
            // Half of the largest excess goes to all three channels: (355, 100, 0) becomes (405,
            // 150, 50).
            img.set(x, y, Rgb{c.r + over, c.g + over, c.b + over});
        }
    }
    return img;
}
