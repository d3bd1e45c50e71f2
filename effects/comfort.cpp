/*
 * Softens flashes and explosions through one shared switch; whole-number division makes strength
 * 255 into 63.
 */
#include "effects/comfort.h"

int soft_flashes = 0;

void reset_comfort() { soft_flashes = 0; }

int flash_strength(int strength) { return soft_flashes ? strength / 4 : strength; }

double explosion_opacity(double opacity) { return soft_flashes ? opacity / 4 : opacity; }
