// The star stream and the level backdrops: the nebula painted with particles
// and the fractal landscape of level 4.
#include "effects/backdrop.h"

#include "core/resources.h"
#include "core/world.h"
#include "effects/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

int stream_enabled = 1;

// The painters draw from a generator of their own, seeded from the game's
// once per painting: the builds paint different amounts (the nebula spans 8
// screens in software, 2 in OpenGL), and that must not move the random
// sequence the game's enemies and effects draw from.
static unsigned painter_state = 1;

static void seed_painter() { painter_state = unsigned(rand()) * 2u + 1u; }

// Uniform in [0, 1), 24 bits of a 32-bit linear congruential step.
static double painter_rand() {
    painter_state = painter_state * 1664525u + 1013904223u;
    return (painter_state >> 8) / 16777216.0;
}

double star_speed(double depth) {
    return -(1 + 2 * depth) / (25 - 20 * depth / 0.045) * scroll_speed;
}

void spawn_star(double x, double y) {
    if (!stream_enabled) return;
    double depth = 0.015 + 0.03 * frand();
    int k = rand() % 30;
    Bitmap *sprite = k == 1 ? bmp_star[1] : k == 2 ? bmp_star[2] : bmp_star[0];
    double vx = star_speed(depth);
    // Lives until it has drifted just past the left edge.
    double life = -(x + 0.1) / vx;
    if (life < 0) return;
    double g = 255 - 64 * frand();
    // Near stars may exceed 255: the blend saturates sooner.
    double alpha = 192 * (depth / 0.03) * (depth / 0.03);
    spawn_particle(x, y, vx, 0, 0, 0, 255, g, 255, alpha, depth / 2, 255, g, 255, alpha, depth / 2,
                   life, sprite);
}

