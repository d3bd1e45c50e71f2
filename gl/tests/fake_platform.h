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

}  // namespace fake_platform
