// make_pictures: writes the game's pictures and font sheet as 24-bit BMP
// files, optionally one contact sheet PNG of them all and the desktop icon
// (the ship) as DIR/shooter-64.png, -128 and -256.
//   make_pictures [--out DIR] [--contact-sheet FILE.png] [--icons DIR]
#include "tools/make_pictures/contact_sheet.h"
#include "tools/make_pictures/icon.h"
#include "tools/make_pictures/pictures.h"

#include <cstdio>
#include <cstring>
#include <string>

// Reads the options, builds all the pictures in memory, then writes the BMP files, the contact
// sheet if asked for and the icons if asked for, in that order. The options are checked in full
// first, so a bad one returns 2 before anything is written. The first failed write returns 1 and
// leaves the files already written in place.
int main(int argc, char **argv) {
    std::string out_dir = ".", sheet_path, icon_dir;
    for (int i = 1; i < argc; i++) {
        // Taking the value with ++i keeps the loop from reading it as an option. An option that
        // comes last without a value falls through to the usage message.
        if (!strcmp(argv[i], "--out") && i + 1 < argc) out_dir = argv[++i];
        else if (!strcmp(argv[i], "--contact-sheet") && i + 1 < argc) sheet_path = argv[++i];
        else if (!strcmp(argv[i], "--icons") && i + 1 < argc) icon_dir = argv[++i];
        else {
            fprintf(stderr, "usage: make_pictures [--out DIR] [--contact-sheet FILE.png] [--icons DIR]\n");
            return 2;
        }
    }
    std::vector<Picture> pictures = make_all_pictures();
    for (const Picture &p : pictures) {
        std::string path = out_dir + "/" + p.name;
        if (!write_file(path, encode_bmp(p.image))) {
            fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!sheet_path.empty()) {
        std::vector<uint8_t> png = encode_png(make_contact_sheet(pictures));
        // An empty result from the encoder counts as a failure too, so no empty file is written.
        if (png.empty() || !write_file(sheet_path, png)) {
            fprintf(stderr, "make_pictures: cannot write %s\n", sheet_path.c_str());
            return 1;
        }
    }
    if (!icon_dir.empty()) {
        for (int size : {64, 128, 256}) {
            std::string path = icon_dir + "/shooter-" + std::to_string(size) + ".png";
            std::vector<uint8_t> png = encode_png_rgba(size, size, make_icon(make_ship(), size));
            if (png.empty() || !write_file(path, png)) {
                fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
