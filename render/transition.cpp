// STUB: replaced by the transitions' implementation.
#include "render/transition.h"
// Null sums and zero sizes: nothing is allocated, so free_summed_area_table has nothing to
// release.
SummedAreaTable make_summed_area_table(Bitmap *) { return {0, 0, nullptr}; }
void free_summed_area_table(SummedAreaTable *) {}
void box_blur(const SummedAreaTable *, Bitmap *, int, int) {}
// Strength has no effect; a direction other than FADE_IN returns without presenting.
void fade_screen(fade_direction direction, double) { if (direction == FADE_IN) present_frame(); }
void flash_screen(Bitmap *, int, int, int) {}
void boss_bar(double) {}
