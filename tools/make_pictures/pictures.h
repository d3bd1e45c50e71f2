// The game's pictures, made in memory; main writes them and the contact sheet.
#pragma once

#include "tools/make_pictures/image.h"

#include <string>
#include <vector>

enum class PictureKind {
    masked,   // a sprite: magenta 0xFF00FF is transparent
    light,    // black-backed, drawn additively
    opaque,   // a full picture (the menu background)
    sheet,    // the font's glyph sheet
};

struct Picture {
    std::string name;
    PictureKind kind;
    Image image;
};

// The 46 pictures in the game's load order, then "font.bmp".
std::vector<Picture> make_all_pictures();

// One producer per family of pictures (each in its own file).
void make_particles(std::vector<Picture> &out);   // particle.bmp .. particle8.bmp
void make_stars(std::vector<Picture> &out);       // star1, star3, star4
Image make_ship();
Image make_item(int number);                      // 1..4
Image make_boss(int number);                      // 1..4
Image make_enemy(int number);                     // 1..19
void make_menu(std::vector<Picture> &out);        // menu.bmp, menu1..5.bmp
Image make_pause();
Image make_font_sheet();

// Where the menu's five labels sit, so the overlays match the background.
struct LabelBox {
    int x0, y0, x1, y1;
};
LabelBox menu_label_box(int entry);   // 0..4

Image flip_horizontally(const Image &img);
