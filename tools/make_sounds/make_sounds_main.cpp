// make_sounds OUT_DIR: synthesises the game's ten WAV files into OUT_DIR.
// Run by the build; the output is the same bytes every time.
#include "tools/make_sounds/output_file.h"
#include "tools/make_sounds/sound_recipes.h"
#include "tools/make_sounds/wav_file.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_sounds OUT_DIR\n");
        return 1;
    }
    for (int i = 0; i < sound_recipe_count; i++) {
        std::string path = std::string(argv[1]) + "/" + sound_recipes[i].file;
        if (!write_bytes(path, encode_wav(sound_recipes[i].make()))) {
            fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
