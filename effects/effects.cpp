// STUB: replaced by the effect catalogue.
#include "effects/effects.h"
void boss1_explosion(double, double) {}
void boss2_explosion(double, double) {}
void player_explosion(double, double) {}
void fire_burst(double, double, double, int) {}
void wide_burst(double, double) {}
void comet_trail(double, double, double *) {}
void exhaust_puff(double, double, double *) {}
void shield_glow(double, double, double) {}
void shot_trail(ion_fire *) {}
void laser_beam(double, double, double, Bitmap *) {}
void charge_glow(double, double, double) {}
void item_glow(double, double, double, double, int) {}
