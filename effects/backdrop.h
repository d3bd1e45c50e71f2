// The star stream and the two generated level backdrops.
#pragma once

#include "render/engine.h"

void spawn_star(double x, double y);
Bitmap *paint_nebula_backdrop();
// Null when w or h is not a power of two.
Bitmap *plasma_backdrop(int w, int h);
void plasma_fill(int log2_w, int log2_h, float *values, float roughness);
