// Standard MIDI File writing: one format-0 track, running status, and an
// end-of-track placed exactly where the tune loops.
#pragma once

#include <cstdint>
#include <vector>

constexpr int ticks_per_quarter = 480;

// Events at one tick are written in rank order: set-up first, then note-offs
// before note-ons so that a note struck again on the same tick retriggers.
enum midi_rank { rank_setup = 0, rank_note_off = 1, rank_note_on = 2 };

struct MidiEvent {
    uint32_t tick;
    int rank;
    std::vector<uint8_t> bytes;   // status byte first; meta events start 0xFF
};

// The whole file: MThd (format 0, one track) and the MTrk. Events need not be
// sorted; the sort is stable so equal events keep their order.
std::vector<uint8_t> encode_midi_file(std::vector<MidiEvent> events, uint32_t end_tick);
