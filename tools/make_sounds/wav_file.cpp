/*
 * Builds a whole WAV file in memory by appending fields to one vector, so the order of the calls
 * is the layout of the file.
 */
#include "tools/make_sounds/wav_file.h"

#include <algorithm>
#include <cmath>

namespace {
void put_u32(std::vector<uint8_t> &out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back((uint8_t)(v >> (8 * i)));
}
void put_u16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}
void put_tag(std::vector<uint8_t> &out, const char *tag) {
    for (int i = 0; i < 4; i++) out.push_back((uint8_t)tag[i]);
}
}  // namespace

std::vector<uint8_t> encode_wav(const Wave &w) {
    uint32_t data_bytes = (uint32_t)w.size() * 2;
    std::vector<uint8_t> out;
    put_tag(out, "RIFF");
    // The size counts what follows this field: 44 header bytes less 8, plus the samples, so 100
    // samples give 236.
    put_u32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1);                 // PCM
    put_u16(out, 1);                 // mono
    put_u32(out, sample_rate);
    put_u32(out, sample_rate * 2);   // bytes per second
    put_u16(out, 2);                 // block align
    put_u16(out, 16);                // bits per sample
    put_tag(out, "data");
    put_u32(out, data_bytes);
    for (float s : w) {
        // Scaling by 32767 keeps both ends inside an int16_t: -1 becomes -32767, and 0.5 becomes
        // 16384.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put_u16(out, (uint32_t)(uint16_t)(int16_t)v);
    }
    return out;
}
