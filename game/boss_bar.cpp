// The boss's health bar: an outline and a lit cylinder of two shaded quads,
// in the top text line between the score and the health.
#include "game/boss_bar.h"

#include "render/engine.h"
#include "render/font.h"

#include <cmath>

void boss_bar(double fraction) {
    if (!back_buffer) return;
    // Rounded up to twentieths; kept inside the outline when a boss's
    // health has gone below zero (or is not a number).
    double f = std::ceil(fraction / 0.05) * 0.05;
    if (!(f > 0)) f = 0;
    if (f > 1) f = 1;
    const int W = back_buffer->w, L = line_height;
    const int left = int(W / 2 - W * 0.15), right = int(W / 2 + W * 0.15);
    rect(back_buffer, left, 2, right, L - 2, makecol(255, 255, 255));

    const int x0 = left + 2, x1 = int(x0 + (right - left - 4) * f);
    const int grey = 0x808080, white = 0xFFFFFF;
    // Grey at the rims, white along the middle line where the quads meet.
    const int xs[4] = {x0, x1, x1, x0};
    const int upper_ys[4] = {4, 4, L / 2, L / 2};
    const int upper_rgb[4] = {grey, grey, white, white};
    shaded_quad(back_buffer, xs, upper_ys, upper_rgb);
    const int lower_ys[4] = {L / 2, L / 2, L - 4, L - 4};
    const int lower_rgb[4] = {white, white, grey, grey};
    shaded_quad(back_buffer, xs, lower_ys, lower_rgb);
}
