// The gamepad as a binding reads it, in the standard layout, and the one
// mapping from that reading to the game's pad controls that every binding
// shares: the stick's dead zone, A or X to fire, and presses counted as
// they arrive.
#pragma once

#include "render/engine.h"

namespace engine {

// One look at a pad. Axes run from -32768 to 32767, up and left negative.
struct PadReading {
    int connected;
    int stick_x, stick_y;
    int dpad_up, dpad_down, dpad_left, dpad_right;
    int a, b, x, start, back;
};

// A stick this close to the middle holds no direction: a worn stick rests
// a little off it.
const int pad_dead_zone = 8000;

// The controls a reading holds: held[c] is 0 or 1 for every pad_control.
void pad_controls_of(const PadReading &reading, int held[PAD_CONTROL_COUNT]);

// What the game sees of the pad: the controls held at the last look and
// the presses not yet taken.
struct PadTracker {
    int held[PAD_CONTROL_COUNT];
    int presses[PAD_CONTROL_COUNT];
};

// Takes a new reading; a control that goes down counts one press. An
// unplugged pad holds nothing.
void track_pad(PadTracker *tracker, const PadReading &reading);
// The presses of `c` since the last call, and none left.
int take_tracked_press(PadTracker *tracker, pad_control c);

}  // namespace engine
