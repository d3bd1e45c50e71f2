// What settings.ini asks of the game: the display, the frame cap, the sound
// levels and the keys. The programs read it before starting; the command
// line then overrides it for the run.
#pragma once

struct Settings;

// Fills display_settings, sound_levels and the control table from `s`.
// A [keys] line naming a key the game does not know keeps that action's
// default keys; the first such line is reported on standard error.
void apply_settings(const Settings &s);

// Reads the player's settings.ini (if any) and applies it.
void load_user_settings();
