// make_pictures: writes the game's pictures and font sheet as 24-bit BMP
// files, and optionally one contact sheet PNG of them all.
//   make_pictures [--out DIR] [--contact-sheet FILE.png]
#include "tools/make_pictures/contact_sheet.h"
#include "tools/make_pictures/pictures.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    std::string out_dir = ".", sheet_path;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--out") && i + 1 < argc) out_dir = argv[++i];
        else if (!strcmp(argv[i], "--contact-sheet") && i + 1 < argc) sheet_path = argv[++i];
        else {
            fprintf(stderr, "usage: make_pictures [--out DIR] [--contact-sheet FILE.png]\n");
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
        if (png.empty() || !write_file(sheet_path, png)) {
            fprintf(stderr, "make_pictures: cannot write %s\n", sheet_path.c_str());
            return 1;
        }
    }
    return 0;
}
