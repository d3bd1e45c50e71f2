// The WAVE decoder: walks the chunks of the RIFF form, bounded by the data.
#include "formats/wav_reader.h"

#include <cstring>

namespace wav {

namespace {

// The top byte is widened before its shift, since 128 or more shifted by 24 would not fit an int.
uint32_t u32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

const char *decode(const uint8_t *data, size_t size, Wave &out) {
    out = Wave();
    if (size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0)
        return "not a RIFF WAVE file";
    // The form ends where RIFF says or where the data does, whichever is first.
    size_t end = size_t(u32(data + 4)) + 8;
    // A RIFF size below 4 would end the form before its first chunk, so the data's own size bounds
    // the walk instead.
    if (end > size || end < 12) end = size;
    const uint8_t *format = nullptr, *samples = nullptr;
    size_t format_size = 0, sample_bytes = 0;
    for (size_t pos = 12; pos + 8 <= end;) {
        const size_t length = u32(data + pos + 4);
        const size_t body = pos + 8;
        if (memcmp(data + pos, "fmt ", 4) == 0 && !format) {
            // The loop condition keeps body <= end, so this subtraction cannot wrap.
            if (length > end - body) return "format chunk cut short";
            format = data + body;
            format_size = length;
        } else if (memcmp(data + pos, "data", 4) == 0 && !samples) {
            if (length > end - body) return "data chunk longer than the file";
            samples = data + body;
            sample_bytes = length;
        }
        // An overlong chunk of another kind, or a repeated one, ends the walk without refusing the
        // chunks already found.
        if (length > end - body) break;
        // A 5-byte chunk at 12 has its body at 20 and the next chunk at 26.
        pos = body + length + (length & 1);   // chunks are padded to even sizes
    }
    // The bit count read below occupies bytes 14 and 15, hence the minimum of 16.
    if (!format || format_size < 16) return "no format chunk";
    if (!samples) return "no data chunk";
    if (u16(format) != 1) return "not PCM";
    out.channels = u16(format + 2);
    out.rate = u32(format + 4);
    out.bits = u16(format + 14);
    if (out.channels < 1 || out.channels > 2) return "only one or two channels are played";
    if (out.bits != 8 && out.bits != 16) return "only 8 or 16 bits per sample are played";
    if (out.rate == 0) return "sampling rate 0";
    const size_t frame_bytes = size_t(out.channels) * (out.bits / 8);
    // A partial last frame is dropped: 10 bytes of 16-bit stereo give 2 frames, 4 samples.
    const size_t frames = sample_bytes / frame_bytes;
    out.samples.resize(frames * out.channels);
    // Stored 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    for (size_t i = 0; i < out.samples.size(); i++)
        out.samples[i] = out.bits == 8 ? int16_t((samples[i] - 128) * 256) : int16_t(u16(samples + 2 * i));
    return nullptr;
}

}  // namespace wav
