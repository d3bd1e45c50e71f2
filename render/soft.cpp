// The software renderer in the red-high layouts of render/pixel.h, and the
// parts of it that are not pixel loops: the blur transition's timing and
// the quad corners of the polygon fills.
#include "render/soft.h"

#include "render/blit.h"
#include "render/live_input.h"
#include "render/transition.h"

namespace soft {

template void draw_rotated_scaled<red_high>(Bitmap *, Bitmap *, double, double, double, double,
                                            double, double);
template void draw_additive<red_high>(Bitmap *, Bitmap *, int, int, int, int, int, int, int, int);
template void additive_blit<red_high>(Bitmap *, Bitmap *, int, int, int, int, int, int, int, int,
                                      int, int);
template void flash_screen<red_high>(Bitmap *, int, int, int);
template SummedAreaTable make_summed_area_table<red_high>(Bitmap *);
template void fill_summed_area_table<red_high>(Bitmap *, SummedAreaTable *);
template void box_blur<red_high>(const SummedAreaTable *, Bitmap *, int, int);

void free_summed_area_table(SummedAreaTable *table) {
    if (!table) return;
    delete[] table->sums;
    // Cleared so that a second call deletes null, which does nothing.
    table->sums = nullptr;
}

namespace {

// A fade's steps: one a read of the live clock, for 0.5 s, each given the
// box's radii at that moment.
template <class Step>
void each_fade_step(fade_direction direction, double strength, Step step) {
    const double start = live_clock_ms() / 1000.0;
    for (;;) {
        const double now = live_clock_ms() / 1000.0;
        if (!(start + 0.5 > now)) break;
        const double t = (now - start) / 0.5;
        const double c = direction == FADE_OUT ? t : 1 - t;
        step(int(c * 10), int(back_buffer->h * c * c * strength));
    }
}

// The fades' working memory, for the program's run.
struct FadeBuffers {
    SummedAreaTable table;   // of the back buffer as the fade began
    Bitmap *work;            // the blurred frame: the back buffer's size and depth
};
FadeBuffers fade_buffers = {{0, 0, nullptr}, nullptr};

// The kept buffers with the back buffer's sums in the table.
FadeBuffers &buffers_for_back_buffer() {
    Bitmap *b = back_buffer, *&work = fade_buffers.work;
    if (!work || work->w != b->w || work->h != b->h || work->depth != b->depth) {
        destroy_bitmap(work);
        work = nullptr;
        work = must_create_bitmap_ex(b->depth, b->w, b->h);
    }
    fill_summed_area_table(b, &fade_buffers.table);
    return fade_buffers;
}

// The back buffer blurred by the box of radii rx, ry onto `screen`.
void show_blurred(const SummedAreaTable &table, Bitmap *work, int rx, int ry) {
    box_blur(&table, work, rx, ry);
    blit(work, screen, 0, 0, 0, 0, work->w, work->h);
}

}  // namespace

void fade_screen(fade_direction direction, double strength, void (*after_step)()) {
    if (!back_buffer || !screen || instant_fades) return;
    FadeBuffers &kept = buffers_for_back_buffer();
    each_fade_step(direction, strength, [&](int rx, int ry) {
        show_blurred(kept.table, kept.work, rx, ry);
        if (after_step) after_step();
    });
}

void fade_screen_unseen(fade_direction direction, double strength) {
    if (!back_buffer || !screen || instant_fades) return;
    int rx = 0, ry = 0, steps = 0;
    each_fade_step(direction, strength, [&](int step_rx, int step_ry) {
        rx = step_rx, ry = step_ry, steps++;
    });
    if (steps == 0) return;
    FadeBuffers &kept = buffers_for_back_buffer();
    show_blurred(kept.table, kept.work, rx, ry);
}

// Moves corners 1 and 2 right by one and corners 2 and 3 down by one: a square from 0 to 9 becomes
// 0 to 10.
quad_corners with_far_edges(const int xs[4], const int ys[4]) {
    return {{xs[0], xs[1] + 1, xs[2] + 1, xs[3]}, {ys[0], ys[1], ys[2] + 1, ys[3] + 1}};
}

}  // namespace soft
