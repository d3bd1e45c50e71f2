/*
 * Gathers the pictures into one list. The order of the calls is the order of the list, which the
 * tests check name by name, so a new picture has to go in at its place in the load order.
 */
#include "tools/make_pictures/pictures.h"

#include <string>

std::vector<Picture> make_all_pictures() {
    std::vector<Picture> out;
    make_particles(out);
    out.push_back({"ship.bmp", PictureKind::masked, make_ship()});
    for (int i = 1; i <= 4; i++) out.push_back({"item" + std::to_string(i) + ".bmp", PictureKind::masked, make_item(i)});
    for (int i = 1; i <= 4; i++) out.push_back({"boss" + std::to_string(i) + ".bmp", PictureKind::masked, make_boss(i)});
    make_stars(out);
    for (int i = 1; i <= 19; i++)
        out.push_back({"enemy" + std::to_string(i) + ".bmp", PictureKind::masked, make_enemy(i)});
    make_menu(out);
    out.push_back({"pause.bmp", PictureKind::masked, make_pause()});
    out.push_back({"font.bmp", PictureKind::sheet, make_font_sheet()});
    return out;
}
