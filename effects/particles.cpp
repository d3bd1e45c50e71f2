// The particle list, the particle clock and the advance-and-draw pass.
#include "effects/particles.h"

#include <cmath>

// Head of a doubly linked list, newest first: spawning pushes here, so a pass draws the latest
// particle before the older ones.
Particle *particle_list = nullptr;
// Seconds, refreshed at the end of a pass; particles spawned between two passes therefore share
// one birth time.
double particle_time = 0;

namespace {

// The list's bookkeeping; reset_particles puts it back.
struct ParticleBook {
    int live_count;
    int peak_count;   // the most live at once, for soak figures
    int clock_started;
};
ParticleBook book = {};

// Records of expired particles, chained through `next`, reused before new
// ones are allocated. Kept for the program's run: a new game takes its
// particles back as spare records, so that the most a game ever had live is
// held from one game to the next (freed and made again at every new game, a
// boss fight's megabyte of records came and went between playbacks).
Particle *free_records = nullptr;

Particle *new_record() {
    Particle *p = free_records;
    if (p) {
        free_records = p->next;
        return p;
    }
    return new Particle();
}

void release_record(Particle *p) {
    p->next = free_records;
    free_records = p;
}

void unlink(Particle *p) {
    if (p->prev) p->prev->next = p->next;
    else particle_list = p->next;
    if (p->next) p->next->prev = p->prev;
}

// Truncation toward zero that stays defined for values far outside int.
int trunc_to_int(double v) {
    if (v >= 1e9) return 1000000000;
    if (v <= -1e9) return -1000000000;
    return int(v);
}

}  // namespace

void spawn_particle(double x, double y, double vx, double vy, double ax, double ay,
                    double r0, double g0, double b0, double a0, double size0,
                    double r1, double g1, double b1, double a1, double size1,
                    double life, Bitmap *sprite) {
    if (!sprite || sprite->w < 1 || sprite->h < 1) return;
    // Zero is allowed: such a particle has age 0 in the next pass and expires once the clock has
    // moved on.
    if (life < 0) return;
    Particle *p = new_record();
    p->x = x; p->y = y;
    p->x0 = x; p->y0 = y;
    p->vx = vx; p->vy = vy;
    p->ax = ax; p->ay = ay;
    p->r0 = r0; p->g0 = g0; p->b0 = b0; p->a0 = a0; p->size0 = size0;
    p->r1 = r1; p->g1 = g1; p->b1 = b1; p->a1 = a1; p->size1 = size1;
    p->r = std::fabs(r0); p->g = std::fabs(g0); p->b = std::fabs(b0);
    p->a = std::fabs(a0); p->size = std::fabs(size0);
    p->birth = particle_time;
    p->life = life;
    p->sprite = sprite;
    p->prev = nullptr;
    p->next = particle_list;
    if (particle_list) particle_list->prev = p;
    particle_list = p;
    book.live_count++;
    if (book.live_count > book.peak_count) book.peak_count = book.live_count;
}

void draw_particles(Bitmap *target, double left, double top, double right, double bottom,
                    particle_blend blend) {
    if (!target) return;
    // An all-zero window means the target's own pixels: both scales become 1 and positions and
    // sizes count as pixels.
    if (left == 0 && top == 0 && right == 0 && bottom == 0) {
        right = target->w;
        bottom = target->h;
    }
    if (right == left || bottom == top) return;
    double scale_x = target->w / (right - left);
    double scale_y = target->h / (bottom - top);
    if (!book.clock_started) {
        start_particle_clock();
        book.clock_started = 1;
    }

    double clock = particle_time;
    Particle *next;
    for (Particle *p = particle_list; p; p = next) {
        next = p->next;
        // Strictly later, so a particle whose age equals its life is still drawn, with its end
        // values.
        if (clock > p->birth + p->life) {
            unlink(p);
            release_record(p);
            book.live_count--;
            continue;
        }
        double t = clock - p->birth;
        // Computed from the start point and the age, not added up per frame, so rounding errors
        // don't build up and the path doesn't depend on the frame rate.
        p->x = p->x0 + p->vx * t + 0.5 * p->ax * t * t;
        p->y = p->y0 + p->vy * t + 0.5 * p->ay * t * t;
        // Fraction of the life spent; the test avoids dividing by zero. At age 0.5 of a life of 2,
        // l is 0.25, and a size going from 0.04 to 0 is 0.03.
        double l = p->life != 0 ? t / p->life : t;
        double m = 1 - l;
        p->r = std::fabs(l * p->r1 + m * p->r0);
        p->g = std::fabs(l * p->g1 + m * p->g0);
        p->b = std::fabs(l * p->b1 + m * p->b0);
        p->a = std::fabs(l * p->a1 + m * p->a0);
        // An end size below zero makes the particle shrink to nothing and grow again: from 0.1 to
        // -0.05 it vanishes two thirds through its life.
        p->size = std::fabs(l * p->size1 + m * p->size0);

        double sx = (p->x - left) * scale_x, sy = (p->y - top) * scale_y;
        double hw = p->size * scale_x;
        double hh = hw * p->sprite->h / p->sprite->w;
        int x0 = trunc_to_int(sx - hw), y0 = trunc_to_int(sy - hh);
        int x1 = trunc_to_int(sx + hw), y1 = trunc_to_int(sy + hh);
        // Particles too small to cover a pixel are skipped; with a null blend the pass still moves
        // and expires particles.
        if (x1 > x0 && y1 > y0 && blend)
            blend(target, p->sprite, x0, y0, x1, y1, trunc_to_int(p->r), trunc_to_int(p->g),
                  trunc_to_int(p->b), trunc_to_int(p->a));
    }
    // Read after the loop, so the whole pass used one time and new particles start at age 0 in the
    // next.
    particle_time = particle_clock_ms() / 1000.0;
}

int particle_count() { return book.live_count; }

int particle_peak_count() { return book.peak_count; }

// The pass reads each particle's sprite through its pointer, so call this before destroying that
// bitmap.
void remove_particles_of(Bitmap *sprite) {
    Particle *next;
    for (Particle *p = particle_list; p; p = next) {
        next = p->next;
        if (p->sprite != sprite) continue;
        unlink(p);
        release_record(p);
        book.live_count--;
    }
}

void reset_particles() {
    while (Particle *p = particle_list) {
        particle_list = p->next;
        release_record(p);
    }
    particle_time = 0;
    book = {};
}