namespace {

int display_depth_now() {
    if (back_buffer) return back_buffer->depth;
    return screen ? screen->depth : 32;
}

// The blob sprite converted to the backdrop's 32-bit layout, because the
// blend reads source pixels in the target's layout.
Bitmap *blob_sprite_copy(Bitmap *sprite) {
    Bitmap *copy = create_bitmap_ex(32, sprite->w, sprite->h);
    if (!copy)
        fatal_error("Not enough memory for internal bitmap: %dx%dx%d", sprite->w, sprite->h, 32);
    blit(sprite, copy, 0, 0, 0, 0, sprite->w, sprite->h);
    return copy;
}

// One blob's rectangle on the tile and its tint, as the particle pass would
// hand it to the blend.
struct NebulaBlob {
    Bitmap *sprite;
    int x0, y0, x1, y1, r, g, b, a;
};

// Kept for the program's run (prepare_backdrops): the level's canvases and
// the painters' working memory, each at its largest, reused by every level.
// A painting only reads what it has written first.
struct BackdropStore {
    Bitmap *nebula;    // the display's layout
    Bitmap *plasma;    // the display's layout
    Bitmap *painted;   // 32 bits, the nebula's size: the blend adds in the sprite's layout
    Bitmap *black;     // black_rows of black, the clear's source
    std::vector<NebulaBlob> blobs;   // a painting's, in the painters' order
    std::vector<NebulaBlob> alive;   // the particles' blends, from one pass
    float *values;     // the plasma's field, values_size of them
    size_t values_size;
};
BackdropStore store = {};
const int black_rows = 16;

// The kept picture in `slot` when it has this depth and size; else it is
// destroyed and a new one of the display's layout (depth 0) or of `depth`
// takes its place, null when that cannot be made.
Bitmap *kept_bitmap(Bitmap *&slot, int depth, int w, int h) {
    int want = depth ? depth : display_depth_now();
    if (slot && slot->depth == want && slot->w == w && slot->h == h) return slot;
    destroy_bitmap(slot);
    slot = depth ? create_bitmap_ex(depth, w, h) : create_bitmap(w, h);
    return slot;
}

Bitmap *kept_painted(int w, int h) {
    if (!kept_bitmap(store.painted, 32, w, h))
        fatal_error("Not enough memory for internal bitmap: %dx%dx%d", w, h, 32);
    return store.painted;
}

Bitmap *kept_black_band(int w) {
    if (store.black && store.black->w == w) return store.black;
    if (!kept_bitmap(store.black, 32, w, black_rows))
        fatal_error("Not enough memory for internal bitmap: %dx%dx%d", w, black_rows, 32);
    clear_bitmap(store.black);
    return store.black;
}

float *kept_values(size_t count) {
    if (count > store.values_size) {
        free(store.values);
        store.values = static_cast<float *>(malloc(sizeof(float) * count));
        store.values_size = store.values ? count : 0;
    }
    return store.values;
}

// The nebula being painted, a slice at a time: the tile is cleared a band
// of rows at a time, its blobs are laid out in the painters' order, then
// drawn from the last to the first and followed by the particles that were
// alive (the order the particle list once held them all in), then the
// picture is converted to the display's layout a band at a time. Empty
// between paintings.
struct NebulaPainting {
    Bitmap *painted;   // store.painted while painting
    Bitmap *blob;
    Bitmap *result;    // the display's layout: the caller's `into`, or made at the first band
    bool result_made;  // made here: destroyed with a painting dropped unfinished
    double scale;
    int rows_cleared;
    int to_lay_out;    // blobs still to lay out
    size_t left;       // store.blobs[0 .. left) are still to draw
    int rows_converted;
};
NebulaPainting painting = {};

// The plasma being painted, a band of rows at a time: the fractal filled at
// once (a few milliseconds), its contrast curved, then its values normalised
// into the palette's colours on the picture, as plasma_values does. Empty
// between paintings.
struct PlasmaPainting {
    Bitmap *result;
    bool result_made;   // made here: destroyed with a painting dropped unfinished
    float *values;      // store.values
    int w, h;
    float mid, half;    // of the filled field
    float lo, hi;       // of the rows curved so far
    int rows_curved, rows_drawn;
    int palette[1024];
};
PlasmaPainting plasma_painting = {};

void drop_plasma_painting() {
    if (plasma_painting.result_made) destroy_bitmap(plasma_painting.result);
    plasma_painting = {};
}

void drop_nebula_painting() {
    destroy_bitmap(painting.blob);
    if (painting.result_made) destroy_bitmap(painting.result);
    store.blobs.clear();
    store.alive.clear();
    painting = {};
}

// The particle pass's rectangle and tint for a one-shot particle drawn in the
// pass it was spawned for: no time has passed, so it is its start values.
NebulaBlob blob_at(double x, double y, int r, int g, int b, double size, Bitmap *sprite) {
    double hw = std::fabs(size);
    double hh = hw * sprite->h / sprite->w;
    return {sprite, int(x - hw), int(y - hh), int(x + hw), int(y + hh), r, g, b, 24};
}

// Lays out a blob at (x, y) and, where it crosses an edge of the w x h tile,
// again on the opposite side, so that the tile wraps without a seam; a blob
// over a corner is laid out four times.
void add_wrapped_blob(double x, double y, int r, int g, int b, double size, Bitmap *blob, int w,
                      int h) {
    double half_w = size, half_h = size * blob->h / blob->w;
    double shift_x = x - half_w < 0 ? w : x + half_w > w ? -w : 0;
    double shift_y = y - half_h < 0 ? h : y + half_h > h ? -h : 0;
    int copies_x = shift_x != 0 ? 2 : 1, copies_y = shift_y != 0 ? 2 : 1;
    for (int i = 0; i < copies_x; i++)
        for (int j = 0; j < copies_y; j++)
            store.blobs.push_back(blob_at(x + i * shift_x, y + j * shift_y, r, g, b, size, blob));
}

// The blend of the pass over the particles alive as a painting begins: kept,
// to draw once the tile is cleared and the blobs are on it.
void keep_particle_blend(Bitmap *, Bitmap *sprite, int x0, int y0, int x1, int y1, int r, int g,
                         int b, int a) {
    store.alive.push_back({sprite, x0, y0, x1, y1, r, g, b, a});
}

// Room for every blob a level lays out: a blob over an edge is laid out
// twice, over a corner four times.
size_t blob_room(int count) { return size_t(count) + size_t(count) / 4; }

}  // namespace

void reset_star_stream() {
    stream_enabled = 1;
    painter_state = 1;
    drop_nebula_painting();
    drop_plasma_painting();
}

