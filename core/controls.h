// The player's keys: each action of the game reads the keys bound to it
// here, so that settings.ini can move them. Defaults are the keys the game
// has always used.
#pragma once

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

// Whether a key of the action is held.
int action_held(action a);
// Presses of the action's keys since the last look (take_key_press).
int take_action_presses(action a);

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
