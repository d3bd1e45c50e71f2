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

// The commands of the actions, in the same order.
inline command action_command(action a) { return command(CMD_UP + a); }

// Binds `code` alone to action `a`, as the Options screen does. A key held
// by another action is swapped: that action gets a's former first key in
// its place, so no key is left without its action and none is lost. A key
// a already has leaves the table as it is.
void bind_key(action a, int code);

// The settings.ini name of a binding's key code ("Up", "LeftControl",
// "F1", "A"), or "" for a key without one.
const char *key_name_of(int code);
// The names a player can bind, in a fixed order that every binding shares
// (a replay keeps a rebinding as an index into it); null past the end.
const char *nameable_key_name(int index);
// Whether the key is one of X, S, D and W, which keep their own job
// whatever the table says.
int keeps_its_own_job(int code);
