// The desktop side of the Allegro binding: the borderless full screen or the
// window the 640 x 480 frame is shown in, the scaled present and its pacing,
// Alt+Enter, the close button, the focus and the key presses counted as
// they arrive. engine_allegro.cpp calls these; the facade's present_frame,
// take_key_press, window_focused, close_requested and idle live here.
#pragma once

#include "render/engine.h"

namespace display_window {

// After allegro_init and install_keyboard: opens the display as
// engine::display_settings asks, for a frame of the given size.
void open(int frame_w, int frame_h);

// Shows a 16-bit frame of the opened size, scaled, paced when capped.
void show(engine::Bitmap *frame);
// Switches to a window (1) or full screen (0) with the next picture shown,
// as Alt+Enter does. Returns 1: the switch is always possible.
int ask_mode(int want_window);

}  // namespace display_window
