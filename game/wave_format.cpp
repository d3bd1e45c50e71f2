#include "game/wave_format.h"

namespace {

// -1 at the end of the data.
int next_byte(WaveCursor &c) {
    if (!c.data || c.pos >= c.size) return -1;
    return c.data[c.pos++];
}

}  // namespace

int next_wave_record(WaveCursor &c, WaveRecord &r) {
    r = WaveRecord{};
    r.delay = next_byte(c);
    if (r.delay < 0) return 0;
    r.y = next_byte(c);
    if (r.y < 0) return 0;
    r.kind = next_byte(c);
    if (r.kind < 0) return 0;
    if (r.delay == wave_terminator && r.y == wave_terminator && r.kind == wave_terminator)
        return 0;
    if (r.kind == kind_text) {
        // The text runs to its zero byte, which is consumed, or to the end.
        r.text = c.data + c.pos;
        while (c.pos < c.size && c.data[c.pos] != 0) c.pos++;
        r.text_length = c.data + c.pos - r.text;
        if (c.pos < c.size) c.pos++;
    } else {
        r.param = next_byte(c);
    }
    return 1;
}
