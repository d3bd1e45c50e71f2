// What settings.ini asks of the game: the display, the frame cap, the sound
// levels, the keys and the difficulty. The programs read it before starting;
// the command line then overrides it for the run.
#pragma once

#include "game/assists.h"
#include "game/difficulty.h"

struct Settings;

// settings.ini's [game] difficulty: the difficulty of the game the program
// starts (Normal until the settings are read).
extern difficulty_level difficulty_setting;
// settings.ini's [assist]: what a new game starts with (the Options screen
// changes it; a playback takes the recorded ones).
extern assists assist_setting;

// Fills display_settings, sound_levels, the control table, pad_enabled,
// difficulty_setting and current_difficulty from `s`; a [game] difficulty
// it does not know is Normal, reported on standard error.
// A [keys] line naming a key the game does not know keeps that action's
// default keys; the first such line is reported on standard error.
void apply_settings(const Settings &s);

// Reads the player's settings.ini (if any) and applies it.
void load_user_settings();

// The program's settings as a program that found no settings.ini has them:
// display and sound settings, the control table, the pad on, Normal, and
// the difficulty table's own values. For tests that change any of them; a
// new game leaves them alone.
void reset_program_settings();

// Keeps `level` in settings.ini as the next game's difficulty; the file is
// written only when it holds another one. Returns 1 when it was written.
int save_difficulty(difficulty_level level);
