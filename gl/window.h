// The display of shooter-gl: the window record that `screen` points to,
// the key state, key presses, focus and character buffer fed by the message
// pump.
#pragma once

#include "render/engine.h"

namespace gl {

// `screen` (and `back_buffer`, which names the same display) point here:
// w, h and depth of the frame (640 x 480, whatever the window's size), no
// pixels. depth is 24 until a mode is set.
extern engine::Bitmap display_window;

// 1 for the record that stands for the display (or a header-only target of
// its size), 0 for a memory bitmap.
int is_display(const engine::Bitmap *b);

// Viewport and projection for a w x h display: pixel (0, 0) top-left, y down.
void set_projection(int w, int h);

// Tries the display at 32, 24 and 16 bits, with the window system behind
// platform.h, as engine::display_settings asks; 1 on success.
int create_display_window(int w, int h, int depth);

constexpr int char_buffer_size = 1024;
extern char char_buffer[char_buffer_size];
extern int char_count;
extern volatile char key_state[256];
extern int key_presses[256];   // key-down events not yet taken by live_take_key_press
extern int focused;            // 0 while another window has the keyboard
extern int close_asked;        // the window's close button or shortcut was used

// What the pump does with a key event and with a typed character.
void handle_key(int virtual_key, int down);
void handle_char(int c);

}  // namespace gl
