// The game's ten sound effects, each a recipe of oscillators, noise,
// filters and envelopes.
#pragma once

#include "tools/make_sounds/synth.h"

struct SoundRecipe {
    const char *file;   // the name the game loads
    Wave (*make)();
};

extern const SoundRecipe sound_recipes[];
extern const int sound_recipe_count;
