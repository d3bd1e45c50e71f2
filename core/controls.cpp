// The action -> key table.
#include "core/controls.h"

#include "render/engine.h"

#include <algorithm>
#include <utility>

int action_keys[ACTION_COUNT][keys_per_action];
int pad_enabled = 1;

// The pad control of each action: the D-pad or stick, fire, Start pauses,
// Back opens the menu.
static const pad_control action_pad[ACTION_COUNT] = {PAD_UP,   PAD_DOWN,  PAD_LEFT, PAD_RIGHT,
                                                     PAD_FIRE, PAD_START, PAD_BACK};

// The binding's key codes are only known once the program runs, so the
// table fills itself on first use unless the settings filled it before.
static int controls_set = 0;

void reset_controls() {
    set_default_controls();
    pad_enabled = 1;
}

void set_default_controls() {
    const int defaults[ACTION_COUNT][keys_per_action] = {
        {KEY_UP, -1}, {KEY_DOWN, -1}, {KEY_LEFT, -1}, {KEY_RIGHT, -1},
        {KEY_LCONTROL, KEY_RCONTROL}, {KEY_PAUSE, KEY_P}, {KEY_ESC, -1}};
    for (int a = 0; a < ACTION_COUNT; a++)
        for (int k = 0; k < keys_per_action; k++) action_keys[a][k] = defaults[a][k];
    controls_set = 1;
}

int action_held(action a) {
    if (!controls_set) set_default_controls();
    for (int code : action_keys[a])
        if (code >= 0 && key[code]) return 1;
    return pad_button_held(action_pad[a]);
}

int take_action_presses(action a) {
    if (!controls_set) set_default_controls();
    int n = 0;
    for (int code : action_keys[a])
        if (code >= 0) n += take_key_press(code);
    return n + take_pad_button_presses(action_pad[a]);
}

int pad_button_held(pad_control c) { return pad_enabled && pad_held(c); }

int menu_held(menu_control c) {
    switch (c) {
    case MENU_UP: return key[KEY_UP] || pad_button_held(PAD_UP);
    case MENU_DOWN: return key[KEY_DOWN] || pad_button_held(PAD_DOWN);
    case MENU_CONFIRM:
        return key[KEY_ENTER] || key[KEY_LCONTROL] || key[KEY_RCONTROL] || pad_button_held(PAD_CONFIRM);
    case MENU_BACK: return pad_button_held(PAD_CANCEL);
    }
    return 0;
}

// Presses made while the pad is off are taken all the same, so that none
// waits to act when it is turned on.
int take_pad_button_presses(pad_control c) {
    const int n = take_pad_press(c);
    return pad_enabled ? n : 0;
}

void bind_key(action a, int code) {
    if (!controls_set) set_default_controls();
    for (int k : action_keys[a])
        if (k == code) return;
    const int former = action_keys[a][0];
    for (int b = 0; b < ACTION_COUNT; b++)
        for (int &k : action_keys[b])
            if (k == code) k = former;
    action_keys[a][0] = code;
    for (int k = 1; k < keys_per_action; k++) action_keys[a][k] = -1;
    // An action left with an empty first slot moves its second key up.
    for (auto &keys : action_keys)
        if (keys[0] < 0)
            for (int k = 1; k < keys_per_action; k++) std::swap(keys[k - 1], keys[k]);
}

// The names settings.ini knows, in the order a code is looked up: where a
// binding gives two names one code (either Control key), the first wins.
const char *const key_names[] = {
    "Up", "Down", "Left", "Right", "LeftControl", "RightControl", "LeftShift", "RightShift", "Enter",
    "Escape", "Space", "Tab", "Backspace", "Pause",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

const char *key_name_of(int code) {
    if (code < 0) return "";
    for (const char *name : key_names)
        if (key_named(name) == code) return name;
    return "";
}

int nameable_keys(int codes[], int max) {
    int n = 0;
    for (const char *name : key_names) {
        int code = key_named(name);
        if (code < 0 || n == max || std::find(codes, codes + n, code) != codes + n) continue;
        codes[n++] = code;
    }
    return n;
}
