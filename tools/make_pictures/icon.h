// The desktop icon: the ship on a transparent square.
#pragma once

#include "tools/make_pictures/image.h"

#include <cstdint>
#include <vector>

// `size` x `size` pixels of R, G, B, alpha: the masked picture `sprite`
// (mask colour transparent) scaled to fill the width with a small margin,
// centred. Each output pixel averages the sprite pixels it covers.
std::vector<uint8_t> make_icon(const Image &sprite, int size);
