// Loaders of resources that must exist: the same two messages in every build.
#include "render/data_dir.h"
#include "render/engine.h"

#include <cstdio>

namespace engine {

// Loads or creates resources and ends the program through fatal_error on failure, so callers need
// no null check. The loaders probe the resolved path first, which tells an unopenable file from a
// later failure.
int file_readable(const char *name) {
    FILE *f = fopen(name, "r");
    if (!f) return 0;
    // Nothing has been read yet, so an empty file passes too.
    int ok = !ferror(f) && !feof(f);
    fclose(f);
    return ok;
}

Bitmap *must_load_bitmap(const char *name) {
    std::string path = data_file(name);
    if (!file_readable(path.c_str())) fatal_error("Couldn't load resource: '%s'", path.c_str());
    // Room for 256 four-byte entries, dropped on return.
    char palette[256 * 4];
    Bitmap *b = load_bmp(path.c_str(), palette);
    // Any null from load_bmp gets this message, whatever its cause.
    if (!b) fatal_error("Not enough memory for resource: '%s'", path.c_str());
    return b;
}

Sample *must_load_sample(const char *name) {
    std::string path = data_file(name);
    if (!file_readable(path.c_str())) fatal_error("Couldn't load resource: '%s'", path.c_str());
    Sample *s = load_wav(path.c_str());
    if (!s) fatal_error("Not enough memory for resource: '%s'", path.c_str());
    return s;
}

Bitmap *must_create_bitmap(int w, int h) {
    Bitmap *b = create_bitmap(w, h);
    if (!b) fatal_error("Not enough memory for internal bitmap: %dx%d", w, h);
    return b;
}

Bitmap *must_create_bitmap_ex(int depth, int w, int h) {
    Bitmap *b = create_bitmap_ex(depth, w, h);
    if (!b) fatal_error("Not enough memory for internal bitmap: %dx%dx%d", w, h, depth);
    return b;
}

}  // namespace engine
