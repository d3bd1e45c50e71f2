// The software renderer in the red-high layouts of render/pixel.h, and the
// parts of it that are not pixel loops: the blur transition's timing and
// the quad corners of the polygon fills.
#include "render/soft.h"

#include "render/blit.h"
#include "render/live_input.h"
#include "render/transition.h"

namespace soft {

// Instantiates the drawing templates for the red_high layouts and runs the timed blur transition.
// The transition sums the back buffer once, then blurs from that table into a work bitmap and
// copies it to the screen until half a second has passed.
template void draw_rotated_scaled<red_high>(Bitmap *, Bitmap *, double, double, double, double,
                                            double, double);
template void draw_additive<red_high>(Bitmap *, Bitmap *, int, int, int, int, int, int, int, int);
template void additive_blit<red_high>(Bitmap *, Bitmap *, int, int, int, int, int, int, int, int,
                                      int, int);
template void flash_screen<red_high>(Bitmap *, int, int, int);
template SummedAreaTable make_summed_area_table<red_high>(Bitmap *);
template void box_blur<red_high>(const SummedAreaTable *, Bitmap *, int, int);

void free_summed_area_table(SummedAreaTable *table) {
    if (!table) return;
    delete[] table->sums;
    // Cleared so that a second call deletes null, which does nothing.
    table->sums = nullptr;
}

void fade_screen(fade_direction direction, double strength, void (*after_step)()) {
    if (!back_buffer || !screen || instant_fades) return;
    // Taken before the loop, so each step blurs the original picture, not the previous step's
    // result.
    SummedAreaTable table = make_summed_area_table(back_buffer);
    Bitmap *work = must_create_bitmap_ex(back_buffer->depth, back_buffer->w, back_buffer->h);
    const double start = live_clock_ms() / 1000.0;
    for (;;) {
        const double now = live_clock_ms() / 1000.0;
        if (!(start + 0.5 > now)) break;
        const double t = (now - start) / 0.5;
        const double c = direction == FADE_OUT ? t : 1 - t;
        // Halfway, c is 0.5: rx is 5, and at height 480 and strength 1 ry is 120. The square makes
        // ry grow slowly at first.
        const int rx = int(c * 10);
        const int ry = int(back_buffer->h * c * c * strength);
        box_blur(&table, work, rx, ry);
        blit(work, screen, 0, 0, 0, 0, work->w, work->h);
        if (after_step) after_step();
    }
    free_summed_area_table(&table);
    destroy_bitmap(work);
}

// Moves corners 1 and 2 right by one and corners 2 and 3 down by one: a square from 0 to 9 becomes
// 0 to 10.
quad_corners with_far_edges(const int xs[4], const int ys[4]) {
    return {{xs[0], xs[1] + 1, xs[2] + 1, xs[3]}, {ys[0], ys[1], ys[2] + 1, ys[3] + 1}};
}

}  // namespace soft
