// The pad of the Allegro build: Allegro 4's first joystick, read through
// the Linux joystick device, in the standard layout of its numbering.
#pragma once

#include "render/pad.h"

namespace joystick_pad {

// One look at a joystick as Allegro gives it: every stick's axes in turn
// (-128 to 128), and the buttons.
const int max_axes = 16, max_buttons = 32;
struct JoystickLook {
    int axis_count;
    int axes[max_axes];
    int button_count;
    int buttons[max_buttons];
};

// The reading of a pad in the Linux numbering of the standard layout: axes
// 0 and 1 the left stick, 6 and 7 the D-pad; buttons A 0, B 1, X 2, Back 6,
// Start 7, and on pads that report the D-pad as buttons, 11 to 14 (left,
// right, up, down).
engine::PadReading reading_of(const JoystickLook &look);

// Installs the joystick driver; the pad is simply absent without one.
void open();

}  // namespace joystick_pad
