// Every sound and picture, loaded once at start-up and never freed.
#pragma once

#include "render/engine.h"

extern Sample *snd_laser, *snd_laser2, *snd_shot, *snd_shot2, *snd_item, *snd_explode,
    *snd_explode2, *snd_explode3, *snd_wind, *snd_wind_loop, *snd_activate;

extern Bitmap *bmp_particle[8];   // particle.bmp .. particle8.bmp
extern Bitmap *bmp_particle5_flipped;
extern Bitmap *bmp_ship;
extern Bitmap *bmp_item[4];
extern Bitmap *bmp_boss[4];
extern Bitmap *bmp_star[3];           // star1, star3, star4
extern Bitmap *bmp_enemy[19];
extern Bitmap *bmp_menu;
extern Bitmap *bmp_menu_entry[6];
extern Bitmap *bmp_pause;
extern Bitmap *ion_box, *laser_box, *beam_box;   // solid collision shapes

void load_sounds();
void load_font();
void load_pictures();