int nebula_blob_count(int width, int height, int level) {
    int count = int(double(height) * width * 5000 / 640 / 480);
    return level == 3 ? count * 2 : count;
}

Bitmap *nebula_canvas() {
    int width = screen_width * nebula_screens, height = screen_height;
    if (!kept_bitmap(store.nebula, 0, width, height))
        fatal_error("Not enough memory for conversion of bitmap: %dx%dx%d to %dx%dx%d", width, height,
                    32, width, height, display_depth_now());
    return store.nebula;
}

Bitmap *plasma_canvas() {
    if (!kept_bitmap(store.plasma, 0, plasma_width, plasma_height))
        fatal_error("Not enough memory for internal bitmap: %dx%dx%d", plasma_width, plasma_height,
                    display_depth_now());
    return store.plasma;
}

// Everything is written once here, so that its pages are the program's from
// the start and not only from the first level that reaches that far.
void prepare_backdrops() {
    int width = screen_width * nebula_screens, height = screen_height;
    clear_bitmap(kept_painted(width, height));
    kept_black_band(width);
    for (Bitmap *canvas : {nebula_canvas(), plasma_canvas()}) {
        clear_bitmap(canvas);
        prepare_picture(canvas, DRAWN_WHOLE);
    }
    // Level 3 lays out twice as many blobs as the others.
    store.blobs.resize(blob_room(nebula_blob_count(width, height, 3)));
    store.blobs.clear();
    size_t field = size_t(plasma_width) * plasma_height;
    float *values = kept_values(field);
    if (!values) fatal_error("Not enough memory for internal bitmap: %dx%d", plasma_width, plasma_height);
    std::fill(values, values + field, 0.0f);
}

void begin_nebula_painting(int level, Bitmap *into) {
    drop_nebula_painting();
    Bitmap *sprite = bmp_particle[0];
    Bitmap *blob = sprite && sprite->w >= 1 && sprite->h >= 1 ? blob_sprite_copy(sprite) : nullptr;
    int width = screen_width * nebula_screens, height = screen_height;
    seed_painter();
    painting.painted = kept_painted(width, height);
    painting.blob = blob;
    painting.result = into;
    int count = nebula_blob_count(width, height, level);
    painting.to_lay_out = blob ? count : 0;
    if (blob) store.blobs.reserve(blob_room(count));
    // Level 3: twice as many, smaller blobs.
    painting.scale = level == 3 ? 21 : 30;
    // The particles already alive go on as one pass over the tile moves them
    // (a tick of the particle clock, now, as ever), and are drawn onto it
    // after the blobs.
    draw_particles(painting.painted, 0, 0, 0, 0, keep_particle_blend);
    stream_enabled = 1;
}

namespace {

void clear_rows(int most) {
    Bitmap *painted = painting.painted;
    Bitmap *black = kept_black_band(painted->w);
    int end = std::min(painted->h, painting.rows_cleared + most);
    while (painting.rows_cleared < end) {
        int rows = std::min(black->h, end - painting.rows_cleared);
        blit(black, painted, 0, 0, 0, painting.rows_cleared, painted->w, rows);
        painting.rows_cleared += rows;
    }
}

void lay_out_blobs(int most) {
    int width = painting.painted->w, height = painting.painted->h;
    for (int n = 0; painting.to_lay_out > 0 && n < most; n++, painting.to_lay_out--) {
        double x = width * painter_rand();
        double y = height * painter_rand();
        int r, g, b;
        hsv_to_rgb(float(x / width * 360), 1, float(painter_rand()), &r, &g, &b);
        double size = painting.scale * painter_rand() * 0.75;
        painter_rand();   // the end size blobs once had: drawn still, so that the picture stays
        add_wrapped_blob(x, y, r, g, b, size, painting.blob, width, height);
    }
    if (painting.to_lay_out == 0) painting.left = store.blobs.size();
}

void draw_blobs(int most) {
    for (int n = 0; painting.left > 0 && n < most; n++) {
        const NebulaBlob &b = store.blobs[--painting.left];
        if (b.x1 > b.x0 && b.y1 > b.y0)
            draw_additive(painting.painted, b.sprite, b.x0, b.y0, b.x1, b.y1, b.r, b.g, b.b, b.a);
    }
    if (painting.left > 0) return;
    for (const NebulaBlob &b : store.alive)
        draw_additive(painting.painted, b.sprite, b.x0, b.y0, b.x1, b.y1, b.r, b.g, b.b, b.a);
    store.alive.clear();
}

void convert_rows(int most) {
    Bitmap *painted = painting.painted;
    int width = painted->w, height = painted->h;
    if (!painting.result) {
        painting.result = create_bitmap(width, height);
        painting.result_made = painting.result != nullptr;
    }
    if (!painting.result) {
        int depth = display_depth_now();
        fatal_error("Not enough memory for conversion of bitmap: %dx%dx%d to %dx%dx%d", width,
                    height, 32, width, height, depth);
    }
    int rows = std::min(most, height - painting.rows_converted);
    blit(painted, painting.result, 0, painting.rows_converted, 0, painting.rows_converted, width, rows);
    painting.rows_converted += rows;
}

}  // namespace

