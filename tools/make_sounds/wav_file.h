// RIFF WAVE writing: 16-bit mono PCM at the synth's sample rate.
#pragma once

#include "tools/make_sounds/synth.h"

#include <cstdint>
#include <vector>

// Samples are -1..1; anything beyond is clamped (the recipes never go there).
std::vector<uint8_t> encode_wav(const Wave &w);
