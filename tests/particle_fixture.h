// Shared by the effects tests: a new game on a fresh headless binding, an
// empty particle list on a fresh headless clock, and a blend that records
// what the draw pass hands it.
#pragma once

#include "effects/particles.h"
#include "headless/headless.h"
#include "render/engine.h"
#include "shell/new_game.h"

#include <algorithm>
#include <vector>

namespace particle_fixture {

struct BlendCall {
    Bitmap *sprite;
    int x0, y0, x1, y1, r, g, b, a;
};

inline std::vector<BlendCall> &blend_calls() {
    static std::vector<BlendCall> calls;
    return calls;
}

inline void recording_blend(Bitmap *, Bitmap *sprite, int x0, int y0, int x1, int y1, int r, int g,
                            int b, int a) {
    blend_calls().push_back({sprite, x0, y0, x1, y1, r, g, b, a});
}

// Runs one pass over a scratch target in pixel coordinates.
inline void pass(Bitmap *target) { draw_particles(target, 0, 0, 0, 0, recording_blend); }

// A fresh binding and a new game: no particles, the virtual clock and
// particle_time at 0, the star stream on, rand seeded as a fresh process
// has it. For a test's start.
inline void fresh_game() {
    headless::reset();
    new_game({});
    blend_calls().clear();
}

// Within a test: no particles, the virtual clock and particle_time at 0
// again; rand runs on.
inline void empty_particle_list() {
    headless::reset();
    reset_particles();
    blend_calls().clear();
}

// A soft grey disc on black like "particle.bmp", at the given depth.
inline Bitmap *make_soft_disc(int size, int depth) {
    Bitmap *disc = create_bitmap_ex(depth, size, size);
    clear_bitmap(disc);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double dx = (x + 0.5) / size - 0.5, dy = (y + 0.5) / size - 0.5;
            double fall = 1 - 4 * (dx * dx + dy * dy);
            int v = fall > 0 ? int(255 * fall) : 0;
            int c = depth == 16 ? (v >> 3) << 11 | (v >> 2) << 5 | v >> 3
                                : depth == 15 ? (v >> 3) << 10 | (v >> 3) << 5 | v >> 3
                                              : v << 16 | v << 8 | v;
            putpixel(disc, x, y, c);
        }
    return disc;
}

// Particles from the oldest to the newest (spawn order).
inline std::vector<Particle *> particles_oldest_first() {
    std::vector<Particle *> all;
    for (Particle *p = particle_list; p; p = p->next) all.push_back(p);
    std::reverse(all.begin(), all.end());
    return all;
}

}  // namespace particle_fixture
