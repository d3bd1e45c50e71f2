// STUB: replaced by the renderer's implementation.
#include "render/blit.h"
void draw_rotated_scaled(Bitmap *, Bitmap *, double, double, double, double, double, double) {}
void additive_stretch_blit(Bitmap *, Bitmap *, int, int, int, int, int, int, int, int) {}
void additive_blit(Bitmap *, Bitmap *, int, int, int, int, int, int, int, int, int, int) {}
