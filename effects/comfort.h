// The comfort setting the effects honour: settings.ini's [comfort] flashes.
// With soft flashes every full-screen flash and the largest explosions are
// drawn gently; nothing else of the game changes.
#pragma once

// 1: soft flashes, for the program run.
extern int soft_flashes;

// Full flashes again (the start-up and reset_program_settings, through
// apply_settings).
void reset_comfort();

// A full-screen flash's strength (0-255) as the player sees it: a quarter
// with soft flashes.
int flash_strength(int strength);

// The opacity (0-255) of an explosion's particles: a quarter with soft
// flashes.
double explosion_opacity(double opacity);