bool paint_nebula_slice(int most_blobs) {
    if (!painting.painted) return false;
    most_blobs = std::max(1, most_blobs);
    // Each share takes about as long as drawing most_blobs blobs.
    int rows = std::max(1, most_blobs / 16);
    if (painting.rows_cleared < painting.painted->h) clear_rows(rows);
    else if (painting.to_lay_out > 0) lay_out_blobs(int(std::min(4LL * most_blobs, 1LL << 30)));
    else if (painting.left > 0 || !store.alive.empty()) draw_blobs(most_blobs);
    else if (painting.rows_converted < painting.painted->h) convert_rows(rows);
    return painting.rows_converted < painting.painted->h;
}

Bitmap *finish_nebula_painting() {
    while (paint_nebula_slice(nebula_blobs_a_turn)) {
    }
    Bitmap *result = painting.painted ? painting.result : nullptr;
    painting.result_made = false;
    drop_nebula_painting();
    return result;
}

Bitmap *paint_nebula_backdrop(int level) {
    begin_nebula_painting(level);
    return finish_nebula_painting();
}

void plasma_fill(int log2_w, int log2_h, float *values, float roughness) {
    int w = 1 << log2_w, h = 1 << log2_h;
    int m = w < h ? w : h;
    int levels = log2_w < log2_h ? log2_w : log2_h;
    int wm = w - 1, hm = h - 1;
    for (long long i = 0; i < (long long)w * h; i++) values[i] = 0;
    auto at = [&](int c, int r) -> float & { return values[(c & wm) + (long long)w * (r & hm)]; };
    float amplitude = 1;
    for (int level = 0; level < levels; level++) {
        int f = m >> level, g = f / 2;
        for (int r = g; r < h; r += f)
            for (int c = g; c < w; c += f)
                at(c, r) = float(0.25f * (at(c - g, r - g) + at(c + g, r - g) + at(c - g, r + g) +
                                          at(c + g, r + g)) +
                                 amplitude * (2 * painter_rand() - 1));
        amplitude *= roughness;
        for (int r = 0; r < h; r += g)
            for (int c = ((r / g) & 1) ? 0 : g; c < w; c += 2 * g)
                at(c, r) = float(
                    0.25f * (at(c - g, r) + at(c + g, r) + at(c, r - g) + at(c, r + g)) +
                    amplitude * (2 * painter_rand() - 1));
        amplitude *= roughness;
    }
}

namespace {

void widen_range(const float *values, long long from, long long to, float *lo, float *hi) {
    for (long long i = from; i < to; i++) {
        if (values[i] < *lo) *lo = values[i];
        if (values[i] > *hi) *hi = values[i];
    }
}

// Contrast: push values away from the middle of their range.
void curve_values(float *values, long long from, long long to, float mid, float half) {
    for (long long i = from; i < to; i++) {
        double d = values[i] - mid;
        if (d == 0 || half == 0) continue;
        double curved = half * std::pow(std::fabs(d) / half, double(0.9f));
        values[i] = float(d > 0 ? mid + curved : mid - curved);
    }
}

void normalise_values(float *values, long long from, long long to, float lo, float hi) {
    float scale = hi != lo ? 1023 / (hi - lo) : 1;
    for (long long i = from; i < to; i++) values[i] = (values[i] - lo) * scale;
}

}  // namespace

