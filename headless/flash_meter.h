// Counts the flashes in the frames the headless binding presents, by the
// rules of WCAG 2.3.1. A pixel changes when its relative luminance moves by
// a tenth of the maximum or more from its last extreme with the darker state
// below 0.80 (general), or its saturated-red value, (R - G - B) x 320 on the
// linear values where red is 80 % or more of R + G + B, by more than 20
// (red). A 10 degree field is 341 x 256 pixels of 1024 x 768, about 212 x
// 160 of the 640 x 480 frame; fields are placed on a 4-pixel grid. A field
// changes when a quarter of its pixels or more changed the same way within
// the last two frames at 60 a second (concurrently: a small thing moving
// across it, a stream of shots, does not add up), and a flash is a pair of
// opposing changes of a field less than a second apart. A second holds the
// most flashes of any field.
#pragma once

#include "render/engine.h"

#include <cstdint>
#include <vector>

namespace headless {

constexpr int flash_cell = 4;                          // pixels a side of the grid's cells
constexpr int field_cells_w = 53, field_cells_h = 40;  // 212 x 160 pixels
constexpr int flash_area_pixels = field_cells_w * field_cells_h * flash_cell * flash_cell / 4;
constexpr double concurrent_seconds = 0.034;   // two frames at 60 a second

// One second of play as the meter saw it.
struct FlashSecond {
    int general = 0;   // the most general flashes of a field
    int red = 0;       // the most red flashes of a field
    double area = 0;   // the largest share of a field that changed at once (general or red)
};

// The last change of a pixel or a field.
struct ChangeTrace {
    float ref = 0, lo = 0, hi = 0;   // the extreme since the last change; the range before the first
    float last_change = -10;        // seconds
    int8_t dir = 0;                 // +1 up, -1 down, 0 none yet
    int8_t paired = 0;              // the last change completed a flash: the next starts a pair
    uint8_t flashes = 0;            // of a field, in the current second
};

struct FlashMeter {
    int w = 0, h = 0, cells_w = 0, cells_h = 0;
    std::vector<ChangeTrace> general, red;                // a pixel
    std::vector<ChangeTrace> general_fields, red_fields;  // a field, by its top left cell
    int second = -1;
    FlashSecond current;
    std::vector<FlashSecond> seconds;   // index: the second of play
    // Where the pixels changed in one second, to look at: each pixel's count
    // of general changes in second `kept_second` (-1: none kept).
    int kept_second = -1;
    std::vector<uint8_t> kept_changes;
};

// Takes one presented 16-bit frame shown at `seconds` of play.
void measure_frame(FlashMeter *m, const engine::Bitmap *frame, double seconds);
// Closes the second in progress; call once after the last frame.
void finish_measure(FlashMeter *m);

// Seconds in which the general or the red count is above zero.
int flashing_seconds(const FlashMeter &m);

}  // namespace headless
