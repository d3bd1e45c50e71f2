// The browser binding's key codes: the page (shell.html, `key_codes`) turns
// KeyboardEvent.code into these, Allegro 4's numbering, so that the browser
// build, the headless binding and the tests number keys alike.
#pragma once

#include "render/key_names.h"

namespace web_keys {

constexpr int a = 1, digit_0 = 27, f1 = 47, escape = 59, backspace = 63, tab = 64, enter = 67,
              space = 75, left = 82, right = 83, up = 84, down = 85, pause = 93,
              left_shift = 103, right_shift = 104, left_control = 105, right_control = 106;

constexpr engine::KeyNumbering numbering = {a,  digit_0, f1, up, down, left, right,
                                            left_control, right_control, left_shift, right_shift,
                                            enter, escape, space, tab, backspace, pause};

}  // namespace web_keys