void plasma_values(int log2_w, int log2_h, float *values) {
    long long n = (long long)(1 << log2_w) * (1 << log2_h);
    plasma_fill(log2_w, log2_h, values, 0.8f);
    float lo = values[0], hi = values[0];
    widen_range(values, 0, n, &lo, &hi);
    curve_values(values, 0, n, (lo + hi) / 2, (hi - lo) / 2);
    lo = values[0], hi = values[0];
    widen_range(values, 0, n, &lo, &hi);
    normalise_values(values, 0, n, lo, hi);
}

void plasma_palette(int palette[1024]) {
    static const int ramp[7][3] = {{0, 128, 255}, {0, 0, 128},   {40, 95, 0},   {0, 150, 0},
                                   {80, 40, 0},   {150, 100, 0}, {255, 255, 255}};
    for (int i = 0; i < 1024; i++) {
        int s = (i * 6) >> 10;
        int start = s * 1024 / 6;
        double t = (i - start) / 170.0;
        int c[3];
        for (int k = 0; k < 3; k++) {
            int v = int(ramp[s][k] * (1 - t) + ramp[s + 1][k] * t);
            c[k] = v < 0 ? 0 : v > 255 ? 255 : v;
        }
        palette[i] = makecol(c[0] / 2, c[1] / 2, c[2] / 2);
    }
}

namespace {

// log2 of v when v is an exact power of two, else -1.
int exact_log2(int v) {
    if (v <= 0) return -1;
    int n = 0;
    while (!(v & 1)) {
        v >>= 1;
        n++;
    }
    return v == 1 ? n : -1;
}

}  // namespace

namespace {

void draw_plasma_rows(PlasmaPainting &p, int from, int to) {
    const long long w = p.w;
    normalise_values(p.values, from * w, to * w, p.lo, p.hi);
    for (int y = from; y < to; y++)
        for (int x = 0; x < p.w; x++) {
            int i = int(p.values[x + w * y]);
            putpixel(p.result, x, y, p.palette[i < 0 ? 0 : i > 1023 ? 1023 : i]);
        }
}

}  // namespace

bool begin_plasma_painting(int w, int h, Bitmap *into) {
    drop_plasma_painting();
    int log2_w = exact_log2(w), log2_h = exact_log2(h);
    if (log2_w < 0 || log2_h < 0) return false;
    seed_painter();
    float *values = kept_values(size_t(w) * size_t(h));
    if (!values) fatal_error("Not enough memory for internal bitmap: %dx%d", w, h);
    PlasmaPainting &p = plasma_painting;
    p.result = into ? into : must_create_bitmap(w, h);
    p.result_made = !into;
    p.values = values;
    p.w = w, p.h = h;
    plasma_fill(log2_w, log2_h, values, 0.8f);
    float lo = values[0], hi = values[0];
    widen_range(values, 0, (long long)w * h, &lo, &hi);
    p.mid = (lo + hi) / 2, p.half = (hi - lo) / 2;
    plasma_palette(p.palette);
    return true;
}

bool paint_plasma_slice(int rows) {
    PlasmaPainting &p = plasma_painting;
    if (!p.result) return false;
    rows = std::max(1, rows);
    const long long w = p.w;
    if (p.rows_curved < p.h) {
        int end = std::min(p.h, p.rows_curved + rows);
        curve_values(p.values, p.rows_curved * w, end * w, p.mid, p.half);
        if (p.rows_curved == 0) p.lo = p.hi = p.values[0];
        widen_range(p.values, p.rows_curved * w, end * w, &p.lo, &p.hi);
        p.rows_curved = end;
    } else if (p.rows_drawn < p.h) {
        int end = std::min(p.h, p.rows_drawn + rows);
        draw_plasma_rows(p, p.rows_drawn, end);
        p.rows_drawn = end;
    }
    return p.rows_drawn < p.h;
}

Bitmap *finish_plasma_painting() {
    while (paint_plasma_slice(plasma_painting.h)) {
    }
    Bitmap *result = plasma_painting.result;
    plasma_painting.result_made = false;
    drop_plasma_painting();
    return result;
}

Bitmap *plasma_backdrop(int w, int h, Bitmap *into) {
    return begin_plasma_painting(w, h, into) ? finish_plasma_painting() : nullptr;
}
