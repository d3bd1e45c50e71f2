// Loaders of resources that must exist: the same two messages in every build.
#include "render/engine.h"

#include <cstdio>

namespace engine {

int file_readable(const char *name) {
    FILE *f = fopen(name, "r");
    if (!f) return 0;
    int ok = !ferror(f) && !feof(f);
    fclose(f);
    return ok;
}

Bitmap *must_load_bitmap(const char *name) {
    if (!file_readable(name)) fatal_error("Couldn't load resource: '%s'", name);
    char palette[256 * 4];
    Bitmap *b = load_bmp(name, palette);
    if (!b) fatal_error("Not enough memory for resource: '%s'", name);
    return b;
}

Sample *must_load_sample(const char *name) {
    if (!file_readable(name)) fatal_error("Couldn't load resource: '%s'", name);
    Sample *s = load_wav(name);
    if (!s) fatal_error("Not enough memory for resource: '%s'", name);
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
