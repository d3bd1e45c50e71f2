// The action -> key table.
#include "core/controls.h"

#include "render/engine.h"
#include "render/live_input.h"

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

// The devices as commands: every key and pad control the game answers to
// is read here and nowhere else.

// A pad control's state and presses, nothing while the pad is off. Presses
// made while it is off are taken all the same, so that none waits to act
// when it is turned on.
static int pad_button_held(pad_control c) { return pad_enabled && live_pad_held(c); }
static int take_pad_button_presses(pad_control c) {
    const int n = live_take_pad_press(c);
    return pad_enabled ? n : 0;
}

// The keys of a command that is not an action (-1: none), and its pad
// controls (PAD_CONTROL_COUNT: none).
struct fixed_command {
    const int *keys[3];
    pad_control pads[2];
};

static fixed_command fixed_of(command c) {
    const pad_control none = PAD_CONTROL_COUNT;
    switch (c) {
    case CMD_MENU_UP: return {{&KEY_UP}, {PAD_UP, none}};
    case CMD_MENU_DOWN: return {{&KEY_DOWN}, {PAD_DOWN, none}};
    case CMD_MENU_LEFT: return {{&KEY_LEFT}, {PAD_LEFT, none}};
    case CMD_MENU_RIGHT: return {{&KEY_RIGHT}, {PAD_RIGHT, none}};
    case CMD_CONFIRM: return {{&KEY_ENTER, &KEY_LCONTROL, &KEY_RCONTROL}, {PAD_CONFIRM, none}};
    case CMD_BACK: return {{&KEY_ESC}, {PAD_CANCEL, none}};
    case CMD_START: return {{}, {PAD_START, none}};
    case CMD_QUIT: return {{&KEY_X}, {none, none}};
    case CMD_SCREENSHOT: return {{&KEY_S}, {none, none}};
    case CMD_OVERLAY: return {{&KEY_D}, {none, none}};
    case CMD_LEVEL_SELECT: return {{&KEY_W}, {none, none}};
    case CMD_REPLAYS: return {{}, {PAD_BACK, none}};
    default: return {{}, {none, none}};
    }
}

// Either Control is one code in some bindings: a key listed twice counts once.
template <typename Visit>
static void for_each_key(command c, Visit visit) {
    if (!controls_set) set_default_controls();
    int seen[keys_per_action + 3], n = 0;
    auto once = [&](int code) {
        if (code < 0) return;
        for (int i = 0; i < n; i++)
            if (seen[i] == code) return;
        seen[n++] = code;
        visit(code);
    };
    if (int(c) < int(ACTION_COUNT)) {
        for (int code : action_keys[c]) once(code);
    } else {
        for (const int *code : fixed_of(c).keys)
            if (code) once(*code);
    }
}

template <typename Visit>
static void for_each_pad(command c, Visit visit) {
    if (int(c) < int(ACTION_COUNT)) {
        visit(action_pad[c]);
        return;
    }
    for (pad_control p : fixed_of(c).pads)
        if (p != PAD_CONTROL_COUNT) visit(p);
}

namespace engine {

int live_command_held(command c) {
    if (c < 0 || c >= COMMAND_COUNT) return 0;
    int held = 0;
    for_each_key(c, [&](int code) { held |= live_key[code] != 0; });
    for_each_pad(c, [&](pad_control p) { held |= pad_button_held(p); });
    return held;
}

int live_take_command_presses(command c) {
    if (c < 0 || c >= COMMAND_COUNT) return 0;
    int n = 0;
    for_each_key(c, [&](int code) { n += live_take_key_press(code); });
    for_each_pad(c, [&](pad_control p) { n += take_pad_button_presses(p); });
    return n;
}

int live_typed_key() {
    const int k = live_readkey();
    if (k & 0xff) return k & 0xff;
    const int code = k >> 8 & 0xff;
    for (command c : {CMD_MENU_UP, CMD_MENU_DOWN, CMD_MENU_LEFT, CMD_MENU_RIGHT})
        if (*fixed_of(c).keys[0] == code) return typed_arrow(c);
    return 0;
}

int live_take_key_choice() {
    int chosen = -1;
    for (int i = 0; nameable_key_name(i); i++) {
        const int code = key_named(nameable_key_name(i));
        if (code < 0 || code == KEY_ESC || keeps_its_own_job(code)) continue;
        // Every press is taken, so that none is left to count later.
        if (live_take_key_press(code) && chosen < 0) chosen = i;
    }
    return chosen;
}

}  // namespace engine

int keeps_its_own_job(int code) { return code == KEY_X || code == KEY_S || code == KEY_D || code == KEY_W; }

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
// A replay keeps a rebinding as an index here: add names at the end only.
static const char *const key_names[] = {
    "Up", "Down", "Left", "Right", "LeftControl", "RightControl", "LeftShift", "RightShift",
    "Enter", "Escape", "Space", "Tab", "Backspace", "Pause", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
    "F8", "F9", "F10", "F11", "F12",
};
static const int key_name_count = int(sizeof key_names / sizeof key_names[0]);

const char *nameable_key_name(int index) { return index >= 0 && index < key_name_count ? key_names[index] : nullptr; }

const char *key_name_of(int code) {
    if (code >= 0)
        for (const char *name : key_names)
            if (key_named(name) == code) return name;
    return "";
}
