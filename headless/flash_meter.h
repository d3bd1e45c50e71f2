// Counts the flashes in the frames the headless binding presents, by the
// rules of WCAG 2.3.1: a flash is a pair of opposing changes of relative
// luminance by at least a tenth of the maximum where the darker state is
// below 0.80 (a general flash), or of saturated red, (R - G - B) x 320 by
// more than 20 on the linear values, one end red over 80 % of R + G + B (a
// red flash). Changes are followed pixel by pixel; a pair counts when its
// second change comes within a second of its first. A 10 degree field is
// 341 x 256 pixels of 1024 x 768, 213 x 160 of the 640 x 480 frame; a second
// holds N flashes when in some such field a quarter of the pixels or more
// flashed N times in it.
#pragma once

#include "render/engine.h"

#include <cstdint>
#include <vector>

namespace headless {

constexpr int field_width = 213, field_height = 160;
constexpr int flash_area_pixels = field_width * field_height / 4;

// One second of play as the meter saw it.
struct FlashSecond {
    int general = 0;   // flashes over a quarter of some 10 degree field
    int red = 0;
    double area = 0;   // the largest share of a 10 degree field that flashed at all
};

// What a pixel was doing, for the general and the red measure.
struct PixelTrace {
    float ref = 0;             // the extreme reached since the last change
    float last_change = -10;   // seconds
    int8_t dir = 0;            // of the last change: +1 up, -1 down, 0 none yet
    int8_t paired = 0;         // the last change completed a flash; the next starts a new pair
    float lo = 0, hi = 0;      // before the first change
};

struct FlashMeter {
    int w = 0, h = 0;
    std::vector<PixelTrace> general, red;
    std::vector<uint8_t> general_flashes, red_flashes;   // of each pixel in the current second
    int second = -1;
    std::vector<FlashSecond> seconds;   // index: the second of play
    // Where the flashes of one second were, to look at: each pixel's count
    // of general flashes in second `kept_second` (-1: none kept).
    int kept_second = -1;
    std::vector<uint8_t> kept_flashes;
};

// Takes one presented 16-bit frame shown at `seconds` of play.
void measure_frame(FlashMeter *m, const engine::Bitmap *frame, double seconds);
// Closes the second in progress; call once after the last frame.
void finish_measure(FlashMeter *m);

// Seconds in which the general or the red count is above zero.
int flashing_seconds(const FlashMeter &m);

}  // namespace headless
