// Test controls of the headless binding: a virtual clock, scripted keys and
// characters, and a log of sound and music calls. The game itself never
// includes this header.
#pragma once

#include "render/pad.h"

#include <string>
#include <vector>

namespace headless {

// One call of play_sample, stop_sample, play_midi or set_volume.
struct SoundCall {
    std::string op;      // "play_sample", "stop_sample", "play_midi", "set_volume"
    std::string name;    // file the sample or tune was loaded from ("" for null)
    int volume, pan, freq, loop;
    int at_ms;           // virtual time of the call
};

// Back to a fresh state: clock 0, no keys, no pad, empty buffers and logs.
void reset();

// Virtual clock. Every read of clock_ms() advances it by `ms_per_read`
// (default 1) so that the game's busy waits end; advance() moves it by hand.
void set_clock(int ms);
void advance(int ms);
void set_ms_per_read(int ms);
int now_ms();

// Scripted input, applied when the clock reaches `at_ms`.
void key_at(int at_ms, int key_code, int down);
void type_at(int at_ms, int ch);
// A pad reading (connected or not), applied when the clock reaches `at_ms`.
void pad_at(int at_ms, const engine::PadReading &reading);
// Immediate input.
void set_pad(const engine::PadReading &reading);
void press(int key_code, int down);
void type(int ch);
// The window losing or regaining the focus; the player closing it.
void set_focus(int has_focus);
void request_close();

const std::vector<SoundCall> &sound_log();
void clear_sound_log();
// The tune play_midi last started with its loop flag ("" when stopped).
std::string current_tune();

// How many frames have been presented, and a hook called at each one.
int presented_frames();
void on_present(void (*hook)());

}  // namespace headless
