/*
 * Turns a list of timed events into the bytes of a single-track MIDI file. The events are sorted
 * first, because each is stored as a distance from the one before. The track is built in its own
 * buffer, since its length has to be written ahead of it.
 */
#include "tools/make_sounds/midi_file.h"

#include <algorithm>

namespace {

void put_u32(std::vector<uint8_t> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((uint8_t)(v >> shift));
}

void put_u16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

// Variable-length quantity: 7 bits per byte, high bit set on all but the last.
void put_vlq(std::vector<uint8_t> &out, uint32_t v) {
    // Five groups of 7 bits hold any 32-bit value. The low group is stored first and the bytes go
    // out backwards: 1920 becomes 0x8F 0x00.
    uint8_t buf[5];
    int n = 0;
    buf[n++] = v & 0x7F;
    while (v >>= 7) buf[n++] = (uint8_t)(0x80 | (v & 0x7F));
    while (n) out.push_back(buf[--n]);
}

}  // namespace

std::vector<uint8_t> encode_midi_file(std::vector<MidiEvent> events, uint32_t end_tick) {
    std::stable_sort(events.begin(), events.end(), [](const MidiEvent &a, const MidiEvent &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.rank < b.rank;
    });

    std::vector<uint8_t> track;
    uint32_t last_tick = 0;
    int running = -1;
    for (const MidiEvent &e : events) {
        // Skipped without touching last_tick, so the next delta still counts from the last event
        // written.
        if (e.bytes.empty()) continue;
        put_vlq(track, e.tick - last_tick);
        last_tick = e.tick;
        uint8_t status = e.bytes[0];
        if (status >= 0xF0) {
            running = -1;   // meta and system events cancel running status
            track.insert(track.end(), e.bytes.begin(), e.bytes.end());
        } else if (status == running) {
            // The status equals the previous one, so only the data bytes are written.
            track.insert(track.end(), e.bytes.begin() + 1, e.bytes.end());
        } else {
            running = status;
            track.insert(track.end(), e.bytes.begin(), e.bytes.end());
        }
    }
    // An end_tick before the last event gives a delta of 0 instead of wrapping round.
    put_vlq(track, end_tick > last_tick ? end_tick - last_tick : 0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
    put_u32(file, 6);
    put_u16(file, 0);   // format 0
    put_u16(file, 1);   // one track
    put_u16(file, ticks_per_quarter);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    put_u32(file, (uint32_t)track.size());
    file.insert(file.end(), track.begin(), track.end());
    return file;
}
