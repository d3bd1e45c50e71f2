// STUB: replaced by the backdrops and star stream.
#include "effects/backdrop.h"
void spawn_star(double, double) {}
Bitmap *paint_nebula_backdrop() { return nullptr; }
Bitmap *plasma_backdrop(int, int) { return nullptr; }
void plasma_fill(int, int, float *, float) {}
