// The 16-bit frame as the canvas takes it: RGBA bytes, each channel widened
// as the Allegro build widens it for a 24-bit desktop, so that both show the
// same picture.
#pragma once

#include "render/engine.h"

#include <cstdint>

namespace web_frame {

// Every 16-bit pixel's RGBA word (little-endian: R, G, B, A in memory).
struct ColourTable {
    uint32_t rgba[65536];
};

void fill_colour_table(ColourTable *table);
// `frame` (16 bits a pixel) into frame->w * frame->h words at `out`.
void to_rgba(const engine::Bitmap *frame, const ColourTable &table, uint32_t *out);

}  // namespace web_frame
