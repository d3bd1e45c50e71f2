// Key names as settings.ini writes them ("Up", "LeftControl", "F1", "A",
// "7"), turned into a binding's codes: each binding describes its numbering
// once and looks names up here.
#pragma once

namespace engine {

// A binding's codes; -1 for a key it does not have. Letters, digits and
// F1..F12 are consecutive in every numbering we use.
struct KeyNumbering {
    int a, digit_0, f1;
    int up, down, left, right;
    int left_control, right_control, left_shift, right_shift;
    int enter, escape, space, tab, backspace, pause;
};

// The code of `name` (case ignored) in `n`, or -1.
int key_code_of(const char *name, const KeyNumbering &n);

}  // namespace engine
