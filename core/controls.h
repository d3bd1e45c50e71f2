// The player's keys and pad: each action of the game reads the keys bound
// to it here, so that settings.ini can move them, and the pad's control for
// it. Defaults are the keys the game has always used.
#pragma once

#include "render/engine.h"

enum action {
    ACTION_UP,
    ACTION_DOWN,
    ACTION_LEFT,
    ACTION_RIGHT,
    ACTION_FIRE,
    ACTION_PAUSE,
    ACTION_MENU,
    ACTION_COUNT
};

// Up to two keys an action (the binding's codes), -1 for none.
constexpr int keys_per_action = 2;
extern int action_keys[ACTION_COUNT][keys_per_action];

// Up, Down, Left, Right, either Control, Pause or P, Escape.
void set_default_controls();
// The table of a program that read no settings: the default keys, the pad on.
void reset_controls();

// Whether the pad counts at all ([pad] enabled in settings.ini); 1 by default.
extern int pad_enabled;

// Whether a key of the action, or its pad control, is held.
int action_held(action a);
// Presses of the action's keys and its pad control since the last look
// (take_key_press, take_pad_press).
int take_action_presses(action a);

// A pad control of its own, nothing while the pad is off.
int pad_button_held(pad_control c);
int take_pad_button_presses(pad_control c);

// The menus' own controls: the arrows, Enter or either Control, and the
// pad's directions, A and B. Moving the game's keys leaves them alone.
enum menu_control { MENU_UP, MENU_DOWN, MENU_CONFIRM, MENU_BACK };
int menu_held(menu_control c);
// Binds `code` alone to action `a`, as the Options screen does. A key held
// by another action is swapped: that action gets a's former first key in
// its place, so no key is left without its action and none is lost. A key
// a already has leaves the table as it is.
void bind_key(action a, int code);

// The settings.ini name of a binding's key code ("Up", "LeftControl",
// "F1", "A"), or "" for a key without one.
const char *key_name_of(int code);
// Every key that has a name, as the binding's codes; the keys a player can
// bind.
int nameable_keys(int codes[], int max);
