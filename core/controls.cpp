// The action -> key table.
#include "core/controls.h"

#include "render/engine.h"

#include <cstdio>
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
static int for_each_key_name(int (*visit)(const char *name, void *data), void *data) {
    static const char *const named[] = {"Up", "Down", "Left", "Right", "LeftControl", "RightControl",
                                        "LeftShift", "RightShift", "Enter", "Escape", "Space",
                                        "Tab", "Backspace", "Pause"};
    char name[4] = {};
    for (const char *n : named)
        if (visit(n, data)) return 1;
    for (char c = 'A'; c <= 'Z'; c++) {
        name[0] = c, name[1] = 0;
        if (visit(name, data)) return 1;
    }
    for (char c = '0'; c <= '9'; c++) {
        name[0] = c, name[1] = 0;
        if (visit(name, data)) return 1;
    }
    for (int f = 1; f <= 12; f++) {
        snprintf(name, sizeof name, "F%d", f);
        if (visit(name, data)) return 1;
    }
    return 0;
}

const char *key_name_of(int code) {
    static char found[16];
    struct Look {
        int code;
    } look = {code};
    found[0] = 0;
    if (code < 0) return found;
    for_each_key_name(
        [](const char *name, void *data) {
            if (key_named(name) != static_cast<Look *>(data)->code) return 0;
            snprintf(found, sizeof found, "%s", name);
            return 1;
        },
        &look);
    return found;
}

int nameable_keys(int codes[], int max) {
    struct List {
        int *codes, max, n;
    } list = {codes, max, 0};
    for_each_key_name(
        [](const char *name, void *data) {
            List &l = *static_cast<List *>(data);
            int code = key_named(name);
            for (int i = 0; i < l.n; i++)
                if (l.codes[i] == code) return 0;
            if (code >= 0 && l.n < l.max) l.codes[l.n++] = code;
            return 0;
        },
        &list);
    return list.n;
}
