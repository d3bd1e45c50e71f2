// A scripted stand-in for platform.h: no window, a hand-moved clock, queued
// events, an audio output that only the test pulls from.
#pragma once

#include "gl/platform.h"

namespace fake_platform {

void reset();
// Colour depths the display accepts (others are refused).
void accept_depths(int a, int b = 0, int c = 0);
int open_attempts();          // calls of open_window since reset
int windows_open();           // open minus closed
void queue(int kind, int code);
void set_ticks(uint32_t ms);

// What the layer asked of the window.
struct WindowRecord {
    int w = 0, h = 0;       // asked for at opening, or on leaving full screen
    int fullscreen = -1;    // -1 before the window opens
    int toggles = 0;        // calls of set_fullscreen
    int pacing = -1;        // the last set_swap_pacing
    int slept_ms = 0;       // total of sleep_ms
};
const WindowRecord &window();
void set_usable_desktop(int w, int h);

}  // namespace fake_platform
