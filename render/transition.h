// Blur transitions, the nuke's flash and the boss health bar.
#pragma once

#include "render/engine.h"

struct SummedAreaTable {
    int w, h;
    int *sums;   // w * h entries of red, green, blue; null for an unknown depth
};

enum fade_direction { FADE_IN, FADE_OUT };

SummedAreaTable make_summed_area_table(Bitmap *bmp);
void free_summed_area_table(SummedAreaTable *table);
void box_blur(const SummedAreaTable *table, Bitmap *target, int rx, int ry);
// Blocks for 0.5 s, showing the blurred back buffer on the display.
void fade_screen(fade_direction direction, double strength);
void flash_screen(Bitmap *bmp, int r, int g, int b);
void boss_bar(double fraction);
